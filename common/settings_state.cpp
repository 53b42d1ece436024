// Definitions of the start-up settings with their compiled-in initial values: the values a
// missing settings file or a missing key leaves in place, and the range rule of the sizes.
#include "common/settings.h"

#include <stdio.h>

#include "common/diagnostics.h"

int g_screenWidth = 1280;
int g_screenHeight = 800;
bool g_fullscreen = true;
bool g_debugMode = true;
char g_versionText[32] = "0";
bool g_logEnabled = false;

// The ".\" makes the profile functions use the current directory instead of the Windows folder.
const char kSettingsPath[] = ".\\settings.ini";

// The rule LoadSettings applies to the two size keys (see settings.h).
bool TakeScreenSide(const char* key, int value, int* side) {
    if (value >= 1 && value <= kMaxScreenSide) {
        *side = value;
        return true;
    }
    char text[160];
    snprintf(text, sizeof text, "%s=%d is outside 1 to %d; %d kept", key, value, kMaxScreenSide, *side);
    ReportFileProblem(kSettingsPath, text);
    return false;
}
