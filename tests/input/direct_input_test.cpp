// The DirectInput keyboard and mouse on a real window under Wine: keys and mouse input sent
// through the system's input queue (SendInput) and read back by PollInput, the mouse-mode switch
// behind SetMouseFree as the player sees it (cursor hidden and confined, or shown and free), the
// cleared state after a failed read, and what ReleaseInput leaves behind. Needs an X display.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "input/direct_input.h"
#include "input/input_state.h"
#include "input/mouse_mode.h"

namespace {

bool HaveDisplay() {
    const char* display = getenv("DISPLAY");
    return display && *display;
}

void PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Input reaches DirectInput a moment after it is sent: polls, as the game's idle turn does,
// until the condition holds or two seconds have passed.
bool PollUntil(const std::function<bool()>& condition) {
    for (int tries = 0; tries < 100; ++tries) {
        PumpMessages();
        PollInput();
        if (condition()) return true;
        Sleep(20);
    }
    return false;
}

void SendKey(WORD scanCode, bool up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wScan = scanCode;
    input.ki.dwFlags = KEYEVENTF_SCANCODE | (up ? KEYEVENTF_KEYUP : 0);
    SendInput(1, &input, sizeof input);
}

void SendMouse(DWORD flags, LONG dx = 0, LONG dy = 0, DWORD data = 0) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = dx;
    input.mi.dy = dy;
    input.mi.mouseData = data;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}

bool CursorShowing() {
    CURSORINFO info = {};
    info.cbSize = sizeof info;
    GetCursorInfo(&info);
    return (info.flags & CURSOR_SHOWING) != 0;
}

// The cursor is confined to a window when its clip rectangle is smaller than the screen.
bool CursorConfined() {
    RECT clip;
    GetClipCursor(&clip);
    return clip.left > 0 || clip.top > 0 || clip.right < GetSystemMetrics(SM_CXSCREEN) ||
           clip.bottom < GetSystemMetrics(SM_CYSCREEN);
}

int KeysDown() {
    int count = 0;
    for (std::uint8_t entry : g_keyState) count += (entry & 0x80) ? 1 : 0;
    return count;
}

const WORD kTestKeys[] = {kKeyW, kKeyA, kKeyS, kKeyD, kKeyLShift};

HWND MakeWindow(const char* title) {
    return CreateWindowExA(0, "STATIC", title, WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
}

void BringToFront(HWND window) {
    SetForegroundWindow(window);
    for (int tries = 0; tries < 100 && GetForegroundWindow() != window; ++tries) {
        PumpMessages();
        Sleep(20);
    }
    PumpMessages();
}

class Devices : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "no X display (DISPLAY is unset): see tools/harness";
        m_window = MakeWindow("Kestrane");
        ASSERT_NE(m_window, nullptr);
        BringToFront(m_window);
        ASSERT_EQ(GetForegroundWindow(), m_window);
        InitInput(GetModuleHandleA(nullptr), m_window);
        ASSERT_NE(g_directInput, nullptr);
        ASSERT_NE(g_keyboard, nullptr);
        ASSERT_NE(g_mouse, nullptr);
    }
    void TearDown() override {
        for (WORD key : kTestKeys) SendKey(key, true);
        SendMouse(MOUSEEVENTF_RIGHTUP);
        ReleaseInput();
        if (m_other) DestroyWindow(m_other);
        if (m_window) DestroyWindow(m_window);
        PumpMessages();
    }
    // Reads until no earlier motion is left in the mouse's buffer.
    void SettleMouse() {
        for (int i = 0; i < 5; ++i) {
            PumpMessages();
            PollInput();
            Sleep(20);
        }
    }

    HWND m_window = nullptr;
    HWND m_other = nullptr;
};

TEST_F(Devices, StartCapturedButUnacquiredUntilTheFirstPoll) {
    // Not acquired yet: the device refuses to be read and the cursor is still the system's.
    std::uint8_t keys[256];
    EXPECT_EQ(g_keyboard->GetDeviceState(sizeof keys, keys), DIERR_NOTACQUIRED);
    EXPECT_TRUE(CursorShowing());
    PollInput();
    // The data formats are the 256-byte keyboard and the 16-byte mouse records.
    EXPECT_EQ(g_keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
    DIMOUSESTATE mouse;
    EXPECT_EQ(g_mouse->GetDeviceState(sizeof mouse, &mouse), DI_OK);
    // The first poll acquired the mouse exclusively: the cursor is hidden and held in the window.
    EXPECT_FALSE(CursorShowing());
    EXPECT_TRUE(CursorConfined());
}

TEST_F(Devices, HeldKeysReadByTheirKeyCodes) {
    PollInput();   // devices see only what happens once they are acquired
    for (WORD key : kTestKeys) {
        SCOPED_TRACE(key);
        SendKey(key, false);
        EXPECT_TRUE(PollUntil([key] { return IsKeyDown(key); }));
        EXPECT_EQ(KeysDown(), 1);
        SendKey(key, true);
        EXPECT_TRUE(PollUntil([key] { return !IsKeyDown(key); }));
        EXPECT_EQ(KeysDown(), 0);
    }
}

TEST_F(Devices, MouseMotionAndWheelAreRelativeToThePreviousRead) {
    SettleMouse();
    // Small steps: the system doubles motion past its acceleration threshold.
    SendMouse(MOUSEEVENTF_MOVE, 4, -3);
    ASSERT_TRUE(PollUntil([] { return g_mouseState.lX != 0 || g_mouseState.lY != 0; }));
    EXPECT_EQ(g_mouseState.lX, 4);
    EXPECT_EQ(g_mouseState.lY, -3);
    SendMouse(MOUSEEVENTF_WHEEL, 0, 0, static_cast<DWORD>(-WHEEL_DELTA));
    ASSERT_TRUE(PollUntil([] { return g_mouseState.lZ != 0; }));
    EXPECT_EQ(g_mouseState.lZ, -WHEEL_DELTA);
    EXPECT_EQ(g_mouseState.lX, 0);
    SendMouse(MOUSEEVENTF_RIGHTDOWN);
    EXPECT_TRUE(PollUntil([] { return (g_mouseState.rgbButtons[1] & 0x80) != 0; }));
    PollInput();
    EXPECT_EQ(g_mouseState.lZ, 0) << "the wheel motion was read once only";
}

TEST_F(Devices, SetMouseFreeSwitchesTheCursorAndReplacesTheDevice) {
    PollInput();
    struct Step {
        bool free;
        bool cursorShowing, cursorConfined;
    };
    const Step steps[] = {
        {true, true, false},    // console, menu or loot window opens
        {true, true, false},    // the same level again still makes a new device
        {false, false, true},   // back to looking around
        {false, false, true},
        {true, true, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.free ? "free" : "captured");
        IDirectInputDevice8A* replaced = g_mouse;
        replaced->AddRef();
        SetMouseFree(step.free);
        PumpMessages();
        EXPECT_NE(g_mouse, nullptr);
        EXPECT_NE(g_mouse, replaced);
        EXPECT_EQ(replaced->Release(), 0u) << "the replaced device is still held";
        EXPECT_EQ(CursorShowing(), step.cursorShowing);
        EXPECT_EQ(CursorConfined(), step.cursorConfined);
        // The new device is acquired and read like the first one.
        SettleMouse();
        SendMouse(MOUSEEVENTF_MOVE, 3, 2);
        EXPECT_TRUE(PollUntil([] { return g_mouseState.lX == 3 && g_mouseState.lY == 2; }));
    }
}

TEST_F(Devices, AFailedReadLeavesNoKeyDownAndNoMotion) {
    struct Case {
        const char* name;
        std::function<void()> breakReading;
    };
    const Case cases[] = {
        {"the window went to the background",
         [this] {
             if (!m_other) m_other = MakeWindow("other");
             BringToFront(m_other);
         }},
        {"the devices are gone", [] { ReleaseInput(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BringToFront(m_window);
        if (!g_directInput) InitInput(GetModuleHandleA(nullptr), m_window);
        PollInput();
        SendKey(kKeyW, false);
        ASSERT_TRUE(PollUntil([] { return IsKeyDown(kKeyW); }));
        c.breakReading();
        memset(&g_mouseState, 0x7F, sizeof g_mouseState);   // as if motion were pending
        PollInput();
        EXPECT_EQ(KeysDown(), 0);
        EXPECT_EQ(g_mouseState.lX, 0);
        EXPECT_EQ(g_mouseState.lY, 0);
        EXPECT_EQ(g_mouseState.lZ, 0);
        for (std::uint8_t button : g_mouseState.rgbButtons) EXPECT_EQ(button, 0);
        SendKey(kKeyW, true);
    }
}

TEST_F(Devices, ReleaseInputLeavesNothingAcquired) {
    PollInput();
    ASSERT_FALSE(CursorShowing());
    ReleaseInput();
    PumpMessages();
    EXPECT_EQ(g_directInput, nullptr);
    EXPECT_EQ(g_keyboard, nullptr);
    EXPECT_EQ(g_mouse, nullptr);
    EXPECT_TRUE(CursorShowing());
    EXPECT_FALSE(CursorConfined());
    // Nothing switches the mouse any more: no device comes back and the cursor stays free.
    SetMouseFree(false);
    PumpMessages();
    EXPECT_EQ(g_mouse, nullptr);
    EXPECT_TRUE(CursorShowing());
}

}  // namespace
