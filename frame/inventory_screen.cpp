// The inventory/loot screen (see inventory_screen.h).
#include "frame/inventory_screen.h"

#include "common/settings.h"
#include "frame/chest.h"
#include "frame/loot_window.h"
#include "frame/screen_clicks.h"
#include "graphics/device.h"
#include "items/inventory.h"
#include "items/loot_layout.h"
#include "modes/modes.h"
#include "text2d/draw_2d.h"
#include "world/graphics_objects.h"
#include "world/interface_buttons.h"
#include "world/world_object.h"

// The player's panel where the loot window's layout puts it (items/loot_layout.h).
static void DrawPlayerPanel(Inventory* container) {
    const PanelRect p = PlayerPanel(g_screenWidth);
    DrawInventoryPanel(g_playerInventory, p.x, p.y, p.width, p.height, p.rowHeight, g_leftScrollUp, g_leftScrollDown,
                       g_leftSlider, container);
}

static void DrawView() {
    switch (g_lootView) {
    case kStartView:
        DrawImage2D(-10.0f, static_cast<float>(g_screenHeight / 2 + 140), 140, 280, g_texBgCircle[0], g_device,
                    D3DTEXF_ANISOTROPIC);
        break;
    case kHammerView:
        g_button00.DrawStates(kFourStateLook);
        g_button01.DrawStates(kFourStateLook);
        HammerViewClicks(g_button00, g_button01, g_hammerTab);
        break;
    case kBackpackView:
        DrawPlayerPanel(nullptr);
        break;
    case kChestView:
        // The chest last reached, even after the player has walked away from it.
        if (g_currentChest && g_currentChest->Container) DrawPlayerPanel(g_currentChest->Container);
        break;
    default:
        break;
    }
}

static void DrawTabs() {
    DrawImage2D(static_cast<float>(g_screenWidth / 2 - 150), 94.0f, 300, 95, g_texBgFlip[0], g_device,
                D3DTEXF_ANISOTROPIC);
    g_hammerTab.DrawPulse(kPulseOnHover, 0);
    g_backpackTab.DrawPulse(kPulseOnHover, 2);
}

// Money in every view, also the chest's: a dark strip at the top right, the coin, "x300".
static void DrawMoney() {
    const int w = g_screenWidth, h = g_screenHeight;
    DrawLine2D(w - 135, 41, w + 10, 41, 18, 0.0f, 0.0f, 0.0f, 0.26666668f);
    DrawImage2D(static_cast<float>(w - 150), 51.0f, 30, 30, g_texCoin[0], g_device, D3DTEXF_ANISOTROPIC);
    DrawText2D(FormatText("x%i", static_cast<int>(g_money)), kCourierFont, w - 120, 35, 0xFFFFFFFF, 0, 0, w, h);
}

void DrawInventoryScreen() {
    // The tabs are asked before the view is drawn, so a click shows in the same frame.
    if (g_lootTabsShown) LootTabClicks(g_hammerTab, g_backpackTab);
    DrawView();
    if (g_lootTabsShown) DrawTabs();
    DrawMoney();
}
