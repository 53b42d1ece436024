// The end of a test's main window: destroyed, its last messages taken off the queue, and the
// game's window class unregistered, so that the next test registers it afresh (with or without
// the exe's icon) and finds no message left over.
#pragma once

#include <windows.h>

#include "shell/window.h"

namespace main_window {

inline void Close() {
    if (g_hWnd) DestroyWindow(g_hWnd);
    g_hWnd = nullptr;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {}
    UnregisterClassA(kWindowClassName, GetModuleHandleA(nullptr));
}

}  // namespace main_window
