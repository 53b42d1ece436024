// The system's XAudio2 engines (2.9, then 2.8) as the game makes them where 2.7 is not installed,
// on Wine's xaudio2_9.dll and xaudio2_8.dll from the system folder: the engine, the mastering
// voice on the default device with the debug line naming the engine, LoadSounds preparing each
// effect's voice through the same sound-effects code as on 2.7, PlaySound playing it out, and
// ReleaseAudio ending the engine. Calling through the declared 2.8 interfaces checks their slot
// order and records: a wrong slot calls another method, a wrong record reads the wrong field, and
// a GetState without its flags unbalances the 32-bit stack. Needs an audio device (the
// registration points ALSA at its null device), except NoAudioOutput, which runs alone without one.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "audio/audio_engine.h"
#include "common/diagnostics.h"

namespace {

std::vector<std::string> s_lines;
void KeepLine(const char* line) { s_lines.push_back(line); }

struct SystemCase {
    AudioEngineVersion version;
    const char* dll;
    const char* line;   // the debug line once it plays
};

const SystemCase kSystemCases[] = {
    {kXAudio29, "xaudio2_9.dll", "audio: XAudio2 2.9 plays\n"},
    {kXAudio28, "xaudio2_8.dll", "audio: XAudio2 2.8 plays\n"},
};

XAudio28::IXAudio2SourceVoice* SystemVoice(IXAudio2SourceVoice* voice) {
    return reinterpret_cast<XAudio28::IXAudio2SourceVoice*>(voice);
}

XAUDIO2_VOICE_STATE StateOf(IXAudio2SourceVoice* voice) {
    XAUDIO2_VOICE_STATE state = {};
    SystemVoice(voice)->GetState(&state, 0);
    return state;
}

// Is the DLL of that name loaded in this process?
bool Loaded(const char* dll) { return GetModuleHandleA(dll) != nullptr; }

template <typename Condition>
bool WaitFor(double seconds, Condition condition) {
    for (int i = 0; i < seconds * 50; ++i) {
        if (condition()) return true;
        Sleep(20);
    }
    return condition();
}

class SystemEngine : public ::testing::TestWithParam<SystemCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        m_saved = g_diagnosticSink;
        g_diagnosticSink = KeepLine;
        s_lines.clear();
        ASSERT_TRUE(SetCurrentDirectoryA(KESTRANE_SOURCE_DIR "/assets"));
    }
    void TearDown() override {
        ReleaseAudio();
        for (const SoundEffectFile& entry : kSoundEffectFiles) ReleaseSoundEffect(*entry.effect);
        g_diagnosticSink = m_saved;
        CoUninitialize();
    }
    DiagnosticSink m_saved = nullptr;
};

TEST_P(SystemEngine, PlaysTheEffectsThroughTheSameSoundCode) {
    const SystemCase& c = GetParam();
    ASSERT_FALSE(Loaded(c.dll));
    ASSERT_TRUE(CreateSystemAudioEngine(c.version));
    EXPECT_EQ(c.version, CurrentAudioEngine());
    ASSERT_NE(nullptr, g_systemXAudio2);
    EXPECT_EQ(nullptr, g_xaudio2);
    EXPECT_TRUE(Loaded(c.dll));
    ASSERT_EQ(S_OK, FindDefaultAudioOutput()) << "no audio device: ALSA_CONFIG_PATH should name the null device";

    CreateMasteringVoice();
    ASSERT_NE(nullptr, g_systemMasteringVoice);
    ASSERT_EQ(1u, s_lines.size());
    EXPECT_EQ(c.line, s_lines[0]);
    // The mastering voice's own slot, and its details in the 16-byte record.
    DWORD mask = 0;
    EXPECT_EQ(S_OK, g_systemMasteringVoice->GetChannelMask(&mask));
    EXPECT_NE(0u, mask);
    XAudio28::XAUDIO2_VOICE_DETAILS master = {};
    g_systemMasteringVoice->GetVoiceDetails(&master);
    EXPECT_GE(master.InputChannels, 1u);
    EXPECT_LE(master.InputChannels, XAUDIO2_MAX_AUDIO_CHANNELS);
    EXPECT_GE(master.InputSampleRate, XAUDIO2_MIN_SAMPLE_RATE);
    EXPECT_LE(master.InputSampleRate, XAUDIO2_MAX_SAMPLE_RATE);

    LoadSounds();
    EXPECT_EQ(&g_systemXAudio2Voices, g_voiceEngine);
    for (const SoundEffectFile& entry : kSoundEffectFiles) {
        SCOPED_TRACE(entry.file);
        const SoundEffect& effect = *entry.effect;
        ASSERT_NE(nullptr, effect.voice);
        XAudio28::XAUDIO2_VOICE_DETAILS details = {};
        SystemVoice(effect.voice)->GetVoiceDetails(&details);
        EXPECT_EQ(0u, details.CreationFlags);
        EXPECT_EQ(effect.format.channels, details.InputChannels);
        EXPECT_EQ(effect.format.samplesPerSec, details.InputSampleRate);
        float volume = 0.0f;
        SystemVoice(effect.voice)->GetVolume(&volume);
        EXPECT_FLOAT_EQ(entry.volume, volume);
        float ratio = 0.0f;
        SystemVoice(effect.voice)->GetFrequencyRatio(&ratio);
        EXPECT_FLOAT_EQ(1.0f, ratio);
        EXPECT_EQ(1u, StateOf(effect.voice).BuffersQueued);
        EXPECT_EQ(0u, StateOf(effect.voice).SamplesPlayed);
    }

    IXAudio2SourceVoice* first = g_chestOpenSound.voice;
    PlaySound(g_chestOpenSound);
    ASSERT_NE(first, g_chestOpenSound.voice);
    EXPECT_TRUE(WaitFor(5, [&] { return StateOf(first).SamplesPlayed > 0; }));
    EXPECT_EQ(1u, PlayingVoiceCount());
    XAUDIO2_PERFORMANCE_DATA performance = {};
    g_systemXAudio2->GetPerformanceData(&performance);
    EXPECT_EQ(4u, performance.TotalSourceVoiceCount);   // one playing, one prepared per effect
    // The 0.9 s sound plays out; the sweep then destroys its voice.
    EXPECT_TRUE(WaitFor(10, [] { return SweepFinishedVoices() == 0; }));
    g_systemXAudio2->GetPerformanceData(&performance);
    EXPECT_EQ(3u, performance.TotalSourceVoiceCount);

    ReleaseAudio();
    EXPECT_EQ(nullptr, g_systemXAudio2);
    EXPECT_EQ(nullptr, g_systemMasteringVoice);
    EXPECT_EQ(kNoAudioEngine, CurrentAudioEngine());
}

INSTANTIATE_TEST_SUITE_P(Versions, SystemEngine, ::testing::ValuesIn(kSystemCases),
                         [](const ::testing::TestParamInfo<SystemCase>& info) {
                             return info.param.version == kXAudio29 ? std::string("XAudio29") : std::string("XAudio28");
                         });

// A DLL the system folder does not hold is refused with the path it looked for, and the out
// parameter keeps what it held.
TEST(CreateSystemXAudio2, MissingDllIsRefusedAndNothingChanges) {
    XAudio28::IXAudio2* const kSentinel = reinterpret_cast<XAudio28::IXAudio2*>(static_cast<std::uintptr_t>(0x1234));
    XAudio28::IXAudio2* engine = kSentinel;
    char why[300] = "";
    EXPECT_TRUE(FAILED(CreateSystemXAudio2("kestrane_no_such_engine.dll", &engine, why, sizeof why)));
    EXPECT_EQ(kSentinel, engine);
    char system[MAX_PATH];
    GetSystemDirectoryA(system, MAX_PATH);
    EXPECT_NE(nullptr, std::strstr(why, (std::string(system) + "\\kestrane_no_such_engine.dll").c_str())) << why;
}

// No audio device at all (run alone, on ALSA's configuration without a card): the system has no
// default output, the system engine is made but no mastering voice is tried (Wine's 2.9 faults
// in CreateMasteringVoice then), the debug line says why, and the effects stay silent.
TEST(NoAudioOutput, TheSystemEngineRunsSilent) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    if (SUCCEEDED(FindDefaultAudioOutput())) {
        CoUninitialize();
        GTEST_SKIP() << "this machine has an audio device";
    }
    DiagnosticSink saved = g_diagnosticSink;
    g_diagnosticSink = KeepLine;
    s_lines.clear();
    ASSERT_TRUE(CreateSystemAudioEngine(kXAudio29));
    CreateMasteringVoice();
    EXPECT_EQ(nullptr, g_systemMasteringVoice);
    ASSERT_EQ(1u, s_lines.size());
    EXPECT_EQ(0u, s_lines[0].find("audio: silent: XAudio2 2.9 finds no audio device, no default audio output, 0x"))
        << s_lines[0];
    ASSERT_TRUE(SetCurrentDirectoryA(KESTRANE_SOURCE_DIR "/assets"));
    LoadSounds();
    EXPECT_NE(nullptr, g_chestOpenSound.samples);
    EXPECT_EQ(nullptr, g_chestOpenSound.voice);
    PlaySound(g_chestOpenSound);
    EXPECT_EQ(0u, PlayingVoiceCount());
    ReleaseAudio();
    for (const SoundEffectFile& entry : kSoundEffectFiles) ReleaseSoundEffect(*entry.effect);
    g_diagnosticSink = saved;
    CoUninitialize();
}

}  // namespace
