// WndProc: the main window's procedure. Turns Escape, backslash and typed characters into the
// game's modes between frames (menu, loot window, console line), asks for the switch between full
// screen and a window on Alt+Enter, and posts WM_QUIT when the window is destroyed. Runs only
// inside the message loop's dispatch, never during a frame, so the flags it changes need no
// locking.
#include "shell/window.h"

#include <windowsx.h>   // GET_X_LPARAM, GET_Y_LPARAM

#include "console/typed_line.h"
#include "input/key_presses.h"
#include "input/pointer_state.h"
#include "modes/modes.h"
#include "shell/display_switch.h"
#include "world/interface_buttons.h"

// Escape closes the innermost open mode, or opens the menu when none is open. A held Escape
// repeats this at the keyboard's rate, toggling the menu.
static void OnEscapeKey() {
    if (g_consoleOpen) return;   // the WM_CHAR of this same key press closes the line
    if (g_menuOpen) {
        CloseMenu(MenuCloser::kEscape);
        return;
    }
    if (g_lootOpen) {
        CloseLootWindow(g_hammerTab, g_backpackTab);
        return;
    }
    OpenMenu();
}

static void OnWindowKeyDown(WPARAM key) {
    switch (key) {
    case VK_ESCAPE:
        OnEscapeKey();
        break;
    case VK_OEM_5:
        // Opened on the key-down, so the WM_CHAR that follows puts the backslash into the line:
        // every console command starts with it.
        OpenConsoleLine();
        break;
    case VK_F6:
    case VK_F7:
    case VK_F8:
    case VK_F9:
        break;   // swallowed: they reach neither the line nor the game
    default:
        OnKeyDown(static_cast<int>(key));
        break;
    }
}

// Alt+Enter arrives as a system key (WM_SYSKEYDOWN, the Alt bit 29 of lParam set) and, once
// translated, as the system character '\r'. Both stop here: the default procedure would take the
// character for a menu shortcut, find none and answer with the error beep. A held Alt+Enter repeats
// its key-down (bit 30: the key was already down), which asks for nothing more. On a minimised
// window the combination is left to the default procedure, which restores the window.
static bool IsAltEnter(HWND window, WPARAM key, LPARAM lParam) {
    const LPARAM kAltDown = LPARAM(1) << 29;
    return key == VK_RETURN && (lParam & kAltDown) && !IsIconic(window);
}

static bool IsRepeat(LPARAM lParam) { return (lParam & (LPARAM(1) << 30)) != 0; }

// A click's place from its message, in the screen coordinates the frame reads the cursor in.
static POINT ClickPlace(HWND window, LPARAM lParam) {
    POINT place = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(window, &place);
    return place;
}

LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_KEYDOWN:
        // Noted only while no overlay is open: E and F do nothing then, and a note taken then
        // would act in the frame after the overlay closed. E tapped in the menu and then Escape
        // would open the inventory, and so would the E of "\give Bread" typed into the console.
        if (!OverlayOpen()) NoteKeyPress(static_cast<int>(wParam));
        OnWindowKeyDown(wParam);
        break;
    case WM_LBUTTONDOWN:
        NoteKeyPress(VK_LBUTTON);
        NoteLeftButtonAt(true, ClickPlace(window, lParam));
        break;
    case WM_LBUTTONUP:
        NoteLeftButtonAt(false, ClickPlace(window, lParam));
        break;
    case WM_KEYUP:
        if (wParam == VK_SHIFT) g_shiftDown = false;
        break;
    case WM_CHAR:
        if (g_consoleOpen) g_typedLine.OnChar(static_cast<char>(wParam));
        break;
    case WM_SYSKEYDOWN:
        if (!IsAltEnter(window, wParam, lParam)) break;
        if (!IsRepeat(lParam)) RequestDisplaySwitch();
        return 0;
    case WM_SYSCHAR:
        if (IsAltEnter(window, wParam, lParam)) return 0;
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
