// The shutdown audit (see release_audit.h).
#include "shell/release_audit.h"

#ifdef NDEBUG

void BeginReleaseAudit() {}
void EndReleaseAudit() {}

#else

#include <windows.h>

#include <stdio.h>

#include "audio/audio_engine.h"
#include "d3dx/object.h"
#include "graphics/device.h"
#include "input/direct_input.h"

namespace {

// In the order they are given back: the device holds a reference to its Direct3D object, so the
// object's count is read after the device's.
struct Watched {
    const char* name;
    IUnknown* object;
};
Watched s_watched[] = {{"device", nullptr}, {"Direct3D", nullptr}, {"XAudio2", nullptr}, {"DirectInput", nullptr}};

void Watch(int i, IUnknown* object) {
    s_watched[i].object = object;
    if (object) object->AddRef();
}

}  // namespace

void BeginReleaseAudit() {
    Watch(0, g_device);
    Watch(1, g_d3d);
    // At most one of the two engines exists.
    Watch(2, g_xaudio2 ? static_cast<IUnknown*>(g_xaudio2) : g_systemXAudio2);
    Watch(3, g_directInput);
}

void EndReleaseAudit() {
    char line[200];
    int used = snprintf(line, sizeof line, "Kestrane: left after shutdown:");
    for (Watched& watched : s_watched) {
        unsigned long left = watched.object ? watched.object->Release() : 0;
        watched.object = nullptr;
        used += snprintf(line + used, sizeof line - used, " %s %lu,", watched.name, left);
    }
    snprintf(line + used, sizeof line - used, " D3DX objects %ld\n", LiveD3DXObjects());
    fputs(line, stderr);
    fflush(stderr);
    OutputDebugStringA(line);
}

#endif
