// The game's sound effects: each one's format, samples and prepared voice, loading one from a
// wave file, and playing it with overlapping voices. Platform-free: the engine's side of a voice
// comes through VoiceEngine, which the XAudio2 engine fills in on Windows (audio/audio_engine.h);
// without one (native builds) every effect is silent. Used by the frame loop (F at the chest),
// the window procedure (Escape closing the chest), start-up (LoadSounds) and the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "audio/wave_file.h"
#include "audio/wave_format.h"
#include "audio/xaudio2_27.h"

// The system's PlaySound is a macro (mmsystem.h) that would rename ours in any file that
// includes windows.h before this header.
#ifdef PlaySound
#undef PlaySound
#endif

struct SoundEffect {
    WaveFormatRecord format;      // the format chunk as stored, at most 40 bytes
    XAUDIO2_BUFFER buffer;        // the whole data chunk, played once, end of stream
    std::uint8_t* samples;        // the data chunk, shared by every voice of the effect
    IXAudio2SourceVoice* voice;   // prepared: created, volume set, buffer queued, not started
    float volume;
};

// The three effects, loaded in this order. Only g_chestOpenSound is played (opening the chest
// and closing it with Escape); the other two are loaded and prepared alike.
extern SoundEffect g_chestOpenSound;
extern SoundEffect g_chestCloseSound;
extern SoundEffect g_useNothingSound;

struct SoundEffectFile {
    SoundEffect* effect;
    const char* file;   // in g_soundsDir
    float volume;
};
extern const SoundEffectFile kSoundEffectFiles[3];

// The engine's source-voice calls that the effects need. Voices come back as the engine's own
// pointers; the effects only hand them back.
class VoiceEngine {
public:
    // A new voice for the effect's format with its volume set and its buffer queued, not
    // started; null when the engine refuses.
    virtual IXAudio2SourceVoice* Prepare(const SoundEffect& effect) = 0;
    // Stops the voice (nothing for one never started), then starts it.
    virtual void Start(IXAudio2SourceVoice* voice) = 0;
    // True once a started voice has played its buffer out.
    virtual bool Finished(IXAudio2SourceVoice* voice) = 0;
    virtual void Destroy(IXAudio2SourceVoice* voice) = 0;

protected:
    ~VoiceEngine() {}
};

// Set when the engine exists; null leaves every effect silent.
extern VoiceEngine* g_voiceEngine;

// Reads a wave file into the effect: the format chunk into format, the data chunk into a new
// samples block, buffer filled for it. A file that is not a RIFF wave, lacks a chunk, has a chunk
// that runs past its end, a format chunk too short for its format, or a format the engine cannot
// play is refused: false with the reason, and the effect is left untouched (silent). The bytes
// read never go past what the file holds, nor is more allocated than it holds.
bool LoadWave(WaveFile& file, SoundEffect& effect, std::string* reason);

// Sets the effect's volume and prepares its first voice (nothing while it has no samples or
// there is no engine).
void PrepareSoundEffect(SoundEffect& effect, float volume);

// Starts the effect's prepared voice and prepares a fresh one for the next play, so a second
// play overlaps the first. Voices that have played out are destroyed first. A silent effect
// (not loaded) plays nothing; an effect whose voice the engine refused before is tried again.
void PlaySound(SoundEffect& effect);

// Destroys the started voices that have played out; returns how many are still playing.
// Called by every PlaySound, so finished voices never pile up however often a sound plays.
std::size_t SweepFinishedVoices();

// Started voices not yet destroyed.
std::size_t PlayingVoiceCount();

// Destroys every voice, started or prepared, of the effects (used before the engine goes).
void DestroyAllVoices();

// Destroys the effect's prepared voice and frees its samples: the effect becomes silent.
void ReleaseSoundEffect(SoundEffect& effect);
