// Frame-time benchmark of a played session: the game as Kestrane.exe runs it (WinMain's start-up,
// the same message loop, shutdown), with a stopwatch read after every frame and nothing else
// added to the frame. tools/bench-frames.sh lays it out as Kestrane.exe, plays it with a scripted
// player and turns what it prints into the per-step table. It prints and asserts nothing.
// stdout:
//   "s FRAME phase menu loot view console lid chest player money x z yaw zoom"
//       what the screen shows, printed (and flushed) at once whenever one of the modes, the
//       lid's motion or an item count changes, and every kHeartbeatFrames frames with the place
//       and camera: the scripted player waits on these lines instead of on screenshots.
//   "f UNIX_US" for every presented frame, at exit: when its Present had returned, on the
//       host's clock, to be matched with the script's own time marks.
// KESTRANE_PLANT_STALL_MS=N sleeps N ms in the frame where the chest view first opens: a planted
// first-use stall, to show that the table finds one.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "audio/audio_engine.h"
#include "common/settings.h"
#include "console/typed_line.h"
#include "frame/camera.h"
#include "input/direct_input.h"
#include "items/inventory.h"
#include "modes/modes.h"
#include "modes/player.h"
#include "shell/message_loop.h"
#include "shell/release_graphics.h"
#include "shell/settings_load.h"
#include "shell/startup.h"
#include "shell/window.h"
#include "text2d/game_fonts.h"
#include "world/world_object.h"

namespace {

const int kHeartbeatFrames = 30;
const unsigned long long kUnixEpoch = 116444736000000000ULL;   // 1970 in FILETIME's 100 ns

std::vector<long long> s_presentedUs;   // reserved before the first frame: no growth in play
int s_frame = 0;
char s_lastModes[96] = "";
int s_plantedStallMs = 0;
bool s_chestSeen = false;

long long UnixMicroseconds() {
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    unsigned long long t = (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return static_cast<long long>((t - kUnixEpoch) / 10);
}

int Occupied(const Inventory* inventory) { return inventory ? inventory->occupied : -1; }

void FormatModes(char* text, size_t size) {
    snprintf(text, size, "%d %d %d %d %d %d %d %d %d", g_gamePhase, g_menuOpen, g_lootOpen, g_lootView,
             g_consoleOpen, g_chest ? static_cast<int>(g_chest->Mode) : -1,
             Occupied(g_chest ? g_chest->Container : nullptr), g_playerInventory.occupied, g_money);
}

void PrintState(const char* modes) {
    printf("s %d %s %.2f %.2f %.0f %.2f\n", s_frame, modes, g_playerX, g_playerZ,
           g_cameraYaw * 57.29578f, g_cameraZoom);
    fflush(stdout);
}

void PlantStall() {
    if (s_plantedStallMs <= 0 || s_chestSeen) return;
    if (g_lootOpen && g_lootView == kChestView) {
        s_chestSeen = true;
        Sleep(static_cast<DWORD>(s_plantedStallMs));
    }
}

// After each frame: the stopwatch first, so that what follows lands in the next frame's time.
void AfterFrame() {
    if (s_frame > 0) s_presentedUs.push_back(UnixMicroseconds());   // the first frame is not presented
    ++s_frame;
    PlantStall();
    char modes[sizeof s_lastModes];
    FormatModes(modes, sizeof modes);
    if (strcmp(modes, s_lastModes) != 0 || s_frame % kHeartbeatFrames == 0) {
        PrintState(modes);
        memcpy(s_lastModes, modes, sizeof modes);
    }
}

}  // namespace

int main() {
    if (const char* stall = getenv("KESTRANE_PLANT_STALL_MS")) s_plantedStallMs = atoi(stall);
    s_presentedUs.reserve(1 << 21);
    HINSTANCE instance = GetModuleHandleA(nullptr);

    // WinMain's start-up, without the log (the settings may ask for one; it adds nothing here).
    LoadSettings();
    if (!CreateMainWindow(instance, SW_SHOWNORMAL)) {
        printf("no window (is DISPLAY set?)\n");
        return 1;
    }
    if (!InitDirect3D(g_hWnd)) {
        printf("no Direct3D device\n");
        return 1;
    }
    InitInput(instance, g_hWnd);
    LoadFonts();
    LoadSounds();
    printf("started %lld\n", UnixMicroseconds());
    fflush(stdout);

    int exitCode = RunMessageLoop(AfterFrame);

    ReleaseGraphics();
    ReleaseInput();
    for (long long t : s_presentedUs) printf("f %lld\n", t);
    fflush(stdout);
    return exitCode;
}
