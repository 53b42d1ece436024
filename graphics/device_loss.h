// Losing the device and getting it back. A full-screen device is lost whenever the game's window
// loses the focus (Alt+Tab, a notification taking the focus, the lock screen, minimising): from
// then on nothing drawn on it shows, until the window is active again and the device is Reset.
// A reset throws away everything in the default pool and puts every device state back to its
// default; the game's own objects keep nothing in that pool between frames, and the states it
// set at start-up are set again here. Windows only.
#pragma once

#include "d3dx/d3dx9.h"

enum class DeviceState {
    Ready,        // draws and presents
    Lost,         // cannot be reset yet: the window is not active again
    NeedsReset,   // can be reset now
};

// Notes what Present returned: a lost device makes DeviceLost true until a reset brings it back.
void NotePresentResult(HRESULT result);

// True from a Present that found the device lost until it is ready again.
bool DeviceLost();

// Asks the device where it stands (TestCooperativeLevel); Ready also ends DeviceLost.
DeviceState CheckDevice();

// Resets the device with g_presentParams (those it was made with, or the other mode's when the
// player switches between full screen and a window), then applies the fixed states again
// (ApplyFixedStates), which the reset took back to the device's defaults. Whatever lives in the
// default pool must have been released first. Returns the reset's result; afterwards DeviceLost
// is false when it worked and true when it did not.
HRESULT ResetDevice();
