// The interface buttons and their table (see interface_buttons.h).
#include "world/interface_buttons.h"

#include <iterator>   // std::size

#include "common/settings.h"
#include "items/loot_layout.h"
#include "world/graphics_objects.h"

Button g_button00, g_button01, g_hammerTab, g_backpackTab, g_leftScrollUp, g_rightScrollUp, g_leftScrollDown,
    g_rightScrollDown, g_leftSlider, g_rightSlider, g_storeButton, g_abandonButton, g_lootButton, g_lootAllButton,
    g_storeAllButton, g_settingsButton, g_saveGameButton, g_loadGameButton, g_resumeButton, g_quitGameButton;

namespace {

// What a button's x is measured from: the screen's left edge, its middle (W/2) or its right
// edge (W); and its y: the top edge or the middle (H/2).
enum XFrom { kLeft, kCentre, kRight };
enum YFrom { kTop, kMiddle };

struct EdgePlace {
    XFrom xFrom;
    int dx;
    YFrom yFrom;
    int dy;
    int width, height;
};

// The loot window's widgets are placed from its layout record, given the player's panel.
using LootPlacer = WidgetPlace (*)(const PanelRect& player);

WidgetPlace RightUpArrowPlace(const PanelRect& player) { return UpArrowPlace(RightPanelOf(player)); }
WidgetPlace RightDownArrowPlace(const PanelRect& player) { return DownArrowPlace(RightPanelOf(player)); }
WidgetPlace RightSliderPlace(const PanelRect& player) { return SliderPlace(RightPanelOf(player)); }

struct ButtonRow {
    Button* button;
    EdgePlace edge;    // unused when loot is given
    LootPlacer loot;   // null for the buttons outside the loot window
    IDirect3DTexture9** set;   // the texture set, null for none
    int setSize;
    const char* caption;
    bool enabled;
    D3DCOLOR textColour;
};

// The image buttons and action buttons (rows up to "Store All") have no panel: border 0 and all
// colours 0. The sliders and actions start at y 0 because the loot window places them.
const ButtonRow kButtons[] = {
    {&g_button00, {kRight, -150, kTop, 239, 100, 39}, nullptr, g_texButton00, std::size(g_texButton00), "", true, 0},
    {&g_button01, {kRight, -150, kTop, 200, 100, 39}, nullptr, g_texButton01, std::size(g_texButton01), "", true, 0},
    {&g_hammerTab, {kCentre, -110, kTop, 120, 100, 100}, nullptr, g_texTabs, std::size(g_texTabs), "", true, 0},
    {&g_backpackTab, {kCentre, 10, kTop, 120, 100, 100}, nullptr, g_texTabs, std::size(g_texTabs), "", true, 0},
    {&g_leftScrollUp, {}, UpArrowPlace, g_texArrowUp, std::size(g_texArrowUp), "", true, 0},
    {&g_rightScrollUp, {}, RightUpArrowPlace, g_texArrowUp, std::size(g_texArrowUp), "", true, 0},
    {&g_leftScrollDown, {}, DownArrowPlace, g_texArrowDown, std::size(g_texArrowDown), "", true, 0},
    {&g_rightScrollDown, {}, RightDownArrowPlace, g_texArrowDown, std::size(g_texArrowDown), "", true, 0},
    {&g_leftSlider, {}, SliderPlace, g_texSlider, std::size(g_texSlider), "", true, 0},
    {&g_rightSlider, {}, RightSliderPlace, g_texSlider, std::size(g_texSlider), "", true, 0},
    {&g_storeButton, {}, StorePlace, g_texStore, std::size(g_texStore), "Store", true, 0},
    {&g_abandonButton, {}, AbandonPlace, g_texAbandon, std::size(g_texAbandon), "Abandon", true, 0},
    {&g_lootButton, {}, LootPlace, g_texLoot, std::size(g_texLoot), "Loot", true, 0},
    {&g_lootAllButton, {}, LootAllPlace, g_texLoot, std::size(g_texLoot), "Loot All", true, 0},
    {&g_storeAllButton, {}, StoreAllPlace, g_texStore, std::size(g_texStore), "Store All", true, 0},
    {&g_settingsButton, {kCentre, -150, kMiddle, -130, 300, 40}, nullptr, nullptr, 0, "Settings", false, 0xFF9B9B9B},
    {&g_saveGameButton, {kCentre, -150, kMiddle, -30, 300, 40}, nullptr, nullptr, 0, "Save Game", false, 0xFF9B9B9B},
    {&g_loadGameButton, {kCentre, -150, kMiddle, 20, 300, 40}, nullptr, nullptr, 0, "Load Game", false, 0xFF9B9B9B},
    {&g_resumeButton, {kCentre, -150, kMiddle, 120, 145, 40}, nullptr, nullptr, 0, "Resume", true, 0xFFFFFFFF},
    {&g_quitGameButton, {kCentre, 5, kMiddle, 120, 145, 40}, nullptr, nullptr, 0, "Quit Game", true, 0xFFFFFFFF},
};

const int kButtonFont = kArialFont;
// The menu entries' panels.
const int kPanelBorder = 2;
const D3DCOLOR kPanelFill = 0xFF003DF5;
const D3DCOLOR kPanelBorderColour = 0xFF00B8F5;

// Integer halves, truncated: on a 1281-pixel screen the middle is 640.
WidgetPlace PlaceOnScreen(const EdgePlace& e, int w, int h) {
    int base = e.xFrom == kRight ? w : e.xFrom == kCentre ? w / 2 : 0;
    float x = static_cast<float>(base + e.dx);
    float y = static_cast<float>((e.yFrom == kMiddle ? h / 2 : 0) + e.dy);
    return {x, y, e.width, e.height};
}

}  // namespace

void SetupButtons() {
    const PanelRect player = PlayerPanel(g_screenWidth);
    for (const ButtonRow& row : kButtons) {
        WidgetPlace p = row.loot ? row.loot(player) : PlaceOnScreen(row.edge, g_screenWidth, g_screenHeight);
        // A button takes four state images from its set's first member on; a set of two leaves
        // the last two empty.
        IDirect3DTexture9* images[4] = {nullptr, nullptr, nullptr, nullptr};
        for (int i = 0; i < row.setSize && i < 4; ++i) images[i] = row.set[i];
        bool panel = row.set == nullptr;
        row.button->ButtonSetup(p.x, p.y, p.width, p.height, row.enabled, row.set ? images : nullptr, row.caption,
                                kButtonFont, panel ? kPanelBorder : 0, panel ? kPanelFill : 0,
                                panel ? kPanelBorderColour : 0, row.textColour);
    }
}
