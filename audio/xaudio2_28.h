// The system's XAudio2 engine as the game uses it: 2.8 (xaudio2_8.dll, Windows 8) and 2.9
// (xaudio2_9.dll, Windows 10 and 11), which share one interface layout, different from 2.7's
// (audio/xaudio2_27.h). What differs:
// - the engine is made by the DLL's flat XAudio2Create, not through COM, and has no
//   GetDeviceCount, GetDeviceDetails or Initialize, so every later method sits three slots
//   earlier in its table;
// - CreateMasteringVoice takes a device id string (null: the default device) and a stream
//   category instead of a device index;
// - the source voice's GetState takes a flags argument (on 32-bit Windows the callee pops its
//   arguments, so calling it with 2.7's signature would unbalance the stack);
// - XAUDIO2_VOICE_DETAILS has ActiveFlags (16 bytes);
// - the mastering voice adds GetChannelMask;
// - the default processor is Processor1, not every processor.
// The buffer, voice state and performance records are the same as 2.7's and are shared.
// Declared in the documented method order, since a call goes by its slot in the table.
// Windows only; used by audio/ only. Never include the platform's own xaudio2.h beside it.
#pragma once

#include "audio/xaudio2_27.h"

#if defined(_WIN32)

namespace XAudio28 {

// XAudio2Create's processor: 2.8 and 2.9 run on Processor1 by default.
const XAUDIO2_PROCESSOR XAUDIO2_DEFAULT_PROCESSOR = 0x00000001u;

// AUDIO_STREAM_CATEGORY (audiosessiontypes.h) of the mastering voice's stream: game sound
// effects.
const UINT32 AudioCategory_GameEffects = 6;

#pragma pack(push, 1)

struct XAUDIO2_VOICE_DETAILS {
    UINT32 CreationFlags;
    UINT32 ActiveFlags;          // new in 2.8
    UINT32 InputChannels;
    UINT32 InputSampleRate;
};

#pragma pack(pop)

static_assert(sizeof(XAUDIO2_VOICE_DETAILS) == 16, "2.8's voice details are four 32-bit fields");

// Voices are not COM objects: no IUnknown, destroyed with DestroyVoice. The same slots as 2.7's,
// but GetVoiceDetails fills the 16-byte record.
struct IXAudio2Voice {
    virtual void STDMETHODCALLTYPE GetVoiceDetails(XAUDIO2_VOICE_DETAILS* details) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetOutputVoices(const XAUDIO2_VOICE_SENDS* sendList) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetEffectChain(const XAUDIO2_EFFECT_CHAIN* effectChain) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnableEffect(UINT32 effectIndex, UINT32 operationSet) = 0;
    virtual HRESULT STDMETHODCALLTYPE DisableEffect(UINT32 effectIndex, UINT32 operationSet) = 0;
    virtual void STDMETHODCALLTYPE GetEffectState(UINT32 effectIndex, BOOL* enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetEffectParameters(UINT32 effectIndex, const void* parameters,
                                                          UINT32 parametersByteSize, UINT32 operationSet) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetEffectParameters(UINT32 effectIndex, void* parameters,
                                                          UINT32 parametersByteSize) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetFilterParameters(const XAUDIO2_FILTER_PARAMETERS* parameters,
                                                          UINT32 operationSet) = 0;
    virtual void STDMETHODCALLTYPE GetFilterParameters(XAUDIO2_FILTER_PARAMETERS* parameters) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetOutputFilterParameters(IXAudio2Voice* destination,
                                                                const XAUDIO2_FILTER_PARAMETERS* parameters,
                                                                UINT32 operationSet) = 0;
    virtual void STDMETHODCALLTYPE GetOutputFilterParameters(IXAudio2Voice* destination,
                                                             XAUDIO2_FILTER_PARAMETERS* parameters) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetVolume(float volume, UINT32 operationSet) = 0;
    virtual void STDMETHODCALLTYPE GetVolume(float* volume) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetChannelVolumes(UINT32 channels, const float* volumes,
                                                        UINT32 operationSet) = 0;
    virtual void STDMETHODCALLTYPE GetChannelVolumes(UINT32 channels, float* volumes) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetOutputMatrix(IXAudio2Voice* destination, UINT32 sourceChannels,
                                                      UINT32 destinationChannels, const float* levelMatrix,
                                                      UINT32 operationSet) = 0;
    virtual void STDMETHODCALLTYPE GetOutputMatrix(IXAudio2Voice* destination, UINT32 sourceChannels,
                                                   UINT32 destinationChannels, float* levelMatrix) = 0;
    virtual void STDMETHODCALLTYPE DestroyVoice() = 0;
};

// The methods after GetFrequencyRatio (SetSourceSampleRate) are left out: nothing here calls
// them, and a table read only up to its known slots does not depend on them.
struct IXAudio2SourceVoice : public IXAudio2Voice {
    virtual HRESULT STDMETHODCALLTYPE Start(UINT32 flags, UINT32 operationSet) = 0;
    virtual HRESULT STDMETHODCALLTYPE Stop(UINT32 flags, UINT32 operationSet) = 0;
    virtual HRESULT STDMETHODCALLTYPE SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer,
                                                         const XAUDIO2_BUFFER_WMA* bufferWma) = 0;
    virtual HRESULT STDMETHODCALLTYPE FlushSourceBuffers() = 0;
    virtual HRESULT STDMETHODCALLTYPE Discontinuity() = 0;
    virtual HRESULT STDMETHODCALLTYPE ExitLoop(UINT32 operationSet) = 0;
    // flags 0: the buffer state and the samples played.
    virtual void STDMETHODCALLTYPE GetState(XAUDIO2_VOICE_STATE* state, UINT32 flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetFrequencyRatio(float ratio, UINT32 operationSet) = 0;
    virtual void STDMETHODCALLTYPE GetFrequencyRatio(float* ratio) = 0;
};

struct IXAudio2MasteringVoice : public IXAudio2Voice {
    virtual HRESULT STDMETHODCALLTYPE GetChannelMask(DWORD* channelMask) = 0;
};

struct IXAudio2 : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE RegisterForCallbacks(IXAudio2EngineCallback* callback) = 0;
    virtual void STDMETHODCALLTYPE UnregisterForCallbacks(IXAudio2EngineCallback* callback) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateSourceVoice(IXAudio2SourceVoice** voice, const WAVEFORMATEX* format,
                                                        UINT32 flags, float maxFrequencyRatio,
                                                        IXAudio2VoiceCallback* callback,
                                                        const XAUDIO2_VOICE_SENDS* sendList,
                                                        const XAUDIO2_EFFECT_CHAIN* effectChain) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateSubmixVoice(IXAudio2SubmixVoice** voice, UINT32 inputChannels,
                                                        UINT32 inputSampleRate, UINT32 flags,
                                                        UINT32 processingStage,
                                                        const XAUDIO2_VOICE_SENDS* sendList,
                                                        const XAUDIO2_EFFECT_CHAIN* effectChain) = 0;
    // deviceId null: the default audio device; without one the engine answers ERROR_NOT_FOUND.
    virtual HRESULT STDMETHODCALLTYPE CreateMasteringVoice(IXAudio2MasteringVoice** voice, UINT32 inputChannels,
                                                           UINT32 inputSampleRate, UINT32 flags,
                                                           const wchar_t* deviceId,
                                                           const XAUDIO2_EFFECT_CHAIN* effectChain,
                                                           UINT32 streamCategory) = 0;
    virtual HRESULT STDMETHODCALLTYPE StartEngine() = 0;
    virtual void STDMETHODCALLTYPE StopEngine() = 0;
    virtual HRESULT STDMETHODCALLTYPE CommitChanges(UINT32 operationSet) = 0;
    virtual void STDMETHODCALLTYPE GetPerformanceData(XAUDIO2_PERFORMANCE_DATA* data) = 0;
    virtual void STDMETHODCALLTYPE SetDebugConfiguration(const XAUDIO2_DEBUG_CONFIGURATION* configuration,
                                                         void* reserved) = 0;
};

// The DLL's export "XAudio2Create": the engine, already initialised. Flags must be 0.
typedef HRESULT(WINAPI* XAudio2CreateFunction)(IXAudio2** engine, UINT32 flags, XAUDIO2_PROCESSOR processor);

}  // namespace XAudio28

#endif
