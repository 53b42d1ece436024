// Frame benchmark: frames per second, on one device in one run, of
//   (a) a bare Clear + Present loop,
//   (b) a minimal loop issuing the play frame's draw calls (lit sprite, terrain, figure) with the
//       same states, written out by hand,
//   (c) the game's own RenderFrame in the play phase.
// The gap between (b) and (c) is what the game's own frame code costs; the goal is (c) at least
// 0.9 x (b). It prints figures and asserts nothing. Run it under Wine with a display:
//   tools/wine-run.sh out/<build>/tests/frame/bench_frame_win.exe [seconds per loop, default 3]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "common/settings.h"
#include "frame/camera.h"
#include "frame/render_frame.h"
#include "graphics/device.h"
#include "modes/modes.h"
#include "modes/player.h"
#include "shell/startup.h"
#include "shell/window.h"
#include "world/graphics_objects.h"
#include "world/meshes.h"

static double Now() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

static void PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

// Runs frame() for about `seconds` after a short warm-up and returns frames per second.
static double FramesPerSecond(const std::function<void()>& frame, double seconds) {
    for (int i = 0; i < 20; ++i) frame();
    int frames = 0;
    double start = Now(), elapsed = 0.0;
    while (elapsed < seconds) {
        PumpMessages();
        frame();
        ++frames;
        elapsed = Now() - start;
    }
    return frames / elapsed;
}

static void BareFrame() {
    g_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF4D79FF, 1.0f, 0);
    g_device->Present(nullptr, nullptr, nullptr, nullptr);
}

// The play frame's device work without the game around it: the same clears, transforms,
// sprite, terrain and figure, from matrices computed once.
static void MinimalFrame() {
    static bool prepared = false;
    static D3DXMATRIX terrainWorld, figureWorld, spriteTransform;
    static D3DXVECTOR3 spritePosition(700.0f, 300.0f, 0.5f);
    if (!prepared) {
        D3DXMatrixScaling(&terrainWorld, 600.0f, 600.0f, 600.0f);
        D3DXMatrixTranslation(&figureWorld, g_playerX, g_playerY - 10.0f, g_playerZ);
        D3DXVECTOR2 centre(100.0f, 100.0f), scale(0.5f, 0.5f), offset(-130.0f, -135.0f);
        D3DXMatrixTransformation2D(&spriteTransform, &centre, 0.0f, &scale, nullptr, 0.0f, &offset);
        prepared = true;
    }
    g_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF4D79FF, 1.0f, 0);
    g_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0xFF4D79FF, 1.0f, 0);
    g_device->BeginScene();
    g_device->SetTransform(D3DTS_VIEW, &g_viewMatrix);
    g_device->SetTransform(D3DTS_PROJECTION, &g_projectionMatrix);
    g_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    DrawTransformedSprite(g_sprite, spriteTransform, g_texLit[0], spritePosition, 3, g_device);
    g_device->SetRenderState(D3DRS_ZENABLE, TRUE);
    g_device->SetTransform(D3DTS_WORLD, &terrainWorld);
    if (g_mapMaterialCount > 0) g_device->SetMaterial(&g_mapMaterials[0]);
    g_device->SetTexture(0, g_texGround[0]);
    if (g_mapMesh) g_mapMesh->DrawSubset(0);
    g_device->SetTransform(D3DTS_WORLD, &figureWorld);
    g_device->SetTexture(0, nullptr);
    if (g_characterMesh) g_characterMesh->DrawSubset(0);
    g_device->EndScene();
    g_device->Present(nullptr, nullptr, nullptr, nullptr);
}

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    if (seconds <= 0.0) seconds = 3.0;
    // The game reads its assets relative to the working folder.
    SetCurrentDirectoryA(KESTRANE_SOURCE_DIR "/assets");
    g_screenWidth = 1280;
    g_screenHeight = 800;
    g_fullscreen = false;
    if (!CreateMainWindow(GetModuleHandleA(nullptr), SW_SHOWNORMAL)) {
        std::printf("no window (is DISPLAY set?)\n");
        return 1;
    }
    if (!InitDirect3D(g_hWnd)) {
        std::printf("no Direct3D device\n");
        return 1;
    }
    // The play phase, entry done, no overlay: the camera as after the first frames of a run.
    g_gamePhase = 1;
    g_phaseChanged = false;
    g_skipPresent = false;
    // A few game frames first, so that the player stands on the ground and (b) draws the same
    // view of the terrain as (c): the fill cost of the terrain dominates everything else.
    for (int i = 0; i < 10; ++i) RenderFrame();

    double bare = FramesPerSecond(BareFrame, seconds);
    double minimal = FramesPerSecond(MinimalFrame, seconds);
    double game = FramesPerSecond(RenderFrame, seconds);
    std::printf("%-36s %10s\n", "loop (1280 x 800)", "frames/s");
    std::printf("%-36s %10.1f\n", "(a) Clear + Present", bare);
    std::printf("%-36s %10.1f\n", "(b) play frame's draw calls by hand", minimal);
    std::printf("%-36s %10.1f\n", "(c) RenderFrame, play phase", game);
    std::printf("(c) / (b) = %.2f (goal: at least 0.90)\n", minimal > 0 ? game / minimal : 0.0);
    return 0;
}
