// DirectInput devices behind the frame's input state and the mouse-mode seam.
//
// Nothing here stops start-up: when DirectInput or a device cannot be created, the pointer stays
// null, every read of it counts as a failed read, and the game runs without that device.
#include "input/direct_input.h"

#include <string.h>

#include "d3dx/release.h"
#include "input/input_state.h"
#include "input/mouse_mode.h"

IDirectInput8A* g_directInput = nullptr;
IDirectInputDevice8A* g_keyboard = nullptr;
IDirectInputDevice8A* g_mouse = nullptr;

// The window the devices cooperate with (the main window), kept for the mouse's re-creation.
static HWND s_window = nullptr;

// The device writes DIMOUSESTATE straight into the frame's record.
static_assert(sizeof(DIMOUSESTATE) == sizeof(MouseState), "mouse record must match DIMOUSESTATE");

static const DWORD kKeyboardLevel = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND;
static const DWORD kCapturedMouseLevel = DISCL_EXCLUSIVE | DISCL_FOREGROUND;   // cursor hidden
static const DWORD kFreeMouseLevel = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND;    // system cursor

static void ReleaseDevice(IDirectInputDevice8A*& device) {
    if (!device) return;
    device->Unacquire();
    device->Release();
    device = nullptr;
}

static IDirectInputDevice8A* CreateDevice(REFGUID guid, LPCDIDATAFORMAT format, DWORD level) {
    IDirectInputDevice8A* device = nullptr;
    if (!g_directInput || FAILED(g_directInput->CreateDevice(guid, &device, nullptr))) return nullptr;
    device->SetDataFormat(format);
    device->SetCooperativeLevel(s_window, level);
    return device;
}

// Behind SetMouseFree. A cooperative level cannot change while the device is acquired, so the
// mouse is made anew at the other level; the old device is released, nothing uses it again.
static void SwitchMouseLevel(bool free) {
    ReleaseDevice(g_mouse);
    g_mouse = CreateDevice(GUID_SysMouse, &c_dfDIMouse, free ? kFreeMouseLevel : kCapturedMouseLevel);
    if (g_mouse) g_mouse->Acquire();
}

void InitInput(HINSTANCE instance, HWND window) {
    s_window = window;
    DirectInput8Create(instance, DIRECTINPUT_VERSION, IID_IDirectInput8A,
                       reinterpret_cast<void**>(&g_directInput), nullptr);
    g_keyboard = CreateDevice(GUID_SysKeyboard, &c_dfDIKeyboard, kKeyboardLevel);
    g_mouse = CreateDevice(GUID_SysMouse, &c_dfDIMouse, kCapturedMouseLevel);
    SetMouseModeHandler(SwitchMouseLevel);
}

// A device that cannot be read (none, or the window is in the background) reads as idle: a key
// held while the game could not see it must not stay held.
static void ReadState(IDirectInputDevice8A* device, void* state, DWORD size) {
    if (!device || FAILED(device->GetDeviceState(size, state))) memset(state, 0, size);
}

// Acquiring an acquired device is harmless, so it is done every time: a device lost to another
// window comes back on the first read after the game's window is in the foreground again.
void PollInput() {
    if (g_keyboard) g_keyboard->Acquire();
    if (g_mouse) g_mouse->Acquire();
    ReadState(g_keyboard, g_keyState, sizeof g_keyState);
    ReadState(g_mouse, &g_mouseState, sizeof g_mouseState);
}

void ReleaseInput() {
    SetMouseModeHandler(nullptr);
    ReleaseDevice(g_keyboard);
    ReleaseDevice(g_mouse);
    ReleaseAndClear(g_directInput);
    s_window = nullptr;
}
