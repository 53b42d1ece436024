// The XAudio2 2.7 engine as the game makes it, on Wine: XAudio2Create through COM (and the out
// parameter untouched when COM refuses), the mastering voice with the debug line naming 2.7,
// LoadSounds on the game's Sounds folder (each effect's voice made for its format with its volume
// and its one buffer queued, the files closed again), PlaySound starting the prepared voice while
// a fresh one waits, played-out voices destroyed, and a missing folder leaving the effects silent.
// Calling through the declared interfaces checks their slot order: a wrong slot calls another
// method and the values read back come out wrong. Needs an audio device: the test registration
// points ALSA at its null device.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "audio/audio_engine.h"
#include "common/diagnostics.h"
#include "common/paths.h"

namespace {

std::vector<std::string> s_lines;
void KeepLine(const char* line) { s_lines.push_back(line); }

// COM for this thread, the engine and its mastering voice: start-up's audio steps.
class Engine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        ASSERT_EQ(S_OK, XAudio2Create(&g_xaudio2, 0, XAUDIO2_DEFAULT_PROCESSOR));
        ASSERT_NE(nullptr, g_xaudio2);
        UINT32 devices = 0;
        ASSERT_EQ(S_OK, g_xaudio2->GetDeviceCount(&devices));
        ASSERT_GE(devices, 1u) << "no audio device: ALSA_CONFIG_PATH should name the null device";
        DiagnosticSink saved = g_diagnosticSink;
        g_diagnosticSink = KeepLine;
        s_lines.clear();
        CreateMasteringVoice();
        g_diagnosticSink = saved;
        ASSERT_NE(nullptr, g_masteringVoice);
        ASSERT_EQ(std::vector<std::string>{"audio: XAudio2 2.7 plays\n"}, s_lines);
        ASSERT_TRUE(SetCurrentDirectoryA(KESTRANE_SOURCE_DIR "/assets"));
    }
    void TearDown() override {
        ReleaseAudio();
        for (const SoundEffectFile& entry : kSoundEffectFiles) ReleaseSoundEffect(*entry.effect);
        CoUninitialize();
    }
};

XAUDIO2_VOICE_STATE StateOf(IXAudio2SourceVoice* voice) {
    XAUDIO2_VOICE_STATE state = {};
    voice->GetState(&state);
    return state;
}

// Waits up to `seconds` for a condition, polling every 20 ms.
template <typename Condition>
bool WaitFor(double seconds, Condition condition) {
    for (int i = 0; i < seconds * 50; ++i) {
        if (condition()) return true;
        Sleep(20);
    }
    return condition();
}

TEST_F(Engine, LoadSoundsPreparesAVoicePerEffect) {
    LoadSounds();
    for (const SoundEffectFile& entry : kSoundEffectFiles) {
        SCOPED_TRACE(entry.file);
        const SoundEffect& effect = *entry.effect;
        ASSERT_NE(nullptr, effect.samples);
        ASSERT_NE(nullptr, effect.voice);
        XAUDIO2_VOICE_DETAILS details = {};
        effect.voice->GetVoiceDetails(&details);
        EXPECT_EQ(effect.format.channels, details.InputChannels);
        EXPECT_EQ(effect.format.samplesPerSec, details.InputSampleRate);
        float volume = 0.0f;
        effect.voice->GetVolume(&volume);
        EXPECT_FLOAT_EQ(entry.volume, volume);
        EXPECT_EQ(1u, StateOf(effect.voice).BuffersQueued);
        EXPECT_EQ(0u, StateOf(effect.voice).SamplesPlayed);   // prepared, not started
        // The file was closed again: nothing holds it open any more.
        HANDLE alone = CreateFileA(JoinPath(g_soundsDir, entry.file), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(INVALID_HANDLE_VALUE, alone) << "the file is still open";
        if (alone != INVALID_HANDLE_VALUE) CloseHandle(alone);
    }
}

TEST_F(Engine, PlaySoundStartsThePreparedVoiceAndOverlaps) {
    LoadSounds();
    IXAudio2SourceVoice* first = g_chestOpenSound.voice;
    PlaySound(g_chestOpenSound);
    IXAudio2SourceVoice* second = g_chestOpenSound.voice;
    ASSERT_NE(first, second);
    EXPECT_EQ(1u, StateOf(second).BuffersQueued);
    // The first plays: its sample count moves while the fresh one waits.
    EXPECT_TRUE(WaitFor(5, [&] { return StateOf(first).SamplesPlayed > 0; }));
    EXPECT_EQ(0u, StateOf(second).SamplesPlayed);
    PlaySound(g_chestOpenSound);   // a second play overlaps the first
    EXPECT_EQ(2u, PlayingVoiceCount());
    XAUDIO2_PERFORMANCE_DATA performance = {};
    g_xaudio2->GetPerformanceData(&performance);
    EXPECT_EQ(5u, performance.TotalSourceVoiceCount);   // two playing, one prepared per effect
    // The 0.9 s sound plays out; the sweep then destroys both voices.
    EXPECT_TRUE(WaitFor(10, [] { return SweepFinishedVoices() == 0; }));
    g_xaudio2->GetPerformanceData(&performance);
    EXPECT_EQ(3u, performance.TotalSourceVoiceCount);   // the three prepared ones
}

TEST_F(Engine, MissingSoundsFolderLeavesTheEffectsSilent) {
    std::string saved = g_soundsDir;
    g_soundsDir = ".\\NoSuchFolder";
    LoadSounds();
    g_soundsDir = saved;
    for (const SoundEffectFile& entry : kSoundEffectFiles) {
        EXPECT_EQ(nullptr, entry.effect->samples);
        EXPECT_EQ(nullptr, entry.effect->voice);
    }
    PlaySound(g_chestOpenSound);
    EXPECT_EQ(0u, PlayingVoiceCount());
}

// Without COM on the calling thread the class cannot be made: the failure comes back and the
// out parameter keeps what it held.
TEST(XAudio2Create, FailureLeavesTheOutParameterAlone) {
    IXAudio2* const kSentinel = reinterpret_cast<IXAudio2*>(static_cast<std::uintptr_t>(0x1234));
    IXAudio2* engine = kSentinel;
    HRESULT result = S_OK;
    std::thread([&] { result = XAudio2Create(&engine, 0, XAUDIO2_DEFAULT_PROCESSOR); }).join();
    EXPECT_TRUE(FAILED(result));
    EXPECT_EQ(kSentinel, engine);
}

// A machine without an audio device (run alone, on ALSA's configuration without a card): the
// engine counts no device, no mastering voice is made (Wine's engine faults on one), the debug
// line says why, and the effects load but stay silent.
TEST(NoAudioDevice, TheGameRunsSilent) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    ASSERT_EQ(S_OK, XAudio2Create(&g_xaudio2, 0, XAUDIO2_DEFAULT_PROCESSOR));
    UINT32 devices = 0;
    g_xaudio2->GetDeviceCount(&devices);
    if (devices > 0) {
        ReleaseAudio();
        CoUninitialize();
        GTEST_SKIP() << "this machine has an audio device";
    }
    DiagnosticSink saved = g_diagnosticSink;
    g_diagnosticSink = KeepLine;
    s_lines.clear();
    CreateMasteringVoice();
    g_diagnosticSink = saved;
    EXPECT_EQ(nullptr, g_masteringVoice);
    EXPECT_EQ(std::vector<std::string>{"audio: silent: XAudio2 2.7 finds no audio device\n"}, s_lines);
    ASSERT_TRUE(SetCurrentDirectoryA(KESTRANE_SOURCE_DIR "/assets"));
    LoadSounds();
    EXPECT_NE(nullptr, g_chestOpenSound.samples);   // loaded, with nothing to play into
    EXPECT_EQ(nullptr, g_chestOpenSound.voice);
    PlaySound(g_chestOpenSound);
    EXPECT_EQ(0u, PlayingVoiceCount());
    ReleaseAudio();
    for (const SoundEffectFile& entry : kSoundEffectFiles) ReleaseSoundEffect(*entry.effect);
    CoUninitialize();
}

}  // namespace
