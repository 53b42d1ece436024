// The XAudio2 2.7 engine: its creation through COM, the game's 2.7 engine and mastering voice,
// and the source voices of the sound effects on it (see audio_engine.h).
#include "audio/audio_engine.h"

#include <objbase.h>   // CoCreateInstance

IXAudio2* g_xaudio2 = nullptr;
IXAudio2MasteringVoice* g_masteringVoice = nullptr;
XAudio2VoiceEngine g_xaudio2Voices;

// The 2.7 engine's COM classes and interface.
static const GUID CLSID_XAudio2 = {0x5a508685, 0xa254, 0x4fba, {0x9b, 0x82, 0x9a, 0x24, 0xb0, 0x03, 0x06, 0xaf}};
static const GUID CLSID_XAudio2_Debug = {0xdb05ea35, 0x0329, 0x4d4b, {0xa5, 0x3a, 0x6d, 0xea, 0xd0, 0x3d, 0x38, 0x52}};
static const GUID IID_IXAudio2 = {0x8bcf1f58, 0x9fe7, 0x4583, {0x8a, 0xc6, 0xe2, 0xad, 0xc4, 0x65, 0xc8, 0xbb}};

HRESULT XAudio2Create(IXAudio2** engine, UINT32 flags, XAUDIO2_PROCESSOR processor) {
    const GUID& engineClass = (flags & XAUDIO2_DEBUG_ENGINE) ? CLSID_XAudio2_Debug : CLSID_XAudio2;
    IXAudio2* created = nullptr;
    HRESULT result = CoCreateInstance(engineClass, nullptr, CLSCTX_INPROC_SERVER, IID_IXAudio2,
                                      reinterpret_cast<void**>(&created));
    if (FAILED(result)) return result;
    result = created->Initialize(flags, processor);
    if (FAILED(result)) {
        created->Release();
        return result;
    }
    *engine = created;
    return result;
}

IXAudio2SourceVoice* XAudio2VoiceEngine::Prepare(const SoundEffect& effect) {
    // Without a mastering voice (no audio device) there is nothing to play into, and Wine's
    // engine faults on a source voice made then.
    if (!g_xaudio2 || !g_masteringVoice) return nullptr;
    IXAudio2SourceVoice* voice = nullptr;
    HRESULT result = g_xaudio2->CreateSourceVoice(&voice, reinterpret_cast<const WAVEFORMATEX*>(&effect.format), 0,
                                                  kMaxFrequencyRatio, nullptr, nullptr, nullptr);
    if (FAILED(result) || !voice) return nullptr;
    voice->SetVolume(effect.volume, XAUDIO2_COMMIT_NOW);
    if (FAILED(voice->SubmitSourceBuffer(&effect.buffer, nullptr))) {
        voice->DestroyVoice();
        return nullptr;
    }
    return voice;
}

void XAudio2VoiceEngine::Start(IXAudio2SourceVoice* voice) {
    voice->Stop(0, XAUDIO2_COMMIT_NOW);
    voice->Start(0, XAUDIO2_COMMIT_NOW);
}

// The one buffer is the end of the stream: once the engine has taken it off the queue, the
// voice has nothing left to play.
bool XAudio2VoiceEngine::Finished(IXAudio2SourceVoice* voice) {
    XAUDIO2_VOICE_STATE state;
    voice->GetState(&state);
    return state.BuffersQueued == 0;
}

void XAudio2VoiceEngine::Destroy(IXAudio2SourceVoice* voice) { voice->DestroyVoice(); }
