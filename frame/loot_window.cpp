// The loot window's drawing pass (see loot_window.h). Each step draws and then hands the mouse to
// the panel logic in the order the player sees the elements: background, scroll track, slider,
// rows with the hovered row's buttons, arrows, the container's panel, the footer.
#include "frame/loot_window.h"

#include "common/settings.h"
#include "graphics/device.h"
#include "input/pointer_state.h"
#include "items/loot_layout.h"
#include "items/loot_panel.h"
#include "text2d/draw_2d.h"
#include "world/graphics_objects.h"
#include "world/interface_buttons.h"

static const float kPanelShade = 64.0f / 255.0f;
static const float kRowShade = 68.0f / 255.0f;
static const float kSelectionGrey = 187.0f / 255.0f;
static const D3DCOLOR kCountColour = 0xFFDDDDDD;
static const D3DCOLOR kFooterColour = 0xFFFFFFFF;

// g_texScroll and g_texInvMenu members, in their sets' file order.
enum { kScrollUp, kScrollDown, kScrollMiddle, kScrollDownRight };
enum { kMenuUp, kMenuDown, kMenuMiddle };

static LootButtons InterfaceLootButtons() {
    return {g_abandonButton, g_storeButton, g_lootButton, g_lootAllButton, g_storeAllButton};
}

static void Image(float x, float y, int width, int height, IDirect3DTexture9* texture) {
    DrawImage2D(x, y, width, height, texture, g_device, D3DTEXF_ANISOTROPIC);
}

// The container's panel reaches 10 further down, under its footer.
static void DrawBackground(const Inventory& inventory, const PanelRect& p) {
    if (inventory.isRightPanel) {
        FillRect2D(p.x, p.y + 10.0f, Trunc(p.width - 10.0f), Trunc(p.height + 10.0f), 0.0f, 0.0f, 0.0f, kPanelShade);
    } else {
        FillRect2D(p.x, p.y, Trunc(p.width - 10.0f), Trunc(p.height), 0.0f, 0.0f, 0.0f, kPanelShade);
    }
}

// The strip behind the arrows and the slider, as wide as they are.
static void DrawScrollTrack(const Inventory& inventory, const Button& up, const Button& down) {
    IDirect3DTexture9* bottom = g_texScroll[inventory.isRightPanel ? kScrollDownRight : kScrollDown];
    const int width = Trunc(kLootLayout.stripWidth);
    Image(up.x, down.y, width, 35, bottom);
    Image(up.x, down.y - 30.0f, width, Trunc(down.y - up.y - 40.0f), g_texScroll[kScrollMiddle]);
    Image(up.x, up.y + 13.0f, width, 35, g_texScroll[kScrollUp]);
}

// Selection frame, dark band, name in its quality colour and, for a stack, its count.
static void DrawRow(const Item& item, const PanelRect& p, float rowBottom) {
    int top = Trunc(rowBottom - p.rowHeight), bottom = Trunc(rowBottom), right = Trunc(p.x + p.width);
    if (item.selected) {
        FrameRect2D(p.x, rowBottom - 1.0f, Trunc(p.width - 21.0f), Trunc(p.rowHeight), 1, kSelectionGrey,
                    kSelectionGrey, kSelectionGrey, 1.0f);
    }
    int bandY = Trunc(rowBottom - p.rowHeight / 2.0f);
    DrawLine2D(Trunc(p.x + 2.0f), bandY, Trunc(p.x + p.width - 22.0f), bandY, Trunc(p.rowHeight - 2.0f), 0.0f, 0.0f,
               0.0f, kRowShade);
    DrawText2D(FormatItemName(item), kCourierFont, Trunc(p.x + 3.0f), top, ItemNameColour(item), DT_VCENTER, 0, right,
               bottom);
    const char* count = FormatItemCount(item.count);
    if (count[0] != '\0')
        DrawText2D(count, kCourierFont, Trunc(p.x + 200.0f), top, kCountColour, DT_VCENTER, 0, right, bottom);
}

// Only the row under the cursor shows its buttons (RowInput placed them on it).
static void DrawRowButtons(const Inventory& inventory, const Inventory* other) {
    if (inventory.isRightPanel) {
        g_lootButton.DrawStates(kTwoStateLook);
        g_lootButton.DrawTooltip();
        return;
    }
    g_abandonButton.DrawStates(kTwoStateLook);
    if (!other) return;
    g_storeButton.DrawStates(kTwoStateLook);
    g_storeButton.DrawTooltip();
    g_abandonButton.DrawTooltip();
}

static void DrawRows(Inventory& inventory, const PanelRect& p, Inventory* other) {
    LootButtons buttons = InterfaceLootButtons();
    int rows = RowsShown(inventory);
    int hovered = RowAt(p, rows, static_cast<float>(g_cursorPos.x), static_cast<float>(g_cursorPos.y));
    for (int row = 0; row < rows; ++row) {
        int slot = inventory.scroll + row;
        if (slot >= static_cast<int>(inventory.slots.size())) break;
        if (inventory.slots[slot].empty) continue;   // a free slot draws nothing and takes no input
        float rowBottom = RowBottom(p, row);
        DrawRow(inventory.slots[slot], p, rowBottom);
        if (row != hovered) continue;
        RowInput(inventory, other, slot, rowBottom, buttons);
        DrawRowButtons(inventory, other);
    }
}

// Under the container's panel and as wide, measured from its down arrow: the frame,
// "Chest: 11/20", and the bulk buttons, of which "Loot All" acts here.
static void DrawFooter(Inventory& container, Inventory& player, const PanelRect& p, float d) {
    const int width = Trunc(p.width);
    Image(p.x, d + 60.0f, width, 5, g_texInvMenu[kMenuDown]);
    Image(p.x, d + 56.0f, width, 50, g_texInvMenu[kMenuMiddle]);
    Image(p.x, d + 7.0f, width, 7, g_texInvMenu[kMenuUp]);
    DrawText2D(FormatFooter(container), kCourierFont, Trunc(p.x + 5.0f), Trunc(d + 5.0f), kFooterColour, 0, 0,
               g_screenWidth, g_screenHeight);
    LootButtons buttons = InterfaceLootButtons();
    PlaceBulkButtons(d, buttons);
    LootAllInput(container, player, g_lootAllButton);
    g_storeAllButton.DrawStates(kTwoStateLook);
    g_lootAllButton.DrawStates(kTwoStateLook);
    g_storeAllButton.DrawTooltip();
    g_lootAllButton.DrawTooltip();
}

void DrawInventoryPanel(Inventory& inventory, float x, float y, float width, float height, float rowHeight,
                        Button& upArrow, Button& downArrow, Button& slider, Inventory* other) {
    const PanelRect panel = {x, y, width, height, rowHeight};
    DrawBackground(inventory, panel);
    DrawScrollTrack(inventory, upArrow, downArrow);
    UpdatePanelLayout(inventory, panel);
    if (ScrollPanel(inventory, panel, upArrow, downArrow, slider)) slider.DrawStates(kTwoStateLook);
    DrawRows(inventory, panel, other);
    upArrow.DrawStates(kFourStateLook);
    downArrow.DrawStates(kFourStateLook);
    if (!inventory.isRightPanel && other) {
        other->isRightPanel = true;
        const PanelRect right = RightPanelOf(panel);
        DrawInventoryPanel(*other, right.x, right.y, right.width, right.height, right.rowHeight, g_rightScrollUp,
                           g_rightScrollDown, g_rightSlider, &inventory);
        StoreAllInput(inventory, *other, g_storeAllButton);
    }
    if (inventory.isRightPanel && other) DrawFooter(inventory, *other, panel, downArrow.y);
}
