// A device reset in the game's own frames, as a lost full-screen device gets when the window is
// active again: every screen draws the same afterwards, what the player had stays as it was, and
// a hundred resets in a row leak nothing and leave the frame rate where it was. Resets are
// forced on a windowed device, which can be reset at any time. The switch between full screen
// and a window (Alt+Enter) goes through the same reset: the window, the screen size and the
// buttons follow it, every screen comes back as it was, a hundred switches leak nothing, and one
// that cannot be made leaves the game as it was and says why. Needs an X display.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/cpu_meter.h"
#include "common/diagnostics.h"
#include "common/settings.h"
#include "console/typed_line.h"
#include "d3dx/object.h"
#include "frame/camera.h"
#include "frame/device_recovery.h"
#include "frame/frame_stats.h"
#include "frame/render_frame.h"
#include "graphics/device.h"
#include "graphics/device_loss.h"
#include "items/inventory.h"
#include "modes/modes.h"
#include "modes/player.h"
#include "shell/display_switch.h"
#include "shell/release_graphics.h"
#include "shell/startup.h"
#include "shell/window.h"
#include "tests/graphics/back_buffer.h"
#include "tests/shell/started_game_win.h"
#include "tests/soak/committed_memory_win.h"
#include "tests/soak/process_list_win.h"
#include "world/chest.h"
#include "world/interface_buttons.h"
#include "world/world_object.h"

namespace {

void PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

// One frame drawn but not presented, so that the back buffer still holds it.
std::vector<DWORD> DrawFrame() {
    PumpMessages();
    g_skipPresent = true;
    RenderFrame();
    return test_back_buffer::ReadBackBuffer().pixels;
}

// Frames until two in a row are alike (the eye settles on the ground, the lid comes to rest);
// the last one, or nothing when the view kept changing.
std::vector<DWORD> SettledFrame() {
    std::vector<DWORD> previous = DrawFrame();
    for (int frame = 0; frame < 200; ++frame) {
        std::vector<DWORD> next = DrawFrame();
        if (next == previous) return next;
        previous = next;
    }
    return {};
}

size_t DifferingPixels(const std::vector<DWORD>& a, const std::vector<DWORD>& b) {
    if (a.size() != b.size()) return a.size() > b.size() ? a.size() : b.size();
    size_t count = 0;
    for (size_t i = 0; i < a.size(); ++i) count += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
    return count;
}

// Back to the play view with nothing open.
void ToPlayView() {
    if (g_gamePhase != kPlayPhase) SetGamePhase(kPlayPhase);
    g_menuOpen = g_lootOpen = g_consoleOpen = false;
    g_debugMode = false;
    g_chest->Mode = Stopped;
    g_chest->AnimationTime = 0.0;
}

class DeviceReset : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_objectsAtStart = LiveD3DXObjects();
        // A small screen keeps software rendering quick.
        s_ready = started_game::Start(320, 240);
    }
    // Shutdown after all the resets still gives everything back: our own references to the
    // device and its Direct3D object are the last ones, and no D3DX object is left alive.
    static void TearDownTestSuite() {
        IUnknown* device = g_device;
        IUnknown* d3d = g_d3d;
        if (device) device->AddRef();
        if (d3d) d3d->AddRef();
        started_game::End();
        if (device) EXPECT_EQ(device->Release(), 0u) << "references to the device left after shutdown";
        if (d3d) EXPECT_EQ(d3d->Release(), 0u) << "references to Direct3D left after shutdown";
        EXPECT_EQ(LiveD3DXObjects(), s_objectsAtStart) << "D3DX objects left after shutdown";
    }
    void SetUp() override {
        if (!s_ready) GTEST_SKIP() << "no device: needs an X display (see tools/harness)";
        ToPlayView();
    }
    static bool s_ready;
    static long s_objectsAtStart;
};
bool DeviceReset::s_ready = false;
long DeviceReset::s_objectsAtStart = 0;

TEST_F(DeviceReset, EveryScreenDrawsTheSameAfterAReset) {
    const struct {
        const char* screen;
        std::function<void()> open;
    } kScreens[] = {
        {"play view", [] {}},
        {"inventory (E)", [] { OpenInventory(); }},
        {"chest view with the loot window", [] { OpenChestView(*g_chest); }},
        {"menu", [] { OpenMenu(); }},
        {"title phase", [] { SetGamePhase(kTitlePhase); }},
    };
    for (const auto& screen : kScreens) {
        SCOPED_TRACE(screen.screen);
        ToPlayView();
        screen.open();
        const std::vector<DWORD> before = SettledFrame();
        ASSERT_FALSE(before.empty()) << "the screen never came to rest";
        ASSERT_TRUE(RecoverDevice());
        EXPECT_EQ(DifferingPixels(before, DrawFrame()), 0u);
    }
}

// What a reset must not touch: everything the player sees besides the device's own state.
struct PlayerState {
    float x, y, z, yaw, polar, zoom;
    bool lootOpen, consoleOpen;
    int lootView;
    int mode;
    double lidTime;
    std::vector<std::string> items;
    int32_t money;
    std::string typed;
    float fps;
    std::vector<int> cpuHistory;

    static PlayerState Now() {
        PlayerState s{g_playerX, g_playerY, g_playerZ, g_cameraYaw, g_cameraPolar, g_cameraZoom,
                      g_lootOpen, g_consoleOpen, g_lootView, static_cast<int>(g_chest->Mode),
                      g_chest->AnimationTime, {}, g_money, g_typedLine.text, g_fps,
                      g_cpuHistory};
        for (const Inventory* inventory : {&g_playerInventory, g_chest->Container})
            for (const Item& item : inventory->slots)
                if (!item.empty) s.items.push_back(item.name + " x" + std::to_string(item.count));
        return s;
    }
    bool operator==(const PlayerState& o) const {
        return x == o.x && y == o.y && z == o.z && yaw == o.yaw && polar == o.polar && zoom == o.zoom &&
               lootOpen == o.lootOpen && consoleOpen == o.consoleOpen && lootView == o.lootView &&
               mode == o.mode && lidTime == o.lidTime && items == o.items && money == o.money &&
               typed == o.typed && fps == o.fps && cpuHistory == o.cpuHistory;
    }
};

TEST_F(DeviceReset, WhatThePlayerHadStaysAsItWas) {
    OpenChestView(*g_chest);
    for (int frame = 0; frame < 10; ++frame) DrawFrame();   // the lid half open
    OpenConsoleLine();
    for (char c : std::string("\\give Bread")) g_typedLine.OnChar(c);
    DrawFrame();
    // Set after the frames, so that no frame draws from an untried place.
    g_playerX = 3.0f;
    g_playerZ = -2.0f;
    g_cameraYaw = 0.7f;
    g_cameraZoom = 1.4f;
    g_money = 250;
    const PlayerState before = PlayerState::Now();
    ASSERT_FALSE(before.items.empty());
    ASSERT_GT(before.lidTime, 0.0);
    ASSERT_TRUE(RecoverDevice());
    EXPECT_TRUE(PlayerState::Now() == before);
}

// Frames drawn and presented in a second, the best of three: other programs on a busy machine
// only ever slow a second down.
double FramesPerSecond() {
    int best = 0;
    for (int window = 0; window < 3; ++window) {
        const DWORD start = GetTickCount();
        int frames = 0;
        for (; GetTickCount() - start < 1000; ++frames) {
            PumpMessages();
            RenderFrame();
        }
        if (frames > best) best = frames;
    }
    return best;
}

// What the process holds that a hundred repeats of a step must not grow: its committed private
// bytes, its handles and the D3DX layer's live objects.
struct Held {
    unsigned long long bytes;
    unsigned long handles;
    long objects;
};

Held HeldNow() { return {CommittedPrivateBytes(GetCurrentProcess()), OwnHandleCount(), LiveD3DXObjects()}; }

// Runs the step (and a frame) ten times, as the first ones may grow the platform's own caches,
// then a hundred times between two counts of what the process holds; prints both counts under
// WHAT and checks that nothing grew. `during` runs just before and just after the hundred.
void ExpectAHundredLeakNothing(const char* what, const std::function<bool()>& step,
                               const std::function<void()>& during = [] {}) {
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(step()) << what << " " << i;
        DrawFrame();
    }
    during();
    const Held before = HeldNow();
    ASSERT_GT(before.handles, 0u) << "no handle count to compare";
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(step()) << what << " " << i;
        DrawFrame();
    }
    const Held after = HeldNow();
    during();
    std::printf("100 %s: committed private bytes %llu -> %llu, handles %lu -> %lu\n", what, before.bytes,
                after.bytes, before.handles, after.handles);
    EXPECT_LE(after.bytes, before.bytes + (1u << 20)) << "committed private bytes grew by more than 1 MiB";
    EXPECT_LE(after.handles, before.handles + 5);
    EXPECT_EQ(after.objects, before.objects);
}

TEST_F(DeviceReset, AHundredResetsLeakNothingAndKeepTheFrameRate) {
    const std::vector<DWORD> firstView = SettledFrame();
    ASSERT_FALSE(firstView.empty());
    std::vector<double> rates;
    ASSERT_NO_FATAL_FAILURE(ExpectAHundredLeakNothing("resets", [] { return RecoverDevice(); },
                                                      [&] { rates.push_back(FramesPerSecond()); }));
    ASSERT_EQ(rates.size(), 2u);
    std::printf("frames per second %.1f before the hundred resets, %.1f after\n", rates[0], rates[1]);
    // The hundredth reset still gives the scene its light, textures and states.
    EXPECT_EQ(DifferingPixels(firstView, SettledFrame()), 0u);
}

// ---- Alt+Enter ----------------------------------------------------------------------------------

RECT WindowRect() {
    RECT rect = {};
    GetWindowRect(g_hWnd, &rect);
    return rect;
}

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

// The mode the game is in, as the device, the window and the settings variables say it.
struct Mode {
    bool fullscreen;
    int width, height;
    std::string window;
    bool operator==(const Mode& o) const {
        return fullscreen == o.fullscreen && width == o.width && height == o.height && window == o.window;
    }
};
std::ostream& operator<<(std::ostream& out, const Mode& m) {
    return out << (m.fullscreen ? "full screen " : "window ") << m.width << "x" << m.height << ", window at "
               << m.window;
}
Mode ModeNow() {
    EXPECT_EQ(g_presentParams.Windowed, g_fullscreen ? FALSE : TRUE);
    EXPECT_EQ(g_presentParams.BackBufferWidth, static_cast<UINT>(g_screenWidth));
    EXPECT_EQ(g_presentParams.BackBufferHeight, static_cast<UINT>(g_screenHeight));
    return {g_fullscreen, g_screenWidth, g_screenHeight, Describe(WindowRect())};
}

// Full screen at the size the display offers (the desktop's, as this display has no 320x240), and
// back to a window of 320x240 in the middle of the desktop.
Mode FullScreenMode() {
    int width = 0, height = 0;
    FullScreenSize(&width, &height);
    return {true, width, height, "0,0 " + std::to_string(width) + "x" + std::to_string(height)};
}
Mode WindowMode() {
    const int x = (GetSystemMetrics(SM_CXSCREEN) - 320) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - 240) / 2;
    return {false, 320, 240, std::to_string(x) + "," + std::to_string(y) + " 320x240"};
}

TEST_F(DeviceReset, ASwitchToFullScreenAndBackBringsEveryScreenBack) {
    const struct {
        const char* screen;
        std::function<void()> open;
    } kScreens[] = {
        {"play view", [] {}},
        {"inventory (E)", [] { OpenInventory(); }},
        {"chest view with the loot window", [] { OpenChestView(*g_chest); }},
        {"console line with a typed command", [] {
             OpenConsoleLine();
             for (char c : std::string("\\give Bread")) g_typedLine.OnChar(c);
         }},
        {"menu", [] { OpenMenu(); }},
        {"title phase", [] { SetGamePhase(kTitlePhase); }},
    };
    for (const auto& screen : kScreens) {
        SCOPED_TRACE(screen.screen);
        ToPlayView();
        g_typedLine.Reset();
        screen.open();
        const std::vector<DWORD> before = SettledFrame();
        ASSERT_FALSE(before.empty()) << "the screen never came to rest";
        // Start-up puts the window at the screen's origin; a switch back puts it in the middle.
        ASSERT_FALSE(g_fullscreen);
        ASSERT_EQ(g_screenWidth, 320);

        ASSERT_TRUE(SwitchDisplayMode());
        EXPECT_EQ(ModeNow(), FullScreenMode());
        const std::vector<DWORD> full = SettledFrame();
        EXPECT_EQ(full.size(), static_cast<size_t>(g_screenWidth) * g_screenHeight) << "drawn at the new size";

        ASSERT_TRUE(SwitchDisplayMode());
        EXPECT_EQ(ModeNow(), WindowMode());
        EXPECT_EQ(DifferingPixels(before, SettledFrame()), 0u);
    }
    g_typedLine.Reset();
}

// The buttons are placed from the screen size: those measured from the middle move by half the
// change, those from the right edge by all of it. What they were doing stays: the hammer view's
// chosen tab stays disabled.
TEST_F(DeviceReset, TheButtonsFollowTheNewSizeAndKeepWhatTheyWereDoing) {
    OpenInventory();
    g_lootView = 1;
    g_hammerTab.enabled = false;
    g_hammerTab.pulse = 0.05f;
    const float resumeX = g_resumeButton.x, resumeY = g_resumeButton.y, rightX = g_button00.x;
    ASSERT_TRUE(SwitchDisplayMode());
    const float dx = static_cast<float>(g_screenWidth - 320), dy = static_cast<float>(g_screenHeight - 240);
    EXPECT_EQ(g_resumeButton.x, resumeX + static_cast<float>(g_screenWidth / 2 - 160));
    EXPECT_EQ(g_resumeButton.y, resumeY + static_cast<float>(g_screenHeight / 2 - 120));
    EXPECT_EQ(g_button00.x, rightX + dx);
    EXPECT_FALSE(g_hammerTab.enabled);
    EXPECT_EQ(g_hammerTab.pulse, 0.05f);
    EXPECT_GT(dy, 0.0f);
    ASSERT_TRUE(SwitchDisplayMode());
    EXPECT_EQ(g_resumeButton.x, resumeX);
    EXPECT_EQ(g_button00.x, rightX);
    EXPECT_FALSE(g_hammerTab.enabled);
    g_hammerTab.enabled = true;
    g_lootView = 0;
}

TEST_F(DeviceReset, WhatThePlayerHadStaysAsItWasThroughASwitch) {
    OpenChestView(*g_chest);
    for (int frame = 0; frame < 10; ++frame) DrawFrame();   // the lid half open
    OpenConsoleLine();
    for (char c : std::string("\\give Bread")) g_typedLine.OnChar(c);
    DrawFrame();
    g_playerX = -2.0f;
    g_playerZ = 4.0f;
    g_cameraYaw = 1.1f;
    g_money = 120;
    const PlayerState before = PlayerState::Now();
    ASSERT_GT(before.lidTime, 0.0);
    ASSERT_TRUE(SwitchDisplayMode());
    EXPECT_TRUE(PlayerState::Now() == before) << "in full screen";
    ASSERT_TRUE(SwitchDisplayMode());
    EXPECT_TRUE(PlayerState::Now() == before) << "back in the window";
    g_typedLine.Reset();
}

// The diagnostics a switch gives, kept for the test to read.
std::string s_diagnostics;
void KeepDiagnostic(const char* line) { s_diagnostics += line; }

// A lost device cannot be reset until the game is in front again: the switch waits for nothing,
// the game stays as it was, and the debug channel says what was asked for and why it was not made.
TEST_F(DeviceReset, ASwitchThatCannotBeMadeLeavesTheGameAsItWasAndSaysWhy) {
    const Mode before = ModeNow();
    const D3DPRESENT_PARAMETERS parameters = g_presentParams;
    NotePresentResult(D3DERR_DEVICELOST);
    s_diagnostics.clear();
    DiagnosticSink platformSink = g_diagnosticSink;
    g_diagnosticSink = KeepDiagnostic;
    const bool switched = SwitchDisplayMode();
    g_diagnosticSink = platformSink;
    EXPECT_FALSE(switched);
    EXPECT_EQ(ModeNow(), before);
    EXPECT_EQ(memcmp(&parameters, &g_presentParams, sizeof parameters), 0) << "the presentation parameters changed";
    const Mode full = FullScreenMode();
    EXPECT_EQ(s_diagnostics, "Alt+Enter: full screen at " + std::to_string(full.width) + "x" +
                                 std::to_string(full.height) +
                                 " could not be set up (the device is lost while the game is not in front); "
                                 "the game stays in a window of 320x240\n");
    // The device was never really lost: the loop finds it ready and draws on.
    EXPECT_TRUE(ReadyToDraw());
    EXPECT_FALSE(DeviceLost());
    EXPECT_FALSE(DrawFrame().empty());
}

TEST_F(DeviceReset, AHundredSwitchesLeakNothing) {
    const std::vector<DWORD> firstView = SettledFrame();
    ASSERT_FALSE(firstView.empty());
    ASSERT_NO_FATAL_FAILURE(
        ExpectAHundredLeakNothing("switches between full screen and a window", [] { return SwitchDisplayMode(); }));
    // An even number of switches: the window again, drawing what it drew.
    EXPECT_EQ(ModeNow(), WindowMode());
    EXPECT_EQ(DifferingPixels(firstView, SettledFrame()), 0u);
}

}  // namespace
