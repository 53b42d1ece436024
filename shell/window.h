// The game's one top-level window: its class, its creation and its window procedure.
//
// WinMain creates the window once at start-up; g_hWnd then lives for the whole run and is what
// the graphics device and the input devices attach to. WndProc turns key messages into the
// game's modal switches (menu, loot window, console line) between frames.
#pragma once

#include <windows.h>

extern HWND g_hWnd;   // set by CreateMainWindow; null until then or when creation failed

extern const char kWindowClassName[];   // "WindowClass"
extern const char kWindowTitle[];       // "Kestrane"
extern const char kStartupFailureTitle[];   // "Kestrane cannot start", the fatal message box's title

// Registers the window class (with the exe's icon, shell/resource_ids.h, at the system's large
// and small icon sizes), creates the borderless window at (0, 0) with the size of the settings,
// stores it in g_hWnd and shows it with the given show command. Returns false, with
// the reason in the thread's last error, when the window could not be created.
bool CreateMainWindow(HINSTANCE instance, int showCommand);

// Every message except WM_DESTROY ends in the default window procedure, also when acted on.
LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
