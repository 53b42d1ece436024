// present_only: a window and a Direct3D 9 device that do nothing but clear and present, with no
// game code, to tell what Wine's memory figure does by itself from what the game adds.
//   present_only [present|buffer] [SECONDS]
//     present  clear and present each frame
//     buffer   also create, fill, draw and release one small vertex buffer each frame, as the
//              title's and the menu's backgrounds do
// Every 10 s it prints Wine's private bytes (the process's pagefile usage) and the committed
// private bytes as Windows counts them, both in KiB. Under Wine the first grows by some MiB over
// the first minutes while the second stays put: Direct3D's command rings are committed whole at
// start-up and only touched as the commands go round them the first time.
#include <windows.h>

#include <d3d9.h>
#include <psapi.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "committed_memory_win.h"

namespace {

struct Vertex {
    float x, y, z, rhw;
    DWORD colour;
};
const DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
const Vertex kQuad[4] = {{10, 10, 0, 1, 0xffff0000}, {200, 10, 0, 1, 0xff00ff00},
                         {10, 200, 0, 1, 0xff0000ff}, {200, 200, 0, 1, 0xffffffff}};

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    return DefWindowProcA(window, message, w, l);
}

void DrawThroughNewBuffer(IDirect3DDevice9* device) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    if (FAILED(device->CreateVertexBuffer(sizeof kQuad, 0, kFvf, D3DPOOL_DEFAULT, &buffer, nullptr))) return;
    void* to = nullptr;
    if (SUCCEEDED(buffer->Lock(0, 0, &to, 0))) {
        memcpy(to, kQuad, sizeof kQuad);
        buffer->Unlock();
    }
    device->SetFVF(kFvf);
    device->SetStreamSource(0, buffer, 0, sizeof(Vertex));
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    device->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
}

void PrintFigures(unsigned seconds, unsigned long long frames) {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    printf("t=%u s frames %llu private %llu KiB committed %llu KiB\n", seconds, frames,
           static_cast<unsigned long long>(counters.PagefileUsage) / 1024,
           CommittedPrivateBytes(GetCurrentProcess()) / 1024);
    fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const bool buffer = argc > 1 && strcmp(argv[1], "buffer") == 0;
    const unsigned seconds = argc > 2 ? static_cast<unsigned>(atoi(argv[2])) : 120;

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "present_only";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowA("present_only", "present_only", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                                nullptr, nullptr, windowClass.hInstance, nullptr);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS present = {};
    present.Windowed = TRUE;
    present.SwapEffect = D3DSWAPEFFECT_DISCARD;
    present.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DDevice9* device = nullptr;
    if (!window || !d3d ||
        FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                 &present, &device))) {
        fprintf(stderr, "present_only: no window or device\n");
        return 1;
    }

    const DWORD start = GetTickCount();
    unsigned long long frames = 0;
    for (unsigned next = 0; next <= seconds;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff202040, 1.0f, 0);
        device->BeginScene();
        if (buffer) DrawThroughNewBuffer(device);
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        ++frames;
        if ((GetTickCount() - start) / 1000 >= next) {
            PrintFigures(next, frames);
            next += 10;
        }
    }
    device->Release();
    d3d->Release();
    DestroyWindow(window);
    return 0;
}
