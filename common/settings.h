// Start-up settings read from .\settings.ini.
//
// The settings are read once by LoadSettings (shell/settings_load.h) at the very start of WinMain
// and then only read by the rest of the game, except g_debugMode, which the console, the menu and
// the loot window also switch at run time. All live for the whole run.
#pragma once

extern int g_screenWidth;      // window and back-buffer width in pixels
extern int g_screenHeight;     // window and back-buffer height in pixels
extern bool g_fullscreen;      // exclusive full screen instead of a window
extern bool g_debugMode;       // debug overlay and its measurements on
extern char g_versionText[32]; // version caption, at most 31 characters
extern bool g_logEnabled;      // write .\log.txt during start-up

extern const char kSettingsPath[];  // ".\settings.ini", relative to the current directory

// The largest window side the game asks a device for: a back buffer wider or higher than the
// largest surface of Direct3D 9 hardware cannot be made, and the game would not start.
const int kMaxScreenSide = 16384;

// Stores value in *side when it lies within 1 to kMaxScreenSide and returns true; otherwise
// leaves *side alone, says so on the debug channel ("settings.ini: key=value is outside ...") and
// returns false. Platform-free: LoadSettings's rule for the two size keys.
bool TakeScreenSide(const char* key, int value, int* side);
