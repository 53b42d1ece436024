// The main window as the platform sees it once CreateMainWindow has run: its class record, style,
// position, size and title, read back with Win32 calls; where PlaceMainWindow puts it for full
// screen and for a window; and the WM_QUIT that destroying it posts.
// Runs under Wine in the Windows build and needs an X display.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>

#include "common/settings.h"
#include "shell/window.h"
#include "tests/shell/main_window_win.h"

namespace {

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no X display (DISPLAY is unset): tools/test.sh starts one";
        g_screenWidth = 640;
        g_screenHeight = 400;
        ASSERT_TRUE(CreateMainWindow(GetModuleHandleA(nullptr), SW_SHOWNORMAL))
            << "error " << GetLastError();
    }
    void TearDown() override { main_window::Close(); }
};

TEST_F(MainWindow, ClassIsRegisteredAsDescribed) {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    ASSERT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), "WindowClass", &windowClass));
    // The class record is 48 bytes in the 32-bit game. The 64-bit build's pointers and handles
    // are 8 bytes, so its record is larger; that the class was found above shows the platform
    // accepted the size the game passed.
#ifndef _WIN64
    EXPECT_EQ(sizeof windowClass, 48u);
#endif
    EXPECT_EQ(windowClass.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
    EXPECT_EQ(windowClass.lpfnWndProc, &WndProc);
    EXPECT_EQ(windowClass.cbClsExtra, 0);
    EXPECT_EQ(windowClass.cbWndExtra, 0);
    // This program carries no icon resource, so the class has none; shell_resources_win_test,
    // which carries the game's, checks the icons the game's window shows.
    EXPECT_EQ(windowClass.hIcon, nullptr);
    EXPECT_EQ(windowClass.hCursor, LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(reinterpret_cast<INT_PTR>(windowClass.hbrBackground), 5);
    EXPECT_EQ(windowClass.lpszMenuName, nullptr);
}

TEST_F(MainWindow, IsABorderlessVisiblePopupAtTheOriginWithTheSettingsSize) {
    ASSERT_NE(g_hWnd, nullptr);
    // The platform adds WS_CLIPSIBLINGS to every top-level window, whatever was asked for.
    DWORD style = static_cast<DWORD>(GetWindowLongA(g_hWnd, GWL_STYLE));
    EXPECT_EQ(style & ~static_cast<DWORD>(WS_CLIPSIBLINGS), 0x90080000u);
    EXPECT_EQ(GetWindowLongA(g_hWnd, GWL_EXSTYLE), 0);
    RECT rect;
    ASSERT_TRUE(GetWindowRect(g_hWnd, &rect));
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 640);
    EXPECT_EQ(rect.bottom, 400);
    char text[64] = "";
    GetWindowTextA(g_hWnd, text, sizeof text);
    EXPECT_STREQ(text, "Kestrane");
    GetClassNameA(g_hWnd, text, sizeof text);
    EXPECT_STREQ(text, "WindowClass");
    EXPECT_TRUE(IsWindowVisible(g_hWnd));
    EXPECT_EQ(GetParent(g_hWnd), nullptr);
    EXPECT_EQ(GetMenu(g_hWnd), nullptr);
}

// Full screen covers the screen above other windows; a window of another size sits in the middle
// of the desktop like any other; and the window keeps the game's borderless style in both.
TEST_F(MainWindow, IsPlacedForFullScreenOrForAWindowInTheMiddle) {
    ASSERT_NE(g_hWnd, nullptr);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        const char* name;
        bool fullscreen;
        int width, height;
        RECT expected;
        bool topmost;
    } cases[] = {
        {"full screen", true, screenWidth, screenHeight, {0, 0, screenWidth, screenHeight}, true},
        {"a window", false, 320, 200,
         {(screenWidth - 320) / 2, (screenHeight - 200) / 2, (screenWidth + 320) / 2, (screenHeight + 200) / 2}, false},
        {"a window larger than the screen keeps its corner on it", false, screenWidth + 100, 200,
         {0, (screenHeight - 200) / 2, screenWidth + 100, (screenHeight + 200) / 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceMainWindow(c.fullscreen, c.width, c.height);
        RECT rect;
        ASSERT_TRUE(GetWindowRect(g_hWnd, &rect));
        EXPECT_EQ(rect.left, c.expected.left);
        EXPECT_EQ(rect.top, c.expected.top);
        EXPECT_EQ(rect.right, c.expected.right);
        EXPECT_EQ(rect.bottom, c.expected.bottom);
        const LONG extended = GetWindowLongA(g_hWnd, GWL_EXSTYLE);
        EXPECT_EQ((extended & WS_EX_TOPMOST) != 0, c.topmost);
        DWORD style = static_cast<DWORD>(GetWindowLongA(g_hWnd, GWL_STYLE));
        EXPECT_EQ(style & ~static_cast<DWORD>(WS_CLIPSIBLINGS), 0x90080000u);
    }
}

TEST_F(MainWindow, DestroyingItPostsQuitWithExitCodeZero) {
    ASSERT_NE(g_hWnd, nullptr);
    DestroyWindow(g_hWnd);
    g_hWnd = nullptr;
    MSG message = {};
    bool quit = false;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            quit = true;
            break;
        }
    }
    ASSERT_TRUE(quit);
    EXPECT_EQ(message.wParam, 0u);
}

}  // namespace
