// WinMain: start-up in its fixed order, the message loop that runs one frame whenever the queue
// is empty, and shutdown. The only entry point of Kestrane.exe.
#include <windows.h>

#include <stdio.h>

#include "audio/audio_engine.h"
#include "frame/render_frame.h"
#include "graphics/device.h"
#include "input/direct_input.h"
#include "shell/release_audit.h"
#include "shell/settings_load.h"
#include "shell/startup.h"
#include "shell/state/cpu_meter.h"
#include "shell/state/log.h"
#include "shell/state/settings.h"
#include "shell/window.h"
#include "text2d/game_fonts.h"
#include "world/release_graphics.h"

// The fatal start-up failures: without a window or a device there is nothing to draw into or
// take input from. Nobody may be there to click a message box (unattended runs under Wine), so
// the reason goes to stderr, the debugger and the log when it is on, and the game exits with 1.
static int FailStartup(const char* what) {
    char text[160];
    snprintf(text, sizeof text, "Kestrane: %s (error %lu)\n", what,
             static_cast<unsigned long>(GetLastError()));
    fputs(text, stderr);
    fflush(stderr);
    OutputDebugStringA(text);
    g_log.Write(text);
    g_log.Close();
    return 1;
}

// Drains the queue, then runs one idle turn, for as long as no WM_QUIT was taken. Never sleeps
// and never waits for messages: the frame rate is bounded only by presentation.
static int RunMessageLoop() {
    MSG last = {};   // the last message taken; a failed peek leaves it alone
    for (;;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            last = message;
            TranslateMessage(&message);   // key-downs produce the WM_CHAR the console reads
            DispatchMessageA(&message);
        }
        if (last.message == WM_QUIT) break;
        PollInput();
        RenderFrame();
    }
    return static_cast<int>(last.wParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    LoadSettings();
    if (g_logEnabled) g_log.Open(".\\log.txt");
    // Priming gives the meter its base, so the first overlay frame already shows a percentage.
    if (g_debugMode) g_cpuUsage = g_cpuMeter.Sample(true);

    if (!CreateMainWindow(instance, showCommand)) return FailStartup("the window could not be created");
    LogLine("windows");
    if (!InitDirect3D(g_hWnd)) return FailStartup("the Direct3D device could not be created");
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
