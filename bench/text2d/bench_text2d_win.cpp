// Text and line benchmark, on the game's own device in one run:
//   - ID3DXFont::DrawTextA of a 23-character string in screen font 2, ours against Wine's
//     d3dx9_43 with a font made from the same values;
//   - ID3DXLine Begin / Draw (two points) / End, ours against Wine's;
//   - a debug-overlay-sized frame of the 2D functions (100 texts and 20 lines), the game's own
//     debug overlay (DrawDebugOverlay with a full CPU graph) and the same overlay in its plain
//     form (one 2D call per primitive, as the game drew it before it batched its lines), against
//     the play frame (RenderFrame) they are drawn over; the game's overlay also ten to a scene (its
//     own cost, without the one wait for the device that a scene pays, shown by a scene of one
//     short line), the time the game's thread takes to issue the overlay's calls, and the play
//     frame with the overlay against the same frame without it.
// Times are per call (or per frame) until the device has finished the work, median and fastest
// of the samples, each side sampled in turn. Each side's line is also drawn once and read back,
// since a library that draws nothing is not doing the same work (Wine's Draw returns E_NOTIMPL).
// KESTRANE_LINE_PARTS=1 also times Begin/End and Draw apart. It prints figures and asserts
// nothing. Run it under Wine with a display:
//   tools/wine-run.sh out/<build>/bench/text2d/bench_text2d_win.exe [samples, default 15]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "bench/d3dx/bench_clock.h"
#include "common/settings.h"
#include "frame/debug_overlay.h"
#include "frame/frame_stats.h"
#include "frame/render_frame.h"
#include "graphics/device.h"
#include "modes/modes.h"
#include "modes/player.h"
#include "shell/startup.h"
#include "shell/window.h"
#include "tests/frame/plain_overlay_win.h"
#include "tests/graphics/back_buffer.h"
#include "text2d/draw_2d.h"

namespace {

typedef HRESULT(WINAPI* CreateFontAProc)(IDirect3DDevice9*, INT, UINT, UINT, UINT, BOOL, DWORD, DWORD, DWORD, DWORD,
                                         LPCSTR, ID3DXFont**);
typedef HRESULT(WINAPI* CreateLineProc)(IDirect3DDevice9*, ID3DXLine**);

const char kText[] = "Frames per second: 60.0";   // 23 characters
const int kCallsPerSample = 200;

// Waits until the device has done everything queued so far.
void WaitForDevice() {
    static IDirect3DQuery9* query = nullptr;
    if (!query && FAILED(g_device->CreateQuery(D3DQUERYTYPE_EVENT, &query))) return;
    query->Issue(D3DISSUE_END);
    while (query->GetData(nullptr, 0, D3DGETDATA_FLUSH) == S_FALSE) {
    }
}

// Milliseconds per call of `calls` calls of work inside one scene, until drawn.
double SampleMs(const std::function<void()>& work, int calls) {
    g_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    WaitForDevice();
    Stopwatch watch;
    g_device->BeginScene();
    for (int i = 0; i < calls; ++i) work();
    g_device->EndScene();
    WaitForDevice();
    return watch.Ms() / calls;
}

Timing Summarise(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return Timing{ms[ms.size() / 2], ms.front()};
}

// Both sides of one row, sampled in turn.
void Compare(const char* what, int samples, int calls, const std::function<void()>& wine,
             const std::function<void()>& ours) {
    std::vector<double> wineMs, oursMs;
    for (int i = 0; i < samples; ++i) {
        if (i % 2) oursMs.push_back(SampleMs(ours, calls));
        wineMs.push_back(SampleMs(wine, calls));
        if (i % 2 == 0) oursMs.push_back(SampleMs(ours, calls));
    }
    Timing w = Summarise(wineMs), o = Summarise(oursMs);
    std::printf("%-34s %10.1f %10.1f %7.1fx %10.1f %10.1f %7.1fx\n", what, 1000.0 * w.median, 1000.0 * o.median,
                w.median / o.median, 1000.0 * w.fastest, 1000.0 * o.fastest, w.fastest / o.fastest);
}

// How many pixels of row y, columns x0..x1, are not black after drawing on a black screen.
int LitPixelsAfter(const std::function<void()>& draw, int y, int x0, int x1) {
    g_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    g_device->BeginScene();
    draw();
    g_device->EndScene();
    test_back_buffer::Picture p = test_back_buffer::ReadBackBuffer();
    int lit = 0;
    for (int x = x0; x <= x1; ++x) lit += p.At(x, y) ? 1 : 0;
    return lit;
}

// Milliseconds per call of `work`, 20 calls in one scene, on the game's thread only: the clock
// stops before the scene ends, and the device finishes afterwards, outside the time.
double IssueMs(const std::function<void()>& work) {
    g_device->BeginScene();
    Stopwatch watch;
    for (int i = 0; i < 20; ++i) work();
    double ms = watch.Ms() / 20;
    g_device->EndScene();
    WaitForDevice();
    return ms;
}

void PlainOverlay() { plain_overlay::Draw(g_frameCounter, g_fps, g_cpuHistory, g_cpuUsage, g_cpuUsage2); }

// A frame's worth of debug overlay: text rows and separating lines, through the game's own 2D
// functions.
void OverlayDraws() {
    for (int i = 0; i < 100; ++i) {
        int row = 20 + (i % 50) * 14;
        DrawText2D(kText, 2, i < 50 ? 10 : 400, row, 0xFFFFFFFF, 0, 0, g_screenWidth, g_screenHeight);
    }
    for (int i = 0; i < 20; ++i) DrawLine2D(10, 30 + i * 35, 300, 30 + i * 35, 1 + i % 3, 1.0f, 1.0f, 0.0f, 0.5f);
}

}  // namespace

int main(int argc, char** argv) {
    int samples = argc > 1 ? std::atoi(argv[1]) : 15;
    if (samples < 1) samples = 1;
    SetCurrentDirectoryA(KESTRANE_SOURCE_DIR "/assets");
    g_screenWidth = 1280;
    g_screenHeight = 800;
    g_fullscreen = false;
    if (!CreateMainWindow(GetModuleHandleA(nullptr), SW_SHOWNORMAL) || !InitDirect3D(g_hWnd)) {
        std::printf("no window or device (is DISPLAY set?)\n");
        return 1;
    }
    HMODULE wineDll = LoadLibraryA("d3dx9_43.dll");
    CreateFontAProc wineCreateFont =
        wineDll ? reinterpret_cast<CreateFontAProc>(reinterpret_cast<void*>(GetProcAddress(wineDll, "D3DXCreateFontA")))
                : nullptr;
    CreateLineProc wineCreateLine =
        wineDll ? reinterpret_cast<CreateLineProc>(reinterpret_cast<void*>(GetProcAddress(wineDll, "D3DXCreateLine")))
                : nullptr;
    ID3DXFont* wineFont = nullptr;
    ID3DXLine* wineLine = nullptr;
    // Wine's objects have the documented interface layout, which ours keep slot for slot.
    if (wineCreateFont) wineCreateFont(g_device, 10, 0, 400, 1, FALSE, 1, 0, 0, 1, "Courier", &wineFont);
    if (wineCreateLine) wineCreateLine(g_device, &wineLine);
    if (!wineFont || !wineLine || !g_fontCourier || !g_line) {
        std::printf("Wine's d3dx9_43 font or line, or ours, could not be made\n");
        return 1;
    }
    wineLine->SetAntialias(FALSE);
    wineLine->SetGLLines(TRUE);

    RECT rect = {10, 10, 400, 40};
    const D3DXVECTOR2 points[2] = {D3DXVECTOR2(10.0f, 100.0f), D3DXVECTOR2(300.0f, 100.0f)};
    std::printf("%-34s %10s %10s %8s %10s %10s %8s\n", "microseconds per call, until drawn", "Wine med", "ours med",
                "ratio", "Wine min", "ours min", "ratio");
    Compare("DrawTextA, 23 characters", samples, kCallsPerSample,
            [&] { wineFont->DrawTextA(nullptr, kText, -1, &rect, DT_NOCLIP, 0xFFFFFFFF); },
            [&] { g_fontCourier->DrawTextA(nullptr, kText, -1, &rect, DT_NOCLIP, 0xFFFFFFFF); });
    Compare("ID3DXLine Begin/Draw/End, 2 points", samples, kCallsPerSample,
            [&] {
                wineLine->Begin();
                wineLine->Draw(points, 2, 0xFFFFFF00);
                wineLine->End();
            },
            [&] {
                g_line->Begin();
                g_line->Draw(points, 2, 0xFFFFFF00);
                g_line->End();
            });

    // A side that draws nothing is not doing the same work: say so beside its figures.
    HRESULT wineDraw = S_OK, oursDraw = S_OK;
    int wineLit = LitPixelsAfter([&] {
        wineLine->Begin();
        wineDraw = wineLine->Draw(points, 2, 0xFFFFFF00);
        wineLine->End();
    }, 100, 10, 300);
    int oursLit = LitPixelsAfter([&] {
        g_line->Begin();
        oursDraw = g_line->Draw(points, 2, 0xFFFFFF00);
        g_line->End();
    }, 100, 10, 300);
    std::printf("%-34s Wine: Draw returned 0x%08lx and lit %d of 291 pixels; ours: 0x%08lx, %d\n", "  the line drawn",
                static_cast<unsigned long>(wineDraw), wineLit, static_cast<unsigned long>(oursDraw), oursLit);
    if (getenv("KESTRANE_LINE_PARTS")) {
        // Where the time goes: the state saving of Begin and End, and the drawing itself.
        Compare("Begin/End only", samples, kCallsPerSample, [&] { wineLine->Begin(); wineLine->End(); },
                [&] { g_line->Begin(); g_line->End(); });
        wineLine->Begin();
        g_line->Begin();
        Compare("Draw only", samples, kCallsPerSample, [&] { wineLine->Draw(points, 2, 0xFFFFFF00); },
                [&] { g_line->Draw(points, 2, 0xFFFFFF00); });
        wineLine->End();
        g_line->End();
        g_line->SetWidth(3.0f);
        wineLine->SetWidth(3.0f);
        Compare("Begin/Draw/End width 3", samples, kCallsPerSample,
                [&] { wineLine->Begin(); wineLine->Draw(points, 2, 0xFFFFFF00); wineLine->End(); },
                [&] { g_line->Begin(); g_line->Draw(points, 2, 0xFFFFFF00); g_line->End(); });
    }
    // The overlay's share of a play frame.
    g_gamePhase = 1;
    g_phaseChanged = false;
    g_skipPresent = false;
    for (int i = 0; i < 10; ++i) RenderFrame();
    std::vector<double> frameMs, overlayMs, gameOverlayMs, plainOverlayMs, bareFrameMs, stackedOverlayMs, oneLineMs,
        gameIssueMs, plainIssueMs;
    // A full graph: the overlay at its busiest.
    g_cpuHistory.clear();
    for (int i = 0; i < 100; ++i) g_cpuHistory.push_back((i * 37) % 100);
    for (int i = 0; i < samples; ++i) {
        WaitForDevice();
        Stopwatch watch;
        RenderFrame();
        WaitForDevice();
        frameMs.push_back(watch.Ms());
        // The same frame without the overlay: what the overlay adds to a frame, round trip and all.
        g_debugMode = false;
        WaitForDevice();
        watch.Restart();
        RenderFrame();
        WaitForDevice();
        bareFrameMs.push_back(watch.Ms());
        g_debugMode = true;
        // Ten overlays in one scene: the overlay's own cost, without the wait for the device that
        // any scene with a draw in it pays once, which a scene of one short line shows.
        stackedOverlayMs.push_back(SampleMs(DrawDebugOverlay, 10));
        oneLineMs.push_back(SampleMs([] { DrawLine2D(10, 30, 12, 30, 1, 1.0f, 1.0f, 1.0f, 1.0f); }, 1));
        // The game's thread alone: how long issuing the calls takes, the device working on its own.
        gameIssueMs.push_back(IssueMs(DrawDebugOverlay));
        plainIssueMs.push_back(IssueMs(PlainOverlay));
        overlayMs.push_back(SampleMs(OverlayDraws, 1));
        gameOverlayMs.push_back(SampleMs(DrawDebugOverlay, 1));
        plainOverlayMs.push_back(SampleMs(PlainOverlay, 1));
    }
    Timing frame = Summarise(frameMs), overlay = Summarise(overlayMs), gameOverlay = Summarise(gameOverlayMs);
    Timing plainOverlay = Summarise(plainOverlayMs), bareFrame = Summarise(bareFrameMs);
    Timing stackedOverlay = Summarise(stackedOverlayMs), oneLine = Summarise(oneLineMs);
    Timing gameIssue = Summarise(gameIssueMs), plainIssue = Summarise(plainIssueMs);
    std::printf("\nplay frame (RenderFrame), median   %8.2f ms\n", frame.median);
    std::printf("overlay-sized 2D draws (100 texts, 20 lines), median %8.2f ms = %.3f of the frame (goal: under 0.1)\n",
                overlay.median, overlay.median / frame.median);
    std::printf("the game's debug overlay (%zu-point CPU graph), median %8.2f ms = %.3f of the frame (goal: under 0.1)\n",
                g_cpuHistory.size(), gameOverlay.median, gameOverlay.median / frame.median);
    std::printf("the same overlay, one 2D call per primitive, median %8.2f ms = %.3f of the frame\n",
                plainOverlay.median, plainOverlay.median / frame.median);
    std::printf("a scene of one 2-pixel line, until drawn, median %8.2f ms (the wait any scene with a draw pays)\n",
                oneLine.median);
    std::printf("the game's debug overlay, 10 in one scene, per overlay %8.2f ms = %.3f of the frame\n",
                stackedOverlay.median, stackedOverlay.median / frame.median);
    std::printf("issuing the overlay's calls on the game's thread, median: %.3f ms, in its plain form %.3f ms\n",
                gameIssue.median, plainIssue.median);
    std::printf("play frame without the overlay, median %8.2f ms: the overlay adds %.3f of the frame\n",
                bareFrame.median, (frame.median - bareFrame.median) / frame.median);
    wineFont->Release();
    wineLine->Release();
    return 0;
}
