// Reading the start-up settings (common/settings.h) from .\settings.ini, and the desktop's
// size, through the platform. Windows only; WinMain calls LoadSettings first of all.
#pragma once

// Reads .\settings.ini into the settings variables with the platform's private-profile reads: each
// variable's current value is the default of its read, so a missing key or file keeps it. A width
// or height outside 1 to kMaxScreenSide (0 is also what text without a number reads as) keeps
// its previous value, with a line on the debug channel: such a size would leave the game without
// a window or a device.
// Windows build only (settings_load.cpp); called first of all by WinMain.
void LoadSettings();

// The primary display's size in pixels: the desktop window's right and bottom edges.
void GetDesktopSize(int* width, int* height);
