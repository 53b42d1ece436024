// The game's own start-up on a small window, for the Windows tests that draw through g_device:
// the asset tree as the current folder (start-up reads it), a windowed screen of the given size,
// the main window and InitDirect3D; and the end the game makes. Needs an X display.
#pragma once

#include <windows.h>

#include <cstdlib>

#include "common/settings.h"
#include "shell/release_graphics.h"
#include "shell/startup.h"
#include "shell/window.h"

namespace started_game {

// False without a display or when the window or the device could not be made.
inline bool Start(int width, int height) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    SetCurrentDirectoryA(KESTRANE_SOURCE_DIR "/assets");
    g_screenWidth = width;
    g_screenHeight = height;
    g_fullscreen = false;
    return CreateMainWindow(GetModuleHandleA(nullptr), SW_SHOWNORMAL) && InitDirect3D(g_hWnd);
}

// Ends as the game does, so that nothing of the device is left for the process's exit.
inline void End() {
    ReleaseGraphics();
    if (g_hWnd) DestroyWindow(g_hWnd);
}

}  // namespace started_game
