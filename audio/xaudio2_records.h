// The XAudio2 2.7 records and constants that build on every platform: the buffer a sound effect
// hands its voices, and the limits of the engine's formats. The sound effects' bookkeeping and its
// native tests use these; the interfaces themselves are Windows-only (audio/xaudio2_27.h), so
// a voice is only a pointer here.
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

// A voice, as the platform-free code passes it around (defined in audio/xaudio2_27.h).
struct IXAudio2SourceVoice;
