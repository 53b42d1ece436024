// LoadSettings and GetDesktopSize: the start-up settings read through the platform's
// private-profile functions, so integers follow GetPrivateProfileIntA (a leading decimal number,
// otherwise 0); only the window size is range-checked (TakeScreenSide). Used by WinMain and the
// Windows settings tests.
#include <windows.h>

#include <string.h>

#include "common/settings.h"
#include "shell/settings_load.h"

static const char kSection[] = "settings";

static int ReadInt(const char* key, int current) {
    // The read returns an unsigned value; negative numbers in the file come back as their bits.
    return static_cast<int>(GetPrivateProfileIntA(kSection, key, current, kSettingsPath));
}

static bool ReadFlag(const char* key, bool current) {
    return ReadInt(key, current ? 1 : 0) != 0;
}

void GetDesktopSize(int* width, int* height) {
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    *width = desktop.right;
    *height = desktop.bottom;
}

void LoadSettings() {
    if (ReadInt("resolution_detect", 1) != 0) {
        GetDesktopSize(&g_screenWidth, &g_screenHeight);
    } else {
        TakeScreenSide("resolution_width", ReadInt("resolution_width", g_screenWidth), &g_screenWidth);
        TakeScreenSide("resolution_height", ReadInt("resolution_height", g_screenHeight), &g_screenHeight);
    }
    g_fullscreen = ReadFlag("fullscreen", g_fullscreen);
    g_debugMode = ReadFlag("debug", g_debugMode);

    // The default must not share memory with the buffer the read fills.
    char current[sizeof g_versionText];
    memcpy(current, g_versionText, sizeof current);
    current[sizeof current - 1] = '\0';
    GetPrivateProfileStringA("global", "version", current, g_versionText, sizeof g_versionText,
                             kSettingsPath);

    g_logEnabled = ReadFlag("log", g_logEnabled);
}
