// The XAudio2 2.7 engine's interfaces and records as the game uses them. The platform headers
// only describe the later engines (2.8 and up), whose interfaces differ from 2.7's: 2.7 is the
// COM-registered engine with GetDeviceCount, GetDeviceDetails and Initialize, and its
// GetState has no flags. Declared here in the documented method order, since a COM call goes by
// its slot in the table.
//
// The plain records (XAUDIO2_BUFFER and its constants) build on every platform, so that the
// sound effects' bookkeeping and its tests run natively; the interfaces exist only on Windows.
// Used by audio/ and by the two places that create the engine and its mastering voice.
// Never include the platform's own xaudio2.h in the same file: the names are the same.
#pragma once

#include <cstdint>

// Every XAudio2 record is packed tight (1-byte packing), on both Windows architectures.
#pragma pack(push, 1)

struct XAUDIO2_BUFFER {
    std::uint32_t Flags;         // XAUDIO2_END_OF_STREAM for the last buffer of a sound
    std::uint32_t AudioBytes;    // size of pAudioData
    const std::uint8_t* pAudioData;
    std::uint32_t PlayBegin;     // first sample frame to play; 0 with PlayLength 0: all of it
    std::uint32_t PlayLength;
    std::uint32_t LoopBegin;
    std::uint32_t LoopLength;
    std::uint32_t LoopCount;     // 0: no loop
    void* pContext;              // handed back to voice callbacks
};

#pragma pack(pop)

// Tight packing shows on x86-64 only, where pContext follows LoopCount at offset 36.
static_assert(sizeof(XAUDIO2_BUFFER) == 7 * 4 + 2 * sizeof(void*), "XAUDIO2_BUFFER is packed tight");

const std::uint32_t XAUDIO2_END_OF_STREAM = 0x40;
const std::uint32_t XAUDIO2_DEBUG_ENGINE = 0x1;
const std::uint32_t XAUDIO2_COMMIT_NOW = 0;
const std::uint32_t XAUDIO2_DEFAULT_CHANNELS = 0;
const std::uint32_t XAUDIO2_DEFAULT_SAMPLERATE = 0;
const std::uint32_t XAUDIO2_MAX_AUDIO_CHANNELS = 64;
const std::uint32_t XAUDIO2_MIN_SAMPLE_RATE = 1000;
const std::uint32_t XAUDIO2_MAX_SAMPLE_RATE = 200000;

typedef std::uint32_t XAUDIO2_PROCESSOR;
const XAUDIO2_PROCESSOR XAUDIO2_DEFAULT_PROCESSOR = 0xFFFFFFFFu;   // any processor

#if defined(_WIN32)

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <mmreg.h>     // WAVEFORMATEX
#include <unknwn.h>    // IUnknown

#pragma pack(push, 1)

struct XAUDIO2_VOICE_STATE {
    void* pCurrentBufferContext;
    UINT32 BuffersQueued;        // including the one playing; 0 once a sound has played out
    UINT64 SamplesPlayed;
};

struct XAUDIO2_VOICE_DETAILS {   // 2.7 has no ActiveFlags
    UINT32 CreationFlags;
    UINT32 InputChannels;
    UINT32 InputSampleRate;
};

struct XAUDIO2_PERFORMANCE_DATA {
    UINT64 AudioCyclesSinceLastQuery;
    UINT64 TotalCyclesSinceLastQuery;
    UINT32 MinimumCyclesPerQuantum;
    UINT32 MaximumCyclesPerQuantum;
    UINT32 MemoryUsageInBytes;
    UINT32 CurrentLatencyInSamples;
    UINT32 GlitchesSinceEngineStarted;
    UINT32 ActiveSourceVoiceCount;
    UINT32 TotalSourceVoiceCount;
    UINT32 ActiveSubmixVoiceCount;
    UINT32 ActiveResamplerCount;
    UINT32 ActiveMatrixMixCount;
    UINT32 ActiveXmaSourceVoices;
    UINT32 ActiveXmaStreams;
};

#pragma pack(pop)

// Records and callbacks the game passes only as null pointers.
struct XAUDIO2_DEVICE_DETAILS;
struct XAUDIO2_VOICE_SENDS;
struct XAUDIO2_EFFECT_CHAIN;
struct XAUDIO2_FILTER_PARAMETERS;
struct XAUDIO2_BUFFER_WMA;
struct XAUDIO2_DEBUG_CONFIGURATION;
struct IXAudio2EngineCallback;
struct IXAudio2VoiceCallback;
struct IXAudio2SubmixVoice;

// Voices are not COM objects: no IUnknown, destroyed with DestroyVoice.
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

// The methods after GetFrequencyRatio are left out: nothing here calls them, and a table read
// only up to its known slots does not depend on them.
struct IXAudio2SourceVoice : public IXAudio2Voice {
    virtual HRESULT STDMETHODCALLTYPE Start(UINT32 flags, UINT32 operationSet) = 0;
    virtual HRESULT STDMETHODCALLTYPE Stop(UINT32 flags, UINT32 operationSet) = 0;
    virtual HRESULT STDMETHODCALLTYPE SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer,
                                                         const XAUDIO2_BUFFER_WMA* bufferWma) = 0;
    virtual HRESULT STDMETHODCALLTYPE FlushSourceBuffers() = 0;
    virtual HRESULT STDMETHODCALLTYPE Discontinuity() = 0;
    virtual HRESULT STDMETHODCALLTYPE ExitLoop(UINT32 operationSet) = 0;
    virtual void STDMETHODCALLTYPE GetState(XAUDIO2_VOICE_STATE* state) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetFrequencyRatio(float ratio, UINT32 operationSet) = 0;
    virtual void STDMETHODCALLTYPE GetFrequencyRatio(float* ratio) = 0;
};

struct IXAudio2MasteringVoice : public IXAudio2Voice {
};

struct IXAudio2 : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetDeviceCount(UINT32* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDeviceDetails(UINT32 index, XAUDIO2_DEVICE_DETAILS* details) = 0;
    virtual HRESULT STDMETHODCALLTYPE Initialize(UINT32 flags, XAUDIO2_PROCESSOR processor) = 0;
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
    virtual HRESULT STDMETHODCALLTYPE CreateMasteringVoice(IXAudio2MasteringVoice** voice, UINT32 inputChannels,
                                                           UINT32 inputSampleRate, UINT32 flags,
                                                           UINT32 deviceIndex,
                                                           const XAUDIO2_EFFECT_CHAIN* effectChain) = 0;
    virtual HRESULT STDMETHODCALLTYPE StartEngine() = 0;
    virtual void STDMETHODCALLTYPE StopEngine() = 0;
    virtual HRESULT STDMETHODCALLTYPE CommitChanges(UINT32 operationSet) = 0;
    virtual void STDMETHODCALLTYPE GetPerformanceData(XAUDIO2_PERFORMANCE_DATA* data) = 0;
    virtual void STDMETHODCALLTYPE SetDebugConfiguration(const XAUDIO2_DEBUG_CONFIGURATION* configuration,
                                                         void* reserved) = 0;
};

#else  // native builds: the voices are only passed around, never called

struct IXAudio2SourceVoice;

#endif
