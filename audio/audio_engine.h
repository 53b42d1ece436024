// The game's XAudio2 engine: which one plays and its creation, its mastering voice, the source
// voices of the sound effects, the start-up step that loads the effects and the release that
// ends the engine. The engine is XAudio2 2.7 through COM where the old DirectX runtime installed
// it; elsewhere the system's own XAudio2 2.9 (Windows 10 and 11), then 2.8 (Windows 8). The
// sound effects never see which: they go through the one VoiceEngine that matches.
// Windows only. The engine needs COM initialised on the thread that creates it.
#pragma once

#include "audio/sound_effects.h"
#include "audio/xaudio2_27.h"
#include "audio/xaudio2_28.h"

// Created at start-up; null when the engine or the mastering voice could not be made. At most
// one engine exists: g_xaudio2 (2.7) or g_systemXAudio2 (2.9 or 2.8).
extern IXAudio2* g_xaudio2;
extern IXAudio2MasteringVoice* g_masteringVoice;
extern XAudio28::IXAudio2* g_systemXAudio2;
extern XAudio28::IXAudio2MasteringVoice* g_systemMasteringVoice;

// The engine that CreateAudioEngine made, for the debug line and the tests.
enum AudioEngineVersion { kNoAudioEngine, kXAudio27, kXAudio29, kXAudio28 };
AudioEngineVersion CurrentAudioEngine();

// Creates the 2.7 engine through COM (the caller has initialised COM): the debug engine's class
// when bit 0 of flags (XAUDIO2_DEBUG_ENGINE) is set, the plain one otherwise, then
// Initialize(flags, processor). On success *engine holds it; a failed creation or Initialize
// leaves *engine untouched (a half-made engine is released) and returns the failure.
HRESULT XAudio2Create(IXAudio2** engine, UINT32 flags, XAUDIO2_PROCESSOR processor);

// The system's engine from one DLL of the system folder ("xaudio2_9.dll", "xaudio2_8.dll"),
// loaded by its full path there and never by its bare name, so that a DLL of that name beside
// the exe or in the working folder is never loaded. On success *engine holds the engine; on
// failure it stays untouched and *why (why[size]) says what went wrong.
// A DLL whose XAudio2Create was called stays loaded until the process ends (see there why);
// one without that export is unloaded again.
HRESULT CreateSystemXAudio2(const char* dll, XAudio28::IXAudio2** engine, char* why, size_t size);

// S_OK when the system has a default audio output (the console role's render endpoint), the
// failure otherwise (E_NOTFOUND when there is none). The system's engines have no device count,
// and Wine's 2.9 faults in CreateMasteringVoice without a device where Windows' answers
// ERROR_NOT_FOUND; asking first keeps the game out of both.
HRESULT FindDefaultAudioOutput();

// The system's engine of that version (kXAudio29 or kXAudio28) into g_systemXAudio2, through
// CreateSystemXAudio2; false when it cannot be made, and why is kept for the debug line.
bool CreateSystemAudioEngine(AudioEngineVersion version);

// Start-up's engine: g_xaudio2 through XAudio2Create with flags 0 and the default processor,
// exactly as where 2.7 is installed; where its class cannot be made, g_systemXAudio2 from the
// system's xaudio2_9.dll, then xaudio2_8.dll. Why each engine tried was not made is kept for the
// debug line of CreateMasteringVoice.
void CreateAudioEngine();

// Creates the mastering voice of the engine that exists, with the default channel count and
// sample rate, no flags and no effect chain: 2.7's g_masteringVoice on device 0, the system
// engine's g_systemMasteringVoice on the default device as a game-effects stream. Not tried
// without an engine, when 2.7 counts no audio device, or when the system has no default audio
// output: the game then runs silent. Writes the one debug-channel line that says which engine
// plays, or why none does.
void CreateMasteringVoice();

// Source voices may play at most an octave up; the effects play at their own rate.
const float kMaxFrequencyRatio = 2.0f;

// The XAudio2 2.7 side of the effects' voices (see VoiceEngine in sound_effects.h): source voices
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

// The same voices on the system's engine (2.9 or 2.8). Its voices travel through the effects as
// IXAudio2SourceVoice pointers, which only this class looks into.
class SystemXAudio2VoiceEngine final : public VoiceEngine {
public:
    IXAudio2SourceVoice* Prepare(const SoundEffect& effect) override;
    void Start(IXAudio2SourceVoice* voice) override;
    bool Finished(IXAudio2SourceVoice* voice) override;
    void Destroy(IXAudio2SourceVoice* voice) override;
};
extern SystemXAudio2VoiceEngine g_systemXAudio2Voices;

// The voice engine for the engine that exists (2.7's when none does: it makes no voices).
VoiceEngine* CurrentVoiceEngine();

// Reads the three effects of kSoundEffectFiles from g_soundsDir, each file opened for reading,
// read whole and closed again, and prepares one voice for each. A file that is missing or
// refused leaves its effect silent; the game goes on.
void LoadSounds();

// Destroys every voice, then the mastering voice, and releases the engine (the system engine's
// DLL stays loaded); the effects become silent (their samples stay).
void ReleaseAudio();
