// The format record of a sound effect and the rule for which formats the game plays.
// Platform-free; used by the sound loader (audio/sound_effects.cpp) and tools/wavinfo.
#pragma once

#include <cstdint>
#include <string>

// The wave file's format chunk as stored, at most 40 bytes, laid out as WAVEFORMATEXTENSIBLE
// (a 16-byte plain PCM chunk fills the first 16 bytes; the rest stays zero). The engine takes it
// as its WAVEFORMATEX.
#pragma pack(push, 1)
struct WaveFormatRecord {
    std::uint16_t formatTag;
    std::uint16_t channels;
    std::uint32_t samplesPerSec;
    std::uint32_t avgBytesPerSec;
    std::uint16_t blockAlign;
    std::uint16_t bitsPerSample;
    std::uint16_t extraSize;            // cbSize: bytes after the first 18
    std::uint16_t validBitsPerSample;   // extensible only, from here on
    std::uint32_t channelMask;
    std::uint8_t subFormat[16];
};
#pragma pack(pop)
static_assert(sizeof(WaveFormatRecord) == 40, "the record is WAVEFORMATEXTENSIBLE's 40 bytes");

const std::uint16_t kWaveFormatPcm = 1;
const std::uint16_t kWaveFormatFloat = 3;
const std::uint16_t kWaveFormatExtensible = 0xFFFE;
const std::uint32_t kPlainFormatBytes = 16;        // PCMWAVEFORMAT
const std::uint32_t kExtensibleFormatBytes = 40;   // WAVEFORMATEXTENSIBLE
const std::uint16_t kExtensibleExtraSize = 22;

// A common name for a format tag ("PCM", "IEEE float", "Microsoft ADPCM", ...), or "unknown".
const char* FormatTagName(std::uint16_t tag);

// The sample type of a format: its tag, or for an extensible format the one its subformat names
// (0 when the subformat is not one of the standard wave subtypes).
std::uint16_t SampleType(const WaveFormatRecord& format);

// Whether the engine can play this format as the game hands it over (one buffer of integer PCM of
// 8, 16, 24 or 32 bits or of 32-bit float, 1 to 64 channels, 1000 to 200000 frames a second,
// a block of exactly one frame). chunkSize is the format chunk's stored size. False with the
// reason otherwise, including a chunk too short for the format it names.
bool CheckWaveFormat(const WaveFormatRecord& format, std::uint32_t chunkSize, std::string* reason);
