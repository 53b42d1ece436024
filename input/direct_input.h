// The DirectInput 8 keyboard and mouse: created once at start-up, read once before every frame
// into g_keyState and g_mouseState (input_state.h), released at shutdown.
//
// WinMain calls InitInput after the graphics device, PollInput in every idle turn of the message
// loop and ReleaseInput after the graphics are released. Logic code switches the mouse between
// captured and free through SetMouseFree (mouse_mode.h), which InitInput routes here.
#pragma once

#ifndef DIRECTINPUT_VERSION
#define DIRECTINPUT_VERSION 0x0800
#endif
#include <windows.h>
#include <dinput.h>

// All three live from InitInput to ReleaseInput; null before, after, or when creation failed.
extern IDirectInput8A* g_directInput;
extern IDirectInputDevice8A* g_keyboard;   // non-exclusive, foreground, for the whole run
extern IDirectInputDevice8A* g_mouse;      // re-created on every SetMouseFree; starts captured

// Creates DirectInput, the keyboard and the captured mouse on the window, and installs the
// mouse-mode switch behind SetMouseFree. Acquires nothing: the first PollInput does.
void InitInput(HINSTANCE instance, HWND window);

// Acquires both devices (taking them back after the window returns to the foreground) and reads
// them. A device that cannot be read leaves its state cleared: no key down, no motion, no button.
void PollInput();

// Unacquires and releases both devices and DirectInput, and detaches SetMouseFree.
void ReleaseInput();
