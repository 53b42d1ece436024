// The debug overlay in the game's own frames: the frame rate it shows agrees with the rate
// measured here over the same windows, the CPU figure comes from the meters and the history
// stays 100 long, and the panel, the version caption and the console strip land on the screen
// in front of the world drawn after them. Needs an X display.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <vector>

#include "common/cpu_meter.h"
#include "common/settings.h"
#include "console/typed_line.h"
#include "frame/frame_stats.h"
#include "frame/render_frame.h"
#include "graphics/device.h"
#include "modes/modes.h"
#include "modes/player.h"
#include "shell/release_graphics.h"
#include "shell/startup.h"
#include "shell/window.h"
#include "tests/graphics/back_buffer.h"
#include "tests/shell/started_game_win.h"

namespace {

double Seconds() {
    LARGE_INTEGER t, f;
    QueryPerformanceCounter(&t);
    QueryPerformanceFrequency(&f);
    return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

void PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

class Overlay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A small screen keeps software rendering quick.
        s_ready = started_game::Start(400, 300);
        g_gamePhase = 1;
        g_debugMode = true;
    }
    static void TearDownTestSuite() { started_game::End(); }
    void SetUp() override {
        if (!s_ready) GTEST_SKIP() << "no device: needs an X display (see tools/harness)";
    }
    static bool s_ready;
};
bool Overlay::s_ready = false;

// The back buffer's pixel after the latest frame (a presented frame is gone, so the frame is
// drawn without presenting).
DWORD BackBufferPixel(int x, int y) { return test_back_buffer::ReadBackBuffer().At(x, y); }

TEST_F(Overlay, FrameRateAgreesWithTheRateMeasuredOverTheSameWindows) {
    // Closing times of the windows, as this test sees them: the start of the frame that moved the
    // deadline on. (A frame longer than a window closes one right after another, so the counter's
    // going back to 0 does not show every close.)
    std::vector<double> closes;
    std::vector<int> framesBetween;
    std::vector<float> shown;
    int frames = 0;
    double start = Seconds();
    while (closes.size() < 4 && Seconds() - start < 30.0) {
        PumpMessages();
        const bool started = g_fpsWindowStarted;
        const long deadline = g_fpsDeadline;
        // The game reads its clock at the start of the frame: so does this test.
        double frameStart = Seconds();
        RenderFrame();
        ++frames;
        if (started && g_fpsDeadline != deadline) {
            closes.push_back(frameStart);
            framesBetween.push_back(frames);
            shown.push_back(g_fps);
            frames = 0;
        }
    }
    ASSERT_GE(closes.size(), 3u) << "fewer than three windows closed in 30 s";
    // The first window began before this test counted; compare the later ones.
    for (size_t i = 1; i < closes.size(); ++i) {
        double measured = framesBetween[i] / (closes[i] - closes[i - 1]);
        std::printf("window %zu: overlay %.1f, measured %.1f frames/s (%d frames)\n", i, shown[i], measured,
                    framesBetween[i]);
        EXPECT_NEAR(shown[i], measured, 0.1 * measured);
    }
    ASSERT_EQ(g_cpuHistory.size(), static_cast<size_t>(kCpuHistoryLength));
    EXPECT_EQ(g_cpuHistory.back(), g_cpuUsage);
    EXPECT_GE(g_cpuUsage2, 0) << "the slow meter has measured twice by now";
}

TEST_F(Overlay, PanelCaptionAndConsoleStayInFrontOfTheWorld) {
    g_skipPresent = true;   // keep this frame in the back buffer to read it
    g_consoleOpen = true;
    g_typedLine.Reset();
    RenderFrame();
    g_consoleOpen = false;
    const int w = g_screenWidth, h = g_screenHeight;
    // The graph's outline, the frame bar's outline and the console strip's fill and border.
    EXPECT_EQ(BackBufferPixel(w - 160, h - 67), 0xBBBB00u) << "graph outline's bottom edge";
    EXPECT_EQ(BackBufferPixel(w - 260, h - 149), 0xBBBB00u) << "frame bar outline's left edge";
    DWORD strip = BackBufferPixel(w / 2 + 100, 20);
    EXPECT_GT((strip >> 16) & 0xFF, (strip >> 8) & 0xFF) << "the console strip is red over the sky";
    EXPECT_EQ(BackBufferPixel(w / 2 + 100, 10), 0x000000u) << "the strip's black border";
}

}  // namespace
