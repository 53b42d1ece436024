// Start-up benchmark: milliseconds from the creation of the process to the end of each start-up
// step and to the first presented frame (Present returned, then the device done drawing it), in
// one of two modes:
//   game     WinMain's own start-up (settings, window, device and everything InitDirect3D makes,
//            input, bitmap font, sounds), message-loop turns until a frame has been presented,
//            then WinMain's shutdown. Run it in a folder laid out like the shipped game.
//   minimal  the same platform objects made straight by the platform calls, nothing of the game:
//            a window of the game's size, a Direct3D 9 device with the game's present parameters,
//            the XAudio2 2.7 engine and its mastering voice, DirectInput 8 keyboard and mouse,
//            the three GDI fonts of the screen text, then one Clear + Present, then the release.
// The gap between the two is what the game's own start-up costs. The clock starts at the
// process's creation time (GetProcessTimes), so Wine's work before main counts too.
// Each event is one line "t MS NAME"; a line "created UNIX_MS" gives the creation time on the
// host's clock. It prints and asserts nothing; tools/bench-startup.sh runs both modes in turns
// and prints the table:
//   tools/wine-run.sh bench_startup_win.exe game|minimal [width height]
#include <windows.h>

#include <objbase.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "audio/audio_engine.h"
#include "common/log.h"
#include "common/settings.h"
#include "frame/render_frame.h"
#include "graphics/device.h"
#include "input/direct_input.h"
#include "shell/release_audit.h"
#include "shell/release_graphics.h"
#include "shell/settings_load.h"
#include "shell/startup.h"
#include "shell/window.h"
#include "text2d/game_fonts.h"

static ULONGLONG FileTimeValue(const FILETIME& time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

static ULONGLONG CreationTime() {
    FILETIME creation, exitTime, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &creation, &exitTime, &kernel, &user);
    return FileTimeValue(creation);
}

static ULONGLONG NowTime() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return FileTimeValue(now);
}

static const ULONGLONG s_created = CreationTime();

static double SinceCreation() { return static_cast<double>(NowTime() - s_created) / 10000.0; }

// Events are printed at the end, so that printing costs no step anything.
struct Event {
    double ms;
    std::string name;
};
static std::vector<Event> s_events;

static void Stamp(const char* name) { s_events.push_back({SinceCreation(), name}); }

static void PrintEvents() {
    // Milliseconds since 1970 on the host's clock: the script compares it with the moment it
    // started Wine, which shows what happens before the process exists.
    const ULONGLONG kUnixEpoch = 116444736000000000ULL;
    // In whole numbers: a double this large would keep only some 24 bits here, since the device
    // has left the 32-bit build's x87 unit at single precision.
    printf("created %llu\n", static_cast<unsigned long long>((s_created - kUnixEpoch) / 10000));
    for (const Event& e : s_events) printf("t %.1f %s\n", e.ms, e.name.c_str());
    fflush(stdout);
}

// --- game ---------------------------------------------------------------------------------------

// The sub-steps of InitDirect3D ("->create ...") show only as log lines, so the log's watcher
// stamps those; the top-level steps are stamped right after their calls.
static void StampSubStep(const char* text) {
    if (strncmp(text, "->", 2) == 0) Stamp((std::string("  ") + text).c_str());
}

// Present returns once the frame is queued: Wine's device thread may still be drawing it, and
// first draws there compile shaders. The frame counts as shown once an event issued after it
// has passed.
static void WaitUntilDrawn(IDirect3DDevice9* device) {
    IDirect3DQuery9* query = nullptr;
    if (FAILED(device->CreateQuery(D3DQUERYTYPE_EVENT, &query)) || !query) return;
    query->Issue(D3DISSUE_END);
    while (query->GetData(nullptr, 0, D3DGETDATA_FLUSH) == S_FALSE) Sleep(0);
    query->Release();
}

static int RunGame() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    LoadSettings();
    Stamp("settings");
    // The log file is left closed whatever the settings say: its lines come to the watcher.
    g_logLineWatcher = StampSubStep;

    if (!CreateMainWindow(instance, SW_SHOWNORMAL)) {
        printf("no window (is DISPLAY set?)\n");
        return 1;
    }
    LogLine("windows");
    Stamp("windows");
    if (!InitDirect3D(g_hWnd)) {
        printf("no Direct3D device\n");
        return 1;
    }
    LogLine("D3D");
    Stamp("D3D");
    InitInput(instance, g_hWnd);
    LogLine("DInput");
    Stamp("DInput");
    LoadFonts();
    LogLine("fonts");
    Stamp("fonts");
    LoadSounds();
    LogLine("sounds");
    Stamp("sounds");

    // RunMessageLoop's turns until one has presented: the very first frame is drawn unpresented.
    for (int turn = 0; turn < 10; ++turn) {
        bool presents = !g_skipPresent;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        PollInput();
        RenderFrame();
        if (presents) {
            Stamp("first frame presented");
            WaitUntilDrawn(g_device);
            Stamp("first frame drawn");
            break;
        }
        Stamp("first frame (not presented)");
    }

    BeginReleaseAudit();
    ReleaseGraphics();
    ReleaseInput();
    EndReleaseAudit();
    Stamp("shut down");
    return 0;
}

// --- minimal ------------------------------------------------------------------------------------

static LRESULT CALLBACK MinimalWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

struct GdiFont {
    const char* face;
    int height;
    int weight;
    DWORD quality;
    DWORD pitchAndFamily;
};

// The screen text's three faces with the game's sizes, weights, qualities and pitches.
static const GdiFont kGdiFonts[] = {
    {"Arial", 24, 400, 1, 0},
    {"Courier", 10, 400, 0, 1},
    {"Colibri", 20, 500, 0, 1},
};

static int RunMinimal(int width, int height) {
    HINSTANCE instance = GetModuleHandleA(nullptr);

    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MinimalWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = "MinimalWindowClass";
    RegisterClassExA(&windowClass);
    HWND window = CreateWindowExA(0, windowClass.lpszClassName, "Kestrane", WS_POPUP | WS_VISIBLE | WS_SYSMENU,
                                  0, 0, width, height, nullptr, nullptr, instance, nullptr);
    if (!window) {
        printf("no window (is DISPLAY set?)\n");
        return 1;
    }
    ShowWindow(window, SW_SHOWNORMAL);
    Stamp("window");

    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS present = {};
    present.BackBufferWidth = static_cast<UINT>(width);
    present.BackBufferHeight = static_cast<UINT>(height);
    present.BackBufferFormat = D3DFMT_X8R8G8B8;
    present.SwapEffect = D3DSWAPEFFECT_DISCARD;
    present.hDeviceWindow = window;
    present.Windowed = TRUE;
    present.EnableAutoDepthStencil = TRUE;
    present.AutoDepthStencilFormat = D3DFMT_D16;
    present.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    IDirect3DDevice9* device = nullptr;
    if (!d3d || FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                         D3DCREATE_SOFTWARE_VERTEXPROCESSING, &present, &device))) {
        printf("no Direct3D device\n");
        return 1;
    }
    Stamp("device");

    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // XAudio2Create is the COM creation and Initialize that the SDK's header gives any program.
    IXAudio2* engine = nullptr;
    if (FAILED(XAudio2Create(&engine, 0, XAUDIO2_DEFAULT_PROCESSOR))) engine = nullptr;
    Stamp("audio engine");
    IXAudio2MasteringVoice* master = nullptr;
    UINT32 audioDevices = 0;
    if (engine && SUCCEEDED(engine->GetDeviceCount(&audioDevices)) && audioDevices > 0)
        engine->CreateMasteringVoice(&master, XAUDIO2_DEFAULT_CHANNELS, XAUDIO2_DEFAULT_SAMPLERATE, 0, 0, nullptr);
    Stamp("mastering voice");

    IDirectInput8A* input = nullptr;
    IDirectInputDevice8A* keyboard = nullptr;
    IDirectInputDevice8A* mouse = nullptr;
    DirectInput8Create(instance, DIRECTINPUT_VERSION, IID_IDirectInput8A, reinterpret_cast<void**>(&input), nullptr);
    if (input && SUCCEEDED(input->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr))) {
        keyboard->SetDataFormat(&c_dfDIKeyboard);
        keyboard->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
    }
    if (input && SUCCEEDED(input->CreateDevice(GUID_SysMouse, &mouse, nullptr))) {
        mouse->SetDataFormat(&c_dfDIMouse);
        mouse->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
    }
    Stamp("input devices");

    HDC dcs[3] = {};
    HFONT fonts[3] = {};
    HGDIOBJ oldFonts[3] = {};
    for (int i = 0; i < 3; ++i) {
        const GdiFont& f = kGdiFonts[i];
        dcs[i] = CreateCompatibleDC(nullptr);
        fonts[i] = CreateFontA(f.height, 0, 0, 0, f.weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, f.quality, f.pitchAndFamily, f.face);
        if (dcs[i] && fonts[i]) oldFonts[i] = SelectObject(dcs[i], fonts[i]);
    }
    Stamp("GDI fonts");

    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF4D79FF, 1.0f, 0);
    device->Present(nullptr, nullptr, nullptr, nullptr);
    Stamp("first frame presented");
    WaitUntilDrawn(device);
    Stamp("first frame drawn");

    for (int i = 0; i < 3; ++i) {
        if (oldFonts[i]) SelectObject(dcs[i], oldFonts[i]);
        if (fonts[i]) DeleteObject(fonts[i]);
        if (dcs[i]) DeleteDC(dcs[i]);
    }
    if (keyboard) keyboard->Release();
    if (mouse) mouse->Release();
    if (input) input->Release();
    if (master) master->DestroyVoice();
    if (engine) engine->Release();
    device->Release();
    d3d->Release();
    DestroyWindow(window);
    Stamp("shut down");
    return 0;
}

int main(int argc, char** argv) {
    Stamp("main");
    int result = 2;
    if (argc > 1 && strcmp(argv[1], "game") == 0) {
        result = RunGame();
    } else if (argc > 1 && strcmp(argv[1], "minimal") == 0) {
        int width = argc > 3 ? atoi(argv[2]) : 1280;
        int height = argc > 3 ? atoi(argv[3]) : 800;
        result = RunMinimal(width > 0 ? width : 1280, height > 0 ? height : 800);
    } else {
        printf("usage: bench_startup_win game | minimal [width height]\n");
        return 2;
    }
    PrintEvents();
    return result;
}
