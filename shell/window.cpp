// Registration and creation of the main window. Used by WinMain and the Windows window tests.
#include "shell/window.h"

#include "common/settings.h"
#include "shell/resource_ids.h"

const char kWindowClassName[] = "WindowClass";
const char kWindowTitle[] = "Kestrane";
const char kStartupFailureTitle[] = "Kestrane cannot start";

// No caption and no border, also in windowed mode; the system menu keeps Alt+F4 working.
static const DWORD kWindowStyle = WS_POPUP | WS_VISIBLE | WS_SYSMENU;

HWND g_hWnd = nullptr;

// Not LR_SHARED: LoadImage's shared cache hands out the first size loaded for every later size.
// The class lives as long as the game, and so do the two icons.
static HICON LoadGameIcon(HINSTANCE instance, int widthMetric, int heightMetric) {
    return static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(KESTRANE_ICON), IMAGE_ICON,
                                         GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric), 0));
}

static void RegisterWindowClass(HINSTANCE instance) {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WndProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // The exe's icon at the two sizes the system draws: Alt+Tab and the taskbar take the large
    // one, the title bar the small one. Each is picked from the icon's images, not shrunk. A
    // module without the icon (a test that carries no resources) gets null, the system's default.
    windowClass.hIcon = LoadGameIcon(instance, SM_CXICON, SM_CYICON);
    windowClass.hIconSm = LoadGameIcon(instance, SM_CXSMICON, SM_CYSMICON);
    // Brush value 5 is COLOR_WINDOW itself, not COLOR_WINDOW + 1: the platform reads a small
    // brush value as a system colour index plus one, so the background takes the colour of index
    // 4, COLOR_MENU. It shows only until the first frame covers the window.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW));
    windowClass.lpszClassName = kWindowClassName;
    // A failed registration shows up as a failed creation just below.
    RegisterClassExA(&windowClass);
}

bool CreateMainWindow(HINSTANCE instance, int showCommand) {
    RegisterWindowClass(instance);
    g_hWnd = CreateWindowExA(0, kWindowClassName, kWindowTitle, kWindowStyle, 0, 0, g_screenWidth,
                             g_screenHeight, nullptr, nullptr, instance, nullptr);
    if (!g_hWnd) return false;
    ShowWindow(g_hWnd, showCommand);
    return true;
}
