// The in-game menu (see menu_screen.h).
#include "frame/menu_screen.h"

#include "frame/screen_clicks.h"
#include "graphics/device.h"
#include "text2d/draw_2d.h"
#include "world/interface_buttons.h"

static const D3DCOLOR kVeil = 0x66000000;   // black at 102/255

void DrawMenuPicture() {
    DrawGradientQuad(kVeil, kVeil, kVeil, kVeil, g_device);
    Button* const entries[] = {&g_saveGameButton, &g_loadGameButton, &g_settingsButton, &g_resumeButton,
                               &g_quitGameButton};
    for (Button* entry : entries) entry->DrawPanelWithCaption();
}

void DrawMenu() {
    DrawMenuPicture();
    // The main loop ends at the WM_QUIT this posts, after the frame.
    if (MenuClicks(g_resumeButton, g_quitGameButton)) PostQuitMessage(0);
}
