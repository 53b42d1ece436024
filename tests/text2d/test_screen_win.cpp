// The interface test screen: the game's window, device and start-up objects, drawing every 2D
// element the screens are built from until the window is closed (Alt+F4), so that a person or a
// screenshot can check them: text in the three screen fonts with each alignment, images with
// premultiplied alpha over coloured ground, lines of several widths, filled and framed rectangles,
// captioned panels, buttons in each of their states, a growing pulse and a tooltip.
// Run it from a folder holding the game's assets (tests/text2d/test_screen_test.sh does).
#include <windows.h>

#include "common/settings.h"
#include "graphics/device.h"
#include "input/pointer_state.h"
#include "shell/release_graphics.h"
#include "shell/startup.h"
#include "shell/window.h"
#include "text2d/draw_2d.h"
#include "world/graphics_objects.h"
#include "world/interface_buttons.h"

namespace {

const D3DCOLOR kBackground = 0xFF203040;

void Label(const char* text, int x, int y) {
    DrawText2D(text, 2, x, y, 0xFFFFFFFF, 0, 0, x + 600, y + 20);
}

// Three boxes per screen font, each with a different alignment, and the box drawn around it.
void DrawTextSection() {
    Label("Text: fonts 1-3; left/top, centre/middle, right/bottom", 20, 10);
    const DWORD formats[] = {DT_LEFT | DT_TOP, DT_CENTER | DT_VCENTER, DT_RIGHT | DT_BOTTOM};
    const char* names[] = {"Arial 24", "Courier 10", "Colibri 20"};
    for (int font = 1; font <= 3; ++font) {
        for (int column = 0; column < 3; ++column) {
            int left = 20 + column * 200, top = 30 + (font - 1) * 90;
            FrameRect2D(static_cast<float>(left), static_cast<float>(top + 80), 190, 80, 1, 0.6f, 0.6f, 0.6f, 1.0f);
            DrawText2D(names[font - 1], font, left, top, 0xFFFFFF80, formats[column] | DT_SINGLELINE, 0, left + 190,
                       top + 80);
        }
    }
}

// The interface pictures over four grounds: their soft edges must blend, not show dark fringes.
void DrawImageSection() {
    Label("Images over coloured ground (premultiplied alpha)", 660, 10);
    const float grounds[4][3] = {{0.8f, 0.1f, 0.1f}, {0.1f, 0.6f, 0.1f}, {0.9f, 0.9f, 0.9f}, {0.1f, 0.1f, 0.1f}};
    IDirect3DTexture9* pictures[] = {g_texCoin[0], g_texTabs[0], g_texTabs[2], g_texLit[0], g_texBgCircle[0]};
    for (int row = 0; row < 4; ++row) {
        float y = 30.0f + 65.0f * static_cast<float>(row + 1);
        FillRect2D(660.0f, y, 600, 65, grounds[row][0], grounds[row][1], grounds[row][2], 1.0f);
        for (int i = 0; i < 5; ++i)
            DrawImage2D(670.0f + 120.0f * static_cast<float>(i), y - 2.0f, 60, 60, pictures[i], g_device, D3DTEXF_ANISOTROPIC);
    }
}

void DrawLineSection() {
    Label("Lines: widths 1, 2, 3, 5, 8, 12 and a diagonal", 20, 300);
    const int widths[] = {1, 2, 3, 5, 8, 12};
    for (int i = 0; i < 6; ++i) {
        int y = 330 + i * 28;
        DrawLine2D(20, y, 420, y, widths[i], 1.0f, 0.2f * static_cast<float>(i), 0.2f, 1.0f);
    }
    DrawLine2D(440, 330, 620, 480, 4, 0.3f, 0.9f, 1.0f, 0.7f);
}

void DrawRectangleSection() {
    Label("Rectangles: filled, framed (1, 2, 4), panels with captions", 660, 300);
    FillRect2D(660.0f, 400.0f, 120, 80, 0.9f, 0.6f, 0.1f, 1.0f);
    FillRect2D(700.0f, 430.0f, 120, 80, 0.1f, 0.5f, 0.9f, 0.5f);
    const int frames[] = {1, 2, 4};
    for (int i = 0; i < 3; ++i)
        FrameRect2D(850.0f + 130.0f * static_cast<float>(i), 400.0f, 110, 80, frames[i], 1.0f, 1.0f, 1.0f, 1.0f);
    // The menu's panels: an enabled entry and a disabled one, moved here.
    Button resume = g_resumeButton;
    resume.x = 660.0f;
    resume.y = 500.0f;
    resume.DrawPanelWithCaption();
    Button settings = g_settingsButton;
    settings.x = 850.0f;
    settings.y = 500.0f;
    settings.DrawPanelWithCaption();
}

// A copy of the button at (x, y) in one state: enabled or not, hovered or not, pressed or not.
void DrawState(const Button& original, float x, float y, bool enabled, bool hovered, bool pressed, int mode) {
    Button b = original;
    b.x = x;
    b.y = y;
    b.enabled = enabled;
    b.hovered = hovered;
    g_leftButtonDown = pressed;
    b.DrawStates(mode);
    g_leftButtonDown = false;
}

void DrawButtonSection() {
    Label("Buttons: normal, disabled, hovered, pressed; two-state; pulse; tooltip", 20, 540);
    const Button* fourState[] = {&g_button00, &g_button01, &g_leftScrollUp, &g_leftScrollDown};
    for (int row = 0; row < 4; ++row) {
        const Button& b = *fourState[row];
        float y = 600.0f + 45.0f * static_cast<float>(row);
        float step = static_cast<float>(b.width) + 20.0f;
        DrawState(b, 20.0f, y, true, false, false, 0);
        DrawState(b, 20.0f + step, y, false, false, false, 0);
        DrawState(b, 20.0f + 2 * step, y, true, true, false, 0);
        DrawState(b, 20.0f + 2 * step + step, y, true, true, true, 0);
    }
    DrawState(g_lootAllButton, 520.0f, 600.0f, true, false, false, 1);
    DrawState(g_lootAllButton, 570.0f, 600.0f, true, true, false, 1);
    DrawState(g_storeAllButton, 520.0f, 650.0f, true, false, false, 1);
    DrawState(g_storeAllButton, 570.0f, 650.0f, true, true, false, 1);

    // The hammer tab, hovered, grows to its full pulse within seven frames; the backpack tab is
    // disabled and so shows its second picture at the full pulse.
    static Button hammer = g_hammerTab, backpack = g_backpackTab;
    hammer.x = 700.0f;
    hammer.y = 720.0f;
    hammer.hovered = true;
    hammer.enabled = true;
    hammer.DrawPulse(0, 0);
    backpack.x = 860.0f;
    backpack.y = 720.0f;
    backpack.enabled = false;
    backpack.DrawPulse(0, 2);

    // A tooltip as the cursor would raise it over "Loot All".
    Button loot = g_lootAllButton;
    loot.x = 1050.0f;
    loot.y = 650.0f;
    loot.DrawStates(1);
    POINT saved = g_cursorPos;
    g_cursorPos.x = 1065;
    g_cursorPos.y = 640;
    loot.Update(0);
    loot.DrawTooltip();
    g_cursorPos = saved;
}

void DrawTestScreen() {
    g_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
    g_device->BeginScene();
    DrawTextSection();
    DrawImageSection();
    DrawLineSection();
    DrawRectangleSection();
    DrawButtonSection();
    g_device->EndScene();
    g_device->Present(nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    g_screenWidth = 1280;
    g_screenHeight = 800;
    g_fullscreen = false;
    if (!CreateMainWindow(instance, showCommand) || !InitDirect3D(g_hWnd)) return 1;
    MSG message = {};
    while (message.message != WM_QUIT) {
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) break;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        if (message.message != WM_QUIT) DrawTestScreen();
        Sleep(15);
    }
    ReleaseGraphics();
    return 0;
}
