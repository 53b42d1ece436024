// The walk from the start to the chest, in the game's own window with its device, assets and
// DirectInput devices: keys go in through the system's input queue (SendInput) and every turn is
// the main loop's own (messages, PollInput, RenderFrame), so the route is counted in frames, not
// seconds, and does not depend on how fast this machine draws. Checks that F out of reach does
// nothing, that W+D from the start brings the chest into reach on the ground, that F there opens
// the chest view (its flags, the chest's container and animation mode, the cursor shown and
// free), that walking stops while it is open, and that Escape closes it and captures the mouse
// again. Needs an X display.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "common/settings.h"
#include "frame/camera.h"
#include "frame/chest.h"
#include "frame/ground_height.h"
#include "frame/render_frame.h"
#include "graphics/device.h"
#include "input/direct_input.h"
#include "input/input_state.h"
#include "modes/modes.h"
#include "modes/player.h"
#include "shell/release_graphics.h"
#include "shell/startup.h"
#include "shell/window.h"
#include "world/meshes.h"
#include "world/chest.h"

namespace {

const WORD kScanF = 0x21;
const WORD kScanEscape = 0x01;

bool HaveDisplay() {
    const char* display = getenv("DISPLAY");
    return display && *display;
}

// The message loop's drain step: key-downs reach the window procedure and GetKeyState.
void PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// One pass of the main loop.
void GameTurn() {
    PumpMessages();
    PollInput();
    RenderFrame();
}

// Runs turns until the condition holds; false when it still fails after `limit` turns.
bool TurnsUntil(int limit, const std::function<bool()>& condition) {
    for (int i = 0; i < limit; ++i) {
        GameTurn();
        if (condition()) return true;
    }
    return false;
}

// A key as the keyboard sends it: its virtual key for GetKeyState and the window procedure, its
// scan code for DirectInput.
void SendKey(WORD virtualKey, WORD scanCode, bool up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = scanCode;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof input);
}

bool CursorShowing() {
    CURSORINFO info = {};
    info.cbSize = sizeof info;
    GetCursorInfo(&info);
    return (info.flags & CURSOR_SHOWING) != 0;
}

bool CursorConfined() {
    RECT clip;
    GetClipCursor(&clip);
    return clip.left > 0 || clip.top > 0 || clip.right < GetSystemMetrics(SM_CXSCREEN) ||
           clip.bottom < GetSystemMetrics(SM_CYSCREEN);
}

// Height of the eye above the terrain straight below it.
float EyeAboveGround() {
    D3DXVECTOR3 origin(g_playerX, g_playerY, g_playerZ), down(0.0f, -1.0f, 0.0f);
    return g_playerY - GroundHeightBelow(origin, down, g_mapMesh, g_mapWorldMatrix);
}

float DistanceToChest() {
    float dx = g_chest->PositionX() - g_playerX;
    float dy = g_chest->PositionY() - (g_playerY - 7.0f);
    float dz = g_chest->PositionZ() - g_playerZ;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

class ChestRoute : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "no X display (DISPLAY is unset): see tools/harness";
        // The game reads its assets relative to the working folder.
        ASSERT_TRUE(SetCurrentDirectoryA(KESTRANE_SOURCE_DIR "/assets"));
        g_screenWidth = 1280;
        g_screenHeight = 800;
        g_fullscreen = false;
        ASSERT_TRUE(CreateMainWindow(GetModuleHandleA(nullptr), SW_SHOWNORMAL));
        ASSERT_TRUE(InitDirect3D(g_hWnd));
        InitInput(GetModuleHandleA(nullptr), g_hWnd);
        SetForegroundWindow(g_hWnd);
        for (int tries = 0; tries < 100 && GetForegroundWindow() != g_hWnd; ++tries) {
            PumpMessages();
            Sleep(20);
        }
        ASSERT_EQ(GetForegroundWindow(), g_hWnd);
        ASSERT_NE(g_chest, nullptr);
        ASSERT_NE(g_chest->Container, nullptr);
    }
    void TearDown() override {
        SendKey('W', kKeyW, true);
        SendKey('D', kKeyD, true);
        SendKey('F', kScanF, true);
        PumpMessages();
        // Ends as the game does: with the device, its GL context and the sound engine's thread
        // still alive at exit, Wine's process teardown now and then crashed after the test had
        // passed.
        ReleaseGraphics();
        ReleaseInput();
        DestroyWindow(g_hWnd);
        PumpMessages();
    }
};

TEST_F(ChestRoute, WalkFromTheStartAndOpenTheChestWithF) {
    // The play phase starts at once: the title screen is not part of this route.
    g_gamePhase = 1;
    // Let the player settle on the ground; the first turns also acquire the devices, which waits
    // for the window system to activate the window: on a busy machine that takes many turns, and
    // keys sent before it reach no device. The mouse is captured once it has happened.
    TurnsUntil(30, [] { return false; });
    ASSERT_NEAR(EyeAboveGround(), 10.0f, 0.01f);
    EXPECT_TRUE(TurnsUntil(1000, [] { return !CursorShowing() && CursorConfined(); }));

    // The start is out of the chest's reach: the caption is hidden and F does nothing.
    ASSERT_GT(DistanceToChest(), 4.5f);
    SendKey('F', kScanF, false);
    TurnsUntil(10, [] { return false; });
    SendKey('F', kScanF, true);
    TurnsUntil(5, [] { return false; });
    EXPECT_FALSE(g_chestPromptShown);
    EXPECT_FALSE(g_lootOpen);
    EXPECT_FALSE(g_chest->Container->open);
    EXPECT_FALSE(CursorShowing());

    // From the start the chest lies ahead and to the right: W+D until its caption shows, on the
    // ground all the way.
    SendKey('W', kKeyW, false);
    SendKey('D', kKeyD, false);
    bool offTheGround = false;
    bool reached = TurnsUntil(400, [&] {
        if (std::fabs(EyeAboveGround() - 10.0f) > 0.01f) offTheGround = true;
        return g_chestPromptShown;
    });
    SendKey('W', kKeyW, true);
    SendKey('D', kKeyD, true);
    ASSERT_TRUE(reached) << "still " << DistanceToChest() << " from the chest";
    EXPECT_FALSE(offTheGround);
    EXPECT_LE(DistanceToChest(), 4.5f);
    EXPECT_EQ(g_currentChest, g_chest);

    // F in reach opens the chest view.
    TurnsUntil(5, [] { return false; });
    SendKey('F', kScanF, false);
    ASSERT_TRUE(TurnsUntil(100, [] { return g_lootOpen; }));
    SendKey('F', kScanF, true);
    // F let go as the keyboard device sees it: on a busy machine its key-up comes frames late, and
    // an F still held once Escape has closed the view would open it again.
    ASSERT_TRUE(TurnsUntil(100, [] { return !IsKeyDown(kScanF); }));
    EXPECT_EQ(g_lootView, 3);
    EXPECT_EQ(g_lootTabsShown, 0);
    EXPECT_FALSE(g_debugMode);
    EXPECT_TRUE(g_chest->Container->open);
    EXPECT_EQ(g_chest->Mode, PlayForwardOnce);
    EXPECT_TRUE(CursorShowing());
    EXPECT_FALSE(CursorConfined());

    // While the chest view is open the player cannot walk away.
    float x = g_playerX, z = g_playerZ;
    SendKey('W', kKeyW, false);
    TurnsUntil(30, [] { return false; });
    SendKey('W', kKeyW, true);
    TurnsUntil(5, [] { return false; });
    EXPECT_EQ(g_playerX, x);
    EXPECT_EQ(g_playerZ, z);

    // Escape closes it and captures the mouse again; walking works again.
    SendKey(VK_ESCAPE, kScanEscape, false);
    SendKey(VK_ESCAPE, kScanEscape, true);
    ASSERT_TRUE(TurnsUntil(100, [] { return !g_lootOpen; }));
    TurnsUntil(5, [] { return false; });
    EXPECT_EQ(g_lootTabsShown, 1);
    EXPECT_FALSE(g_menuOpen);
    EXPECT_FALSE(CursorShowing());
    EXPECT_TRUE(CursorConfined());
    SendKey('W', kKeyW, false);
    EXPECT_TRUE(TurnsUntil(100, [&] { return g_playerX != x || g_playerZ != z; }));
    SendKey('W', kKeyW, true);
}

}  // namespace
