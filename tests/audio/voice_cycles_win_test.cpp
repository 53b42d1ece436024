// A thousand chest open and close cycles in one run: the chest sound played 2000 times at full
// speed on Wine's XAudio2, each play sweeping the voices that have played out, as the game does.
// Prints the process's handle count, private bytes and the engine's source voices before and
// after; they must come back to where they were, with no started voice left. The first thousand
// cycles warm the heaps and the engine's thread pool up; the second thousand are the ones
// measured. Needs an audio device: the test registration points ALSA at its null device.
#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>

#include "audio/audio_engine.h"

namespace {

struct ProcessFigures {
    DWORD handles = 0;
    SIZE_T privateBytes = 0;
    UINT32 sourceVoices = 0;   // the engine's own count: started and prepared
};

// Wine answers GetProcessHandleCount with 0, so the handles are counted one by one: every value
// the handle table could hand out (multiples of 4) that names an open handle. Handles are given
// the lowest free value, so a leak shows as more of them below the limit.
DWORD CountHandles() {
    DWORD count = 0, flags = 0;
    for (ULONG_PTR value = 4; value < 0x10000; value += 4)
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
    return count;
}

ProcessFigures Measure() {
    ProcessFigures figures;
    figures.handles = CountHandles();
    PROCESS_MEMORY_COUNTERS_EX memory = {};
    memory.cb = sizeof memory;
    K32GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
    // The commit charge: Windows reports it in both fields, Wine only in PagefileUsage.
    figures.privateBytes = std::max(memory.PrivateUsage, memory.PagefileUsage);
    XAUDIO2_PERFORMANCE_DATA performance = {};
    g_xaudio2->GetPerformanceData(&performance);
    figures.sourceVoices = performance.TotalSourceVoiceCount;
    return figures;
}

void Print(const char* when, const ProcessFigures& f) {
    std::printf("  %-22s handles %5lu   private bytes %10lu   source voices %4u   playing %4u\n", when,
                static_cast<unsigned long>(f.handles), static_cast<unsigned long>(f.privateBytes), f.sourceVoices,
                static_cast<unsigned>(PlayingVoiceCount()));
}

// 1000 cycles of opening and closing the chest, as fast as the calls go, then waiting for every
// voice to play out. Returns the most voices playing at once.
std::size_t ThousandCycles(const char* name) {
    std::size_t most = 0;
    DWORD started = GetTickCount();
    for (int cycle = 0; cycle < 1000; ++cycle) {
        PlaySound(g_chestOpenSound);   // F at the chest
        PlaySound(g_chestOpenSound);   // Escape closing it
        most = std::max(most, PlayingVoiceCount());
    }
    DWORD played = GetTickCount();
    // The sweep the next play would make, until nothing plays.
    for (int i = 0; i < 12000 && SweepFinishedVoices() > 0; ++i) Sleep(10);
    std::printf("  %s: 2000 plays in %lu ms, at most %u voices at once, all played out %lu ms later\n", name,
                static_cast<unsigned long>(played - started), static_cast<unsigned>(most),
                static_cast<unsigned long>(GetTickCount() - played));
    return most;
}

TEST(VoiceCycles, AThousandChestCyclesLeaveNothingBehind) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    ASSERT_EQ(S_OK, XAudio2Create(&g_xaudio2, 0, XAUDIO2_DEFAULT_PROCESSOR));
    CreateMasteringVoice();
    ASSERT_NE(nullptr, g_masteringVoice) << "no audio device: ALSA_CONFIG_PATH should name the null device";
    ASSERT_TRUE(SetCurrentDirectoryA(KESTRANE_SOURCE_DIR "/assets"));
    LoadSounds();
    ASSERT_NE(nullptr, g_chestOpenSound.voice);

    ProcessFigures loaded = Measure();
    Print("loaded", loaded);
    ThousandCycles("warm-up");
    ProcessFigures start = Measure();
    Print("start", start);
    ThousandCycles("measured");
    ProcessFigures end = Measure();
    Print("end", end);

    EXPECT_EQ(0u, PlayingVoiceCount());
    EXPECT_EQ(3u, end.sourceVoices);   // one prepared voice per effect, nothing else
    EXPECT_EQ(start.sourceVoices, end.sourceVoices);
    // A leaked voice holds buffers and, on Wine, handles: flat within a little allocator slack.
    EXPECT_LE(end.handles, start.handles + 2);
    EXPECT_LE(end.privateBytes, start.privateBytes + 1024 * 1024);

    ReleaseAudio();
    for (const SoundEffectFile& entry : kSoundEffectFiles) ReleaseSoundEffect(*entry.effect);
    CoUninitialize();
}

}  // namespace
