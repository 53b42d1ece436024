// The debug overlay draws the same pixels as its plain form: the version caption and the panel
// drawn as one 2D call per primitive, in the order the panel is described (frame bar, outline,
// marks, figures, graph outline, 99 graph segments, CPU bar, CPU figure). However the game
// batches its draws, the screen must not change by one pixel. A table of statistics covers the
// window that has just closed, a bar past its outline with its colour wrapped, an empty, a full
// and a jagged graph, and a wide frame rate.
// With KESTRANE_OVERLAY_SHOTS=FOLDER it also writes, per case, the whole play frame drawn by
// RenderFrame with those statistics (FOLDER/overlay-N.ppm, at the start and at the chest), so that
// two builds can be compared pixel for pixel. Needs an X display.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "common/cpu_meter.h"
#include "common/settings.h"
#include "frame/debug_overlay.h"
#include "frame/frame_stats.h"
#include "frame/render_frame.h"
#include "graphics/device.h"
#include "modes/modes.h"
#include "modes/player.h"
#include "tests/frame/plain_overlay_win.h"
#include "tests/graphics/back_buffer.h"
#include "tests/shell/started_game_win.h"
#include "text2d/draw_2d.h"

namespace {

const D3DCOLOR kSky = 0xFF4D79FF;

struct Statistics {
    const char* what;
    int frames;        // g_frameCounter
    float fps;         // g_fps
    int history;       // 0: all zero, 1: all 100, 2: jagged, 3: a ramp
    int fast, slow;    // g_cpuUsage, g_cpuUsage2
};

const Statistics kCases[] = {
    {"a window has just closed", 0, 143.25f, 2, 37, 12},
    {"a few frames, a ramp", 37, 61.5f, 3, 50, 49},
    {"255 frames: the bar full and green", 255, 254.9f, 1, 100, 100},
    {"past the outline, the colour wrapped", 300, 1234.5678f, 2, 127, 3},
    {"an idle graph", 12, 0.0f, 0, 0, 0},
};

std::vector<int> History(int kind) {
    std::vector<int> h;
    for (int i = 0; i < kCpuHistoryLength; ++i) {
        int v = kind == 0 ? 0 : kind == 1 ? 100 : kind == 2 ? (i * 37) % 101 : i;
        h.push_back(v);
    }
    return h;
}

void Apply(const Statistics& s) {
    g_frameCounter = s.frames;
    g_fps = s.fps;
    g_cpuHistory = History(s.history);
    g_cpuUsage = static_cast<short>(s.fast);
    g_cpuUsage2 = static_cast<short>(s.slow);
}

// The caption and the panel, one call per primitive.
void PlainOverlay(const Statistics& s) {
    DrawText2D(g_versionText, kCourierFont, g_screenWidth - 150, g_screenHeight - 28, 0xFFFFC896, 0, 0, g_screenWidth,
               g_screenHeight);
    plain_overlay::Draw(s.frames, s.fps, History(s.history), s.fast, s.slow);
}

void GameOverlay(const Statistics& s) {
    Apply(s);
    DrawVersionCaption();
    DrawDebugOverlay();
}

test_back_buffer::Picture DrawnOnSky(void (*draw)(const Statistics&), const Statistics& s) {
    g_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kSky, 1.0f, 0);
    g_device->BeginScene();
    draw(s);
    g_device->EndScene();
    return test_back_buffer::ReadBackBuffer();
}

// P6 with the picture's rows top to bottom.
void WritePpm(const test_back_buffer::Picture& p, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6\n%u %u\n255\n", p.width, p.height);
    for (UINT y = 0; y < p.height; ++y) {
        for (UINT x = 0; x < p.width; ++x) {
            DWORD c = p.At(static_cast<int>(x), static_cast<int>(y));
            unsigned char rgb[3] = {static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                                    static_cast<unsigned char>(c)};
            std::fwrite(rgb, 1, 3, f);
        }
    }
    std::fclose(f);
}

// The whole frame for comparing two builds, at the start and at the chest (whose caption is
// another line and text of the same 2D calls).
void WritePlayFrames(const char* folder) {
    const float places[2][2] = {{g_playerX, g_playerZ}, {-4.8f, -3.2f}};
    int shot = 0;
    for (const auto& place : places) {
        g_playerX = place[0];
        g_playerZ = place[1];
        // The eye height finds the ground over a few frames.
        for (int i = 0; i < 30; ++i) {
            g_skipPresent = true;
            RenderFrame();
        }
        for (const Statistics& s : kCases) {
            Apply(s);
            // RenderFrame counts this frame itself, and no window closes before the deadline.
            g_frameCounter = s.frames - 1;
            g_fpsDeadline = static_cast<long>(std::clock() * 1000.0 / CLOCKS_PER_SEC) + 100000;
            g_skipPresent = true;
            RenderFrame();
            WritePpm(test_back_buffer::ReadBackBuffer(),
                     std::string(folder) + "/overlay-" + std::to_string(shot++) + ".ppm");
        }
    }
}

class OverlayPixels : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The screen size the shipped settings ask for: the panel sits at its bottom right.
        s_ready = started_game::Start(1280, 800);
        g_gamePhase = kPlayPhase;
        g_phaseChanged = false;
        g_debugMode = true;
    }
    static void TearDownTestSuite() { started_game::End(); }
    void SetUp() override {
        if (!s_ready) GTEST_SKIP() << "no device: needs an X display (see tools/harness)";
    }
    static bool s_ready;
};
bool OverlayPixels::s_ready = false;

TEST_F(OverlayPixels, TheGameDrawsWhatThePlainCallsDraw) {
    for (const Statistics& s : kCases) {
        SCOPED_TRACE(s.what);
        test_back_buffer::Picture plain = DrawnOnSky(PlainOverlay, s);
        test_back_buffer::Picture game = DrawnOnSky(GameOverlay, s);
        ASSERT_FALSE(plain.pixels.empty()) << "the back buffer could not be read";
        ASSERT_EQ(plain.width, game.width);
        ASSERT_EQ(plain.height, game.height);
        int drawn = 0, differing = 0, firstX = -1, firstY = -1;
        for (UINT y = 0; y < plain.height; ++y) {
            for (UINT x = 0; x < plain.width; ++x) {
                DWORD a = plain.At(static_cast<int>(x), static_cast<int>(y));
                DWORD b = game.At(static_cast<int>(x), static_cast<int>(y));
                if (a != (kSky & 0xFFFFFF)) ++drawn;
                if (a != b && differing++ == 0) firstX = static_cast<int>(x), firstY = static_cast<int>(y);
            }
        }
        // Both sides drawing nothing would agree as well.
        EXPECT_GT(drawn, 2000) << "the plain calls drew next to nothing";
        EXPECT_EQ(differing, 0) << "first difference at (" << firstX << ", " << firstY << "): plain 0x" << std::hex
                                << (firstX >= 0 ? plain.At(firstX, firstY) : 0) << ", game 0x"
                                << (firstX >= 0 ? game.At(firstX, firstY) : 0);
    }
    const char* folder = std::getenv("KESTRANE_OVERLAY_SHOTS");
    if (folder && *folder) WritePlayFrames(folder);
}

}  // namespace
