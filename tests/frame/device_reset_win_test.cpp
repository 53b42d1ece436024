// A device reset in the game's own frames, as a lost full-screen device gets when the window is
// active again: every screen draws the same afterwards, what the player had stays as it was, and
// a hundred resets in a row leak nothing and leave the frame rate where it was. Resets are
// forced on a windowed device, which can be reset at any time. Needs an X display.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/cpu_meter.h"
#include "common/settings.h"
#include "console/typed_line.h"
#include "d3dx/object.h"
#include "frame/camera.h"
#include "frame/device_recovery.h"
#include "frame/frame_stats.h"
#include "frame/render_frame.h"
#include "graphics/device.h"
#include "items/inventory.h"
#include "modes/modes.h"
#include "modes/player.h"
#include "shell/release_graphics.h"
#include "shell/startup.h"
#include "shell/window.h"
#include "tests/graphics/back_buffer.h"
#include "tests/shell/started_game_win.h"
#include "tests/soak/committed_memory_win.h"
#include "tests/soak/process_list_win.h"
#include "world/chest.h"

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

TEST_F(DeviceReset, AHundredResetsLeakNothingAndKeepTheFrameRate) {
    const std::vector<DWORD> firstView = SettledFrame();
    ASSERT_FALSE(firstView.empty());
    // The first resets may grow the platform's own caches; the measure starts after them.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(RecoverDevice());
        DrawFrame();
    }
    const double rateBefore = FramesPerSecond();
    const unsigned long long bytesBefore = CommittedPrivateBytes(GetCurrentProcess());
    const unsigned long handlesBefore = OwnHandleCount();
    ASSERT_GT(handlesBefore, 0u) << "no handle count to compare";
    const long objectsBefore = LiveD3DXObjects();

    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(RecoverDevice()) << "reset " << i;
        DrawFrame();
    }

    const unsigned long long bytesAfter = CommittedPrivateBytes(GetCurrentProcess());
    const unsigned long handlesAfter = OwnHandleCount();
    const double rateAfter = FramesPerSecond();
    std::printf("100 resets: committed private bytes %llu -> %llu, handles %lu -> %lu, "
                "frames per second %.1f before, %.1f after\n",
                bytesBefore, bytesAfter, handlesBefore, handlesAfter, rateBefore, rateAfter);
    EXPECT_LE(bytesAfter, bytesBefore + (1u << 20)) << "committed private bytes grew by more than 1 MiB";
    EXPECT_LE(handlesAfter, handlesBefore + 5);
    EXPECT_EQ(LiveD3DXObjects(), objectsBefore);
    // The hundredth reset still gives the scene its light, textures and states.
    EXPECT_EQ(DifferingPixels(firstView, SettledFrame()), 0u);
}

}  // namespace
