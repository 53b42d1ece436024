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
    // Direct3D makes every device with its lighting on (D3DRS_LIGHTING starts TRUE); the game's own
    // states, lighting among them, are applied in one go once the graphics are loaded, by the call
    // a reset makes too.
    LogLine("->turn on the 3D lighting");
    StartFirstDraw();

    // The audio engine (2.7) is created through COM, so COM starts here on the main thread;
    // where 2.7 is not installed the system's engine stands in.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    CreateAudioEngine();
    LogLine("->create an audio voice");
    CreateMasteringVoice();

    LoadGraphics();
    LogLine("->create graphics");

    ApplyFixedStates();
    LogLine("->create lights");
    MakeFirstDraws();

    g_typedLine.Reset();
    return true;
}
