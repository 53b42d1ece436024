// Playing sound effects, on a scripted voice engine: each play starts the prepared voice and
// prepares a fresh one (so plays overlap), voices are destroyed once they have played out and
// never while they play, an effect without samples or without an engine is silent, a voice the
// engine refused is asked for again, and releasing an effect takes its voices before its samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "audio/sound_effects.h"
#include "tests/audio/wave_bytes.h"

namespace {

// Voices are numbered handles; the engine's state is in the maps.
class ScriptedEngine : public VoiceEngine {
public:
    IXAudio2SourceVoice* Prepare(const SoundEffect& effect) override {
        ++prepared;
        if (refuse) return nullptr;
        IXAudio2SourceVoice* voice = reinterpret_cast<IXAudio2SourceVoice*>(static_cast<std::uintptr_t>(++next * 16));
        volumeOf[voice] = effect.volume;
        samplesOf[voice] = effect.buffer.pAudioData;
        started[voice] = false;
        return voice;
    }
    void Start(IXAudio2SourceVoice* voice) override {
        EXPECT_TRUE(started.count(voice)) << "start of a voice that does not exist";
        started[voice] = true;
        startOrder.push_back(voice);
    }
    bool Finished(IXAudio2SourceVoice* voice) override {
        EXPECT_TRUE(started.count(voice));
        return finished.count(voice) != 0;
    }
    void Destroy(IXAudio2SourceVoice* voice) override {
        EXPECT_TRUE(started.count(voice)) << "destroyed twice or never made";
        if (started[voice]) {
            EXPECT_TRUE(finished.count(voice) || releasing) << "destroyed while playing";
        }
        started.erase(voice);
    }
    // Every started voice plays out.
    void FinishAll() {
        for (auto& entry : started)
            if (entry.second) finished.insert(entry.first);
    }
    std::size_t Alive() const { return started.size(); }

    bool refuse = false;
    bool releasing = false;
    int prepared = 0;
    std::uintptr_t next = 0;
    std::map<IXAudio2SourceVoice*, bool> started;   // alive voices: started or prepared
    std::map<IXAudio2SourceVoice*, float> volumeOf;
    std::map<IXAudio2SourceVoice*, const std::uint8_t*> samplesOf;
    std::set<IXAudio2SourceVoice*> finished;
    std::vector<IXAudio2SourceVoice*> startOrder;
};

// A loaded effect on the scripted engine; everything is released at the end.
class SoundEffects : public ::testing::Test {
protected:
    void SetUp() override {
        g_voiceEngine = &engine;
        bytes = wavetest::Riff({wavetest::MakeChunk("fmt ", wavetest::Format(1, 1, 44100, 16)),
                                wavetest::MakeChunk("data", wavetest::Bytes(200))});
        MemoryWaveFile file(bytes);
        ASSERT_TRUE(LoadWave(file, effect, nullptr));
        PrepareSoundEffect(effect, 0.4f);
    }
    void TearDown() override {
        engine.releasing = true;
        ReleaseSoundEffect(effect);
        EXPECT_EQ(0u, engine.Alive());
        EXPECT_EQ(0u, PlayingVoiceCount());
        g_voiceEngine = nullptr;
    }
    ScriptedEngine engine;
    std::vector<std::uint8_t> bytes;
    SoundEffect effect = {};
};

TEST_F(SoundEffects, PreparedVoiceIsMadeForTheEffect) {
    ASSERT_NE(nullptr, effect.voice);
    EXPECT_EQ(0.4f, engine.volumeOf[effect.voice]);
    EXPECT_EQ(effect.samples, engine.samplesOf[effect.voice]);
    EXPECT_FALSE(engine.started[effect.voice]);
}

TEST_F(SoundEffects, EachPlayStartsThePreparedVoiceAndPreparesAnother) {
    IXAudio2SourceVoice* first = effect.voice;
    PlaySound(effect);
    ASSERT_EQ(1u, engine.startOrder.size());
    EXPECT_EQ(first, engine.startOrder[0]);
    EXPECT_NE(first, effect.voice);
    EXPECT_FALSE(engine.started[effect.voice]);
    // A second play at once overlaps the first: two voices playing.
    IXAudio2SourceVoice* second = effect.voice;
    PlaySound(effect);
    EXPECT_EQ(second, engine.startOrder[1]);
    EXPECT_EQ(2u, PlayingVoiceCount());
    EXPECT_TRUE(engine.started[first]);
    EXPECT_TRUE(engine.started[second]);
}

TEST_F(SoundEffects, PlayedOutVoicesAreDestroyedAndPlayingOnesKept) {
    PlaySound(effect);
    IXAudio2SourceVoice* early = engine.startOrder[0];
    engine.finished.insert(early);
    PlaySound(effect);   // sweeps first
    EXPECT_EQ(0u, engine.started.count(early));
    EXPECT_EQ(1u, PlayingVoiceCount());
    EXPECT_EQ(1u, SweepFinishedVoices());   // the second still plays
    engine.FinishAll();
    EXPECT_EQ(0u, SweepFinishedVoices());
    EXPECT_EQ(1u, engine.Alive());   // only the prepared voice
}

TEST_F(SoundEffects, ManyOpenAndCloseCyclesLeaveNoVoiceBehind) {
    std::size_t most = 0, playedOut = 0;
    for (int cycle = 0; cycle < 1000; ++cycle) {
        PlaySound(effect);   // opening
        PlaySound(effect);   // closing
        most = std::max(most, PlayingVoiceCount());
        // All but the last four started have played out by the next cycle.
        for (; playedOut + 4 < engine.startOrder.size(); ++playedOut) engine.finished.insert(engine.startOrder[playedOut]);
    }
    // Four still playing, and the two started since the last sweep.
    EXPECT_EQ(6u, most);
    engine.FinishAll();
    EXPECT_EQ(0u, SweepFinishedVoices());
    EXPECT_EQ(1u, engine.Alive());
    EXPECT_EQ(2000u, engine.startOrder.size());
}

TEST_F(SoundEffects, ARefusedVoiceIsAskedForAgain) {
    engine.refuse = true;
    PlaySound(effect);   // starts the prepared one; the next is refused
    EXPECT_EQ(nullptr, effect.voice);
    PlaySound(effect);   // nothing to start, and still refused
    EXPECT_EQ(1u, engine.startOrder.size());
    engine.refuse = false;
    PlaySound(effect);   // prepares one and starts it at once
    EXPECT_EQ(2u, engine.startOrder.size());
    EXPECT_NE(nullptr, effect.voice);
}

TEST_F(SoundEffects, ReleasingAnEffectTakesItsVoicesFirst) {
    PlaySound(effect);
    PlaySound(effect);
    engine.releasing = true;
    ReleaseSoundEffect(effect);
    EXPECT_EQ(0u, engine.Alive());
    EXPECT_EQ(0u, PlayingVoiceCount());
    EXPECT_EQ(nullptr, effect.samples);
    EXPECT_EQ(0.4f, effect.volume);
    PlaySound(effect);   // silent now
    EXPECT_EQ(2u, engine.startOrder.size());
}

TEST(SilentSoundEffects, NoEngineOrNoSamplesPlaysNothing) {
    // No engine: the native game's state, and the game's without an audio device.
    g_voiceEngine = nullptr;
    PlaySound(g_chestOpenSound);
    EXPECT_EQ(0u, PlayingVoiceCount());
    EXPECT_EQ(0u, SweepFinishedVoices());

    // An engine, but an effect that did not load.
    ScriptedEngine engine;
    g_voiceEngine = &engine;
    SoundEffect silent = {};
    PrepareSoundEffect(silent, 0.3f);
    PlaySound(silent);
    EXPECT_EQ(0, engine.prepared);
    EXPECT_TRUE(engine.startOrder.empty());
    g_voiceEngine = nullptr;
}

}  // namespace
