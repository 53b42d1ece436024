// SwitchDisplayMode and its request (see display_switch.h), with the table of what follows the
// new screen size.
#include "shell/display_switch.h"

#include <stdio.h>

#include "common/diagnostics.h"
#include "common/settings.h"
#include "frame/device_recovery.h"
#include "graphics/device.h"
#include "graphics/device_loss.h"
#include "shell/window.h"
#include "world/interface_buttons.h"

static bool s_requested = false;

void RequestDisplaySwitch() { s_requested = true; }

bool TakeDisplaySwitchRequest() {
    const bool requested = s_requested;
    s_requested = false;
    return requested;
}

static void FitWindow() { PlaceMainWindow(g_fullscreen, g_screenWidth, g_screenHeight); }

// What follows the new screen size once the device has it. Everything else drawn from the size
// (the projection, the loot window's panels, the console line, the debug overlay, the captions'
// viewport, the lit sprite) is computed from g_screenWidth and g_screenHeight in every frame.
static void (*const kFollowScreenSize[])() = {
    FitWindow,
    FitButtonsToScreen,
};

static const char* ModeWords(bool fullscreen, int width, int height) {
    static char text[48];
    snprintf(text, sizeof text, fullscreen ? "full screen at %dx%d" : "a window of %dx%d", width, height);
    return text;
}

// "Alt+Enter: WANTED could not be set up (WHY); the game stays as it is, in NOW". The modes are
// put in words one after the other, since ModeWords keeps one buffer.
static void ReportRefusal(bool toFullScreen, int width, int height, const char* why) {
    char wanted[48];
    snprintf(wanted, sizeof wanted, "%s", ModeWords(toFullScreen, width, height));
    char text[240];
    snprintf(text, sizeof text, "%s could not be set up (%s); the game stays in %s", wanted, why,
             ModeWords(g_fullscreen, g_screenWidth, g_screenHeight));
    ReportFileProblem("Alt+Enter", text);
}

bool SwitchDisplayMode() {
    const bool toFullScreen = !g_fullscreen;
    int width = 0, height = 0;
    if (toFullScreen) FullScreenSize(&width, &height);
    else AskedScreenSize(&width, &height);
    // A lost device cannot be reset until the window is active again; the loop brings it back.
    if (DeviceLost()) {
        ReportRefusal(toFullScreen, width, height, "the device is lost while the game is not in front");
        return false;
    }
    const D3DPRESENT_PARAMETERS before = g_presentParams;
    SetPresentMode(toFullScreen, width, height);
    HRESULT why = D3D_OK;
    if (!RecoverDevice(&why)) {
        // Back to the mode the game was in. Should even that fail, the device counts as lost and
        // the message loop resets it to this mode once it can.
        g_presentParams = before;
        RecoverDevice();
        ReportRefusal(toFullScreen, width, height, DeviceErrorText(why));
        return false;
    }
    g_fullscreen = toFullScreen;
    g_screenWidth = width;
    g_screenHeight = height;
    for (auto follow : kFollowScreenSize) follow();
    return true;
}
