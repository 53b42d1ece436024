// InitDirect3D (see startup.h): the steps in the order WinMain's start-up log records them. COM
// starts here for the audio engine, and every graphics asset is loaded here, since both must
// exist before anything is drawn or played.
#include "shell/startup.h"

#include <objbase.h>   // CoInitializeEx

#include "audio/audio_engine.h"
#include "common/log.h"
#include "console/typed_line.h"
#include "frame/first_draws.h"
#include "graphics/device.h"
#include "shell/load_graphics.h"

bool InitDirect3D(HWND window) {
    if (!CreateDirect3DDevice(window)) return false;
    StartFirstDraw();

    // The audio engine (2.7) is created through COM, so COM starts here on the main thread;
    // where 2.7 is not installed the system's engine stands in.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    CreateAudioEngine();
    LogLine("->create an audio voice");
    CreateMasteringVoice();

    LoadGraphics();
    LogLine("->create graphics");

    InitLights();
    LogLine("->create lights");

    SetFixedStates();
    MakeFirstDraws();

    g_typedLine.Reset();
    return true;
}
