// Alt+Enter: the switch between full screen and a window. The window procedure only asks for it;
// the message loop makes it between two frames, the way a lost device comes back (a reset, here
// with the other mode's presentation parameters), and then the window and every layout follow
// the new size. What the player had (place, camera, open screens, the chest's lid, the
// inventory, the typed line) lives outside the device and stays as it was. Windows only.
#pragma once

// Asks for a switch before the next frame (WndProc, on Alt+Enter).
void RequestDisplaySwitch();

// True once after a request: the message loop takes it and switches.
bool TakeDisplaySwitchRequest();

// Switches to the other mode: full screen at the size the display offers (the asked size, or
// else the desktop's), or a window of the asked size in the middle of the desktop. On success
// g_fullscreen, g_screenWidth and g_screenHeight follow, and so do the window and the buttons.
// Where the switch cannot be made (the device is lost, or the reset refused the other mode) the
// game stays as it was, one line on the debug channel says why, and this returns false.
bool SwitchDisplayMode();
