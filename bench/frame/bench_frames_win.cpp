// Frame-time benchmark of a played session: the game as Kestrane.exe runs it (WinMain's start-up,
// the same message loop, shutdown), with a stopwatch read before each frame's input and after its
// Present, and nothing added inside the frame. tools/bench-frames.sh lays it out as Kestrane.exe,
// plays it with a scripted player and turns what it prints into the per-step table. It prints
// and asserts nothing.
// stdout:
//   "s FRAME phase menu loot view console lid chest player money x z yaw zoom"
//       what the screen shows, printed (and flushed) at once whenever one of the modes, the
//       lid's motion or an item count changes, and every kHeartbeatFrames frames with the place
//       and camera: the scripted player waits on these lines instead of on screenshots.
//   "f UNIX_US MESSAGES_US" for every presented frame, at exit: when its Present had returned, on
//       the host's clock, to be matched with the script's own time marks; and how much of the
//       time since the frame before went to taking and dispatching window messages (Wine reads
//       the X server's input events in there) rather than to polling the devices and drawing.
// KESTRANE_PLANT_STALL_MS=N sleeps N ms in the frame after the one that first opened the chest
// view, before its input and drawing: a planted first-use stall, to show that the table finds one.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "audio/audio_engine.h"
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
#include "world/chest.h"

namespace {

const int kHeartbeatFrames = 30;
const unsigned long long kUnixEpoch = 116444736000000000ULL;   // 1970 in FILETIME's 100 ns

struct FrameTimes {
    long long presentedUs;   // when the frame's Present had returned
    long long messagesUs;    // of the time since the frame before, what the message queue took
};
std::vector<FrameTimes> s_frames;   // reserved before the first frame: no growth in play
long long s_turnStartUs = 0;   // when the loop went back to its queue, this program's printing done
long long s_messagesUs = 0;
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

// Once the queue is drained: the messages' share of this turn. A planted stall comes after it,
// as part of the frame's own work.
void BeforeFrame() {
    s_messagesUs = UnixMicroseconds() - s_turnStartUs;
    PlantStall();
}

// After each frame: the stopwatch first, so that what follows lands in the next frame's time.
void AfterFrame() {
    if (s_frame > 0) s_frames.push_back({UnixMicroseconds(), s_messagesUs});   // the first is not presented
    ++s_frame;
    char modes[sizeof s_lastModes];
    FormatModes(modes, sizeof modes);
    if (strcmp(modes, s_lastModes) != 0 || s_frame % kHeartbeatFrames == 0) {
        PrintState(modes);
        memcpy(s_lastModes, modes, sizeof modes);
    }
    s_turnStartUs = UnixMicroseconds();
}

}  // namespace

int main() {
    if (const char* stall = getenv("KESTRANE_PLANT_STALL_MS")) s_plantedStallMs = atoi(stall);
    s_frames.reserve(1 << 21);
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

    s_turnStartUs = UnixMicroseconds();
    int exitCode = RunMessageLoop(BeforeFrame, AfterFrame);

    ReleaseGraphics();
    ReleaseInput();
    for (const FrameTimes& f : s_frames) printf("f %lld %lld\n", f.presentedUs, f.messagesUs);
    fflush(stdout);
    return exitCode;
}
