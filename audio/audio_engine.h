// The XAudio2 2.7 engine of the game: its creation and mastering voice, the source voices of the
// sound effects, the start-up step that loads the effects and the release that ends the engine.
// Windows only. The engine needs COM initialised on the thread that creates it.
#pragma once

#include "audio/sound_effects.h"
#include "audio/xaudio2_27.h"

// Created at start-up; null when the engine or the mastering voice could not be made.
extern IXAudio2* g_xaudio2;
extern IXAudio2MasteringVoice* g_masteringVoice;

// Creates the engine through COM (the caller has initialised COM): the debug engine's class when
// bit 0 of flags (XAUDIO2_DEBUG_ENGINE) is set, the plain one otherwise, then Initialize(flags,
// processor). On success *engine holds it; a failed creation or Initialize leaves *engine
// untouched (a half-made engine is released) and returns the failure.
HRESULT XAudio2Create(IXAudio2** engine, UINT32 flags, XAUDIO2_PROCESSOR processor);

// Creates g_masteringVoice on g_xaudio2 with the default channel count and sample rate, no flags,
// on device 0, with no effect chain. Not tried without an engine or when the engine counts no
// audio device: the game then runs silent (Wine's engine faults on a mastering voice without
// a device).
void CreateMasteringVoice();

// The XAudio2 side of the effects' voices (see VoiceEngine in sound_effects.h): source voices
// for the effect's format with no flags, a frequency ratio of at most 2, no callback, no sends
// (so they play into the mastering voice) and no effect chain. None while there is no engine or
// no mastering voice.
class XAudio2VoiceEngine final : public VoiceEngine {
public:
    IXAudio2SourceVoice* Prepare(const SoundEffect& effect) override;
    void Start(IXAudio2SourceVoice* voice) override;
    bool Finished(IXAudio2SourceVoice* voice) override;
    void Destroy(IXAudio2SourceVoice* voice) override;
};
extern XAudio2VoiceEngine g_xaudio2Voices;

// Reads the three effects of kSoundEffectFiles from g_soundsDir, each file opened for reading,
// read whole and closed again, and prepares one voice for each. A file that is missing or
// refused leaves its effect silent; the game goes on.
void LoadSounds();

// Destroys every voice, then the mastering voice, and releases the engine; the effects become
// silent (their samples stay).
void ReleaseAudio();
