// WinMain: start-up in its fixed order, the message loop that runs one frame whenever the queue
// is empty, and shutdown. The only entry point of Kestrane.exe.
#include <windows.h>

#include <stdio.h>

#include "audio/audio_engine.h"
#include "common/cpu_meter.h"
#include "common/log.h"
#include "common/settings.h"
#include "graphics/device.h"
#include "input/direct_input.h"
#include "shell/game_folder.h"
#include "shell/message_loop.h"
#include "shell/release_audit.h"
#include "shell/release_graphics.h"
#include "shell/settings_load.h"
#include "shell/startup.h"
#include "shell/window.h"
#include "text2d/game_fonts.h"

static const char kNoWindowAdvice[] =
    "Close other programs and start the game again. If it still fails, set a smaller window in "
    "settings.ini beside Kestrane.exe: resolution_detect=0 with resolution_width=1024 and "
    "resolution_height=768.";

static const char kNoDeviceAdvice[] =
    "The game needs Direct3D 9 on a graphics card with an up-to-date driver. Neither full screen "
    "nor a window could be set up. In settings.ini beside Kestrane.exe, try fullscreen=0 to play "
    "in a window, or resolution_detect=0 with a smaller resolution_width and resolution_height "
    "(for example 1024 and 768).";

// The fatal start-up failures: without a window or a device there is nothing to draw into or
// take input from. The reason goes where a player looks (a message box, which a double-click
// start would otherwise leave without a word) and where a developer or a script looks (stderr,
// the debugger and the log when it is on), and the game exits with 1.
static int FailStartup(const char* what, unsigned long error, const char* reason, const char* advice) {
    char text[160];
    snprintf(text, sizeof text, "Kestrane: %s (error %lu)\n", what, error);
    fputs(text, stderr);
    fflush(stderr);
    OutputDebugStringA(text);
    g_log.Write(text);
    g_log.Close();

    char message[900];
    snprintf(message, sizeof message, "Kestrane could not start: %s (%s).\n\n%s", what, reason, advice);
    // The game's own window, when there is one, would stand empty behind the box.
    if (g_hWnd) ShowWindow(g_hWnd, SW_HIDE);
    MessageBoxA(nullptr, message, kStartupFailureTitle, MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
    return 1;
}

static int FailNoWindow() {
    const unsigned long error = GetLastError();
    char reason[40];
    snprintf(reason, sizeof reason, "Windows error %lu", error);
    return FailStartup("the window could not be created", error, reason, kNoWindowAdvice);
}

static int FailNoDevice() {
    const unsigned long error = GetLastError();
    // Without the Direct3D object there is no device failure code to put in words.
    const char* reason = g_d3d ? DeviceErrorText(static_cast<HRESULT>(error)) : "Direct3D 9 is missing";
    return FailStartup("the Direct3D device could not be created", error, reason, kNoDeviceAdvice);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    EnterGameFolder();
    LoadSettings();
    if (g_logEnabled) OpenStartupLog(kLogPath);
    // Priming gives the meter its base, so the first overlay frame already shows a percentage.
    if (g_debugMode) g_cpuUsage = g_cpuMeter.Sample(true);

    if (!CreateMainWindow(instance, showCommand)) return FailNoWindow();
    LogLine("windows");
    if (!InitDirect3D(g_hWnd)) return FailNoDevice();
    LogLine("D3D");
    InitInput(instance, g_hWnd);
    LogLine("DInput");
    LoadFonts();
    LogLine("fonts");
    LoadSounds();
    LogLine("sounds");

    int exitCode = RunMessageLoop();

    BeginReleaseAudit();
    ReleaseGraphics();
    ReleaseInput();
    EndReleaseAudit();
    if (g_logEnabled) g_log.Close();
    return exitCode;
}
