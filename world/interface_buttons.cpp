// The interface buttons and their table (see interface_buttons.h).
#include "world/interface_buttons.h"

#include <iterator>   // std::size

#include "common/settings.h"
#include "world/graphics_objects.h"

Button g_button00, g_button01, g_hammerTab, g_backpackTab, g_leftScrollUp, g_rightScrollUp, g_leftScrollDown,
    g_rightScrollDown, g_leftSlider, g_rightSlider, g_storeButton, g_abandonButton, g_lootButton, g_lootAllButton,
    g_storeAllButton, g_settingsButton, g_saveGameButton, g_loadGameButton, g_resumeButton, g_quitGameButton;

namespace {

// What a button's x is measured from: the screen's left edge, its middle (W/2) or its right
// edge (W); and its y: the top edge or the middle (H/2).
enum XFrom { kLeft, kCentre, kRight };
enum YFrom { kTop, kMiddle };

struct ButtonRow {
    Button* button;
    XFrom xFrom;
    int dx;
    YFrom yFrom;
    int dy;
    int width, height;
    IDirect3DTexture9** set;   // the texture set, null for none
    int setSize;
    const char* caption;
    bool enabled;
    D3DCOLOR textColour;
};

// The image buttons and action buttons (rows up to "Store All") have no panel: border 0 and all
// colours 0. The sliders and actions start at y 0 because the loot window places them.
const ButtonRow kButtons[] = {
    {&g_button00, kRight, -150, kTop, 239, 100, 39, g_texButton00, std::size(g_texButton00), "", true, 0},
    {&g_button01, kRight, -150, kTop, 200, 100, 39, g_texButton01, std::size(g_texButton01), "", true, 0},
    {&g_hammerTab, kCentre, -110, kTop, 120, 100, 100, g_texTabs, std::size(g_texTabs), "", true, 0},
    {&g_backpackTab, kCentre, 10, kTop, 120, 100, 100, g_texTabs, std::size(g_texTabs), "", true, 0},
    {&g_leftScrollUp, kCentre, -39, kTop, 222, 19, 22, g_texArrowUp, std::size(g_texArrowUp), "", true, 0},
    {&g_rightScrollUp, kCentre, 341, kTop, 222, 19, 22, g_texArrowUp, std::size(g_texArrowUp), "", true, 0},
    {&g_leftScrollDown, kCentre, -39, kTop, 700, 19, 22, g_texArrowDown, std::size(g_texArrowDown), "", true, 0},
    {&g_rightScrollDown, kCentre, 341, kTop, 640, 19, 22, g_texArrowDown, std::size(g_texArrowDown), "", true, 0},
    {&g_leftSlider, kCentre, -39, kTop, 0, 19, 25, g_texSlider, std::size(g_texSlider), "", true, 0},
    {&g_rightSlider, kCentre, 341, kTop, 0, 19, 25, g_texSlider, std::size(g_texSlider), "", true, 0},
    {&g_storeButton, kCentre, -92, kTop, 0, 20, 20, g_texStore, std::size(g_texStore), "Store", true, 0},
    {&g_abandonButton, kCentre, -72, kTop, 0, 20, 20, g_texAbandon, std::size(g_texAbandon), "Abandon", true, 0},
    {&g_lootButton, kCentre, 310, kTop, 0, 20, 20, g_texLoot, std::size(g_texLoot), "Loot", true, 0},
    {&g_lootAllButton, kCentre, 28, kTop, 0, 30, 30, g_texLoot, std::size(g_texLoot), "Loot All", true, 0},
    {&g_storeAllButton, kCentre, 63, kTop, 0, 30, 30, g_texStore, std::size(g_texStore), "Store All", true, 0},
    {&g_settingsButton, kCentre, -150, kMiddle, -130, 300, 40, nullptr, 0, "Settings", false, 0xFF9B9B9B},
    {&g_saveGameButton, kCentre, -150, kMiddle, -30, 300, 40, nullptr, 0, "Save Game", false, 0xFF9B9B9B},
    {&g_loadGameButton, kCentre, -150, kMiddle, 20, 300, 40, nullptr, 0, "Load Game", false, 0xFF9B9B9B},
    {&g_resumeButton, kCentre, -150, kMiddle, 120, 145, 40, nullptr, 0, "Resume", true, 0xFFFFFFFF},
    {&g_quitGameButton, kCentre, 5, kMiddle, 120, 145, 40, nullptr, 0, "Quit Game", true, 0xFFFFFFFF},
};

const int kButtonFont = kArialFont;
// The menu entries' panels.
const int kPanelBorder = 2;
const D3DCOLOR kPanelFill = 0xFF003DF5;
const D3DCOLOR kPanelBorderColour = 0xFF00B8F5;

}  // namespace

void SetupButtons() {
    // Integer halves, truncated: on a 1281-pixel screen the middle is 640.
    const int w = g_screenWidth, h = g_screenHeight;
    for (const ButtonRow& row : kButtons) {
        int base = row.xFrom == kRight ? w : row.xFrom == kCentre ? w / 2 : 0;
        float x = static_cast<float>(base + row.dx);
        float y = static_cast<float>((row.yFrom == kMiddle ? h / 2 : 0) + row.dy);
        // A button takes four state images from its set's first member on; a set of two leaves
        // the last two empty.
        IDirect3DTexture9* images[4] = {nullptr, nullptr, nullptr, nullptr};
        for (int i = 0; i < row.setSize && i < 4; ++i) images[i] = row.set[i];
        bool panel = row.set == nullptr;
        row.button->ButtonSetup(x, y, row.width, row.height, row.enabled, row.set ? images : nullptr, row.caption,
                                kButtonFont, panel ? kPanelBorder : 0, panel ? kPanelFill : 0,
                                panel ? kPanelBorderColour : 0, row.textColour);
    }
}

void FitButtonsToScreen() {
    struct Kept {
        bool enabled;
        float pulse;
    } kept[std::size(kButtons)];
    for (size_t i = 0; i < std::size(kButtons); ++i) kept[i] = {kButtons[i].button->enabled, kButtons[i].button->pulse};
    SetupButtons();
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        kButtons[i].button->enabled = kept[i].enabled;
        kButtons[i].button->pulse = kept[i].pulse;
    }
}
