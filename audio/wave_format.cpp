// Format tag names and the playable-format rule (see wave_format.h).
#include "audio/wave_format.h"

#include <cstdio>
#include <cstring>

#include "audio/xaudio2_27.h"

namespace {

// Decides whether a format record can be played and words the reason when it cannot.
// CheckWaveFormat tests the chunk's length first, then the extensible fields, the sample type that
// SampleType resolves, and last the bit depth, channels, rate and block size; the first failed
// test ends the check. The order matters, since later tests rely on fields and ranges that earlier
// ones have established. FormatTagName serves the messages and has no say in the decision.
struct TagName {
    std::uint16_t tag;
    const char* name;
};

const TagName kTagNames[] = {
    {0x0001, "PCM"},
    {0x0002, "Microsoft ADPCM"},
    {0x0003, "IEEE float"},
    {0x0006, "A-law"},
    {0x0007, "mu-law"},
    {0x0011, "IMA ADPCM"},
    {0x0050, "MPEG"},
    {0x0055, "MPEG layer 3"},
    {0x0161, "WMA"},
    {0x0162, "WMA Professional"},
    {0x0166, "XMA2"},
    {0xFFFE, "extensible"},
};

// The wave subtypes are {xxxxxxxx-0000-0010-8000-00AA00389B71} with the sample type in the
// first 32 bits; this is the part after it, as the GUID's bytes are stored.
const std::uint8_t kSubtypeTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The text is copied into the string, so callers can pass a stack buffer; a null reason drops it.
bool Refuse(std::string* reason, const char* text) {
    if (reason) *reason = text;
    return false;
}

// Takes the resolved sample type, so extensible formats obey the same depths as plain ones.
bool PlayableBits(std::uint16_t type, std::uint16_t bits) {
    if (type == kWaveFormatPcm) return bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (type == kWaveFormatFloat) return bits == 32;
    return false;
}

}  // namespace

const char* FormatTagName(std::uint16_t tag) {
    for (const TagName& entry : kTagNames)
        if (entry.tag == tag) return entry.name;
    return "unknown";
}

std::uint16_t SampleType(const WaveFormatRecord& format) {
    if (format.formatTag != kWaveFormatExtensible) return format.formatTag;
    // Without the standard tail the first four bytes are no format tag; 0 matches neither playable
    // type.
    if (std::memcmp(format.subFormat + 4, kSubtypeTail, sizeof kSubtypeTail) != 0) return 0;
    // Stored little-endian: bytes 03 00 00 00 give 3, IEEE float.
    std::uint32_t type = static_cast<std::uint32_t>(format.subFormat[0]) | format.subFormat[1] << 8 |
                         format.subFormat[2] << 16 | static_cast<std::uint32_t>(format.subFormat[3]) << 24;
    // Cutting to 16 bits would let 0x00010001 pass as PCM, so larger values become 0.
    return type <= 0xFFFF ? static_cast<std::uint16_t>(type) : 0;
}

bool CheckWaveFormat(const WaveFormatRecord& format, std::uint32_t chunkSize, std::string* reason) {
    char text[160];
    // The loader zero-fills what a short chunk lacks, so the stored size is what shows that fields
    // are missing.
    if (chunkSize < kPlainFormatBytes) {
        std::snprintf(text, sizeof text, "the format chunk holds %u bytes, fewer than the %u of the smallest format",
                      static_cast<unsigned>(chunkSize), static_cast<unsigned>(kPlainFormatBytes));
        return Refuse(reason, text);
    }
    if (format.formatTag == kWaveFormatExtensible) {
        if (chunkSize < kExtensibleFormatBytes) {
            std::snprintf(text, sizeof text, "the extensible format chunk holds %u bytes, fewer than the %u it needs",
                          static_cast<unsigned>(chunkSize), static_cast<unsigned>(kExtensibleFormatBytes));
            return Refuse(reason, text);
        }
        // A lower bound only: LoadWave sets the field to exactly 22 once the format is accepted.
        if (format.extraSize < kExtensibleExtraSize) {
            std::snprintf(text, sizeof text, "the extensible format declares %u extra bytes, fewer than its %u",
                          static_cast<unsigned>(format.extraSize), static_cast<unsigned>(kExtensibleExtraSize));
            return Refuse(reason, text);
        }
        // 24 valid bits in a 32-bit sample pass; 0, or 24 in a 16-bit sample, do not.
        if (format.validBitsPerSample == 0 || format.validBitsPerSample > format.bitsPerSample) {
            std::snprintf(text, sizeof text, "%u valid bits in a %u-bit sample",
                          static_cast<unsigned>(format.validBitsPerSample), static_cast<unsigned>(format.bitsPerSample));
            return Refuse(reason, text);
        }
    }
    std::uint16_t type = SampleType(format);
    if (type != kWaveFormatPcm && type != kWaveFormatFloat) {
        if (format.formatTag == kWaveFormatExtensible)
            return Refuse(reason, "the extensible format's subformat is neither integer PCM nor IEEE float");
        std::snprintf(text, sizeof text, "format 0x%04X (%s) is not played: only integer PCM and IEEE float are",
                      static_cast<unsigned>(format.formatTag), FormatTagName(format.formatTag));
        return Refuse(reason, text);
    }
    // The message names the resolved type, so an extensible format is reported as PCM or IEEE
    // float.
    if (!PlayableBits(type, format.bitsPerSample)) {
        std::snprintf(text, sizeof text, "%u-bit %s samples are not played", static_cast<unsigned>(format.bitsPerSample),
                      FormatTagName(type));
        return Refuse(reason, text);
    }
    if (format.channels < 1 || format.channels > XAUDIO2_MAX_AUDIO_CHANNELS) {
        std::snprintf(text, sizeof text, "%u channels, outside 1 to %u", static_cast<unsigned>(format.channels),
                      static_cast<unsigned>(XAUDIO2_MAX_AUDIO_CHANNELS));
        return Refuse(reason, text);
    }
    if (format.samplesPerSec < XAUDIO2_MIN_SAMPLE_RATE || format.samplesPerSec > XAUDIO2_MAX_SAMPLE_RATE) {
        std::snprintf(text, sizeof text, "%u frames a second, outside %u to %u", static_cast<unsigned>(format.samplesPerSec),
                      static_cast<unsigned>(XAUDIO2_MIN_SAMPLE_RATE), static_cast<unsigned>(XAUDIO2_MAX_SAMPLE_RATE));
        return Refuse(reason, text);
    }
    // 16-bit stereo gives 2 * 16 / 8 = 4. The division is exact because the accepted depths are
    // whole bytes.
    unsigned frameBytes = static_cast<unsigned>(format.channels) * format.bitsPerSample / 8;
    // With at least one channel and 8 bits, a matching blockAlign cannot be 0, which LoadWave
    // needs when it takes the data size modulo blockAlign.
    if (format.blockAlign != frameBytes) {
        std::snprintf(text, sizeof text, "a block of %u bytes, where %u channels of %u bits make %u",
                      static_cast<unsigned>(format.blockAlign), static_cast<unsigned>(format.channels),
                      static_cast<unsigned>(format.bitsPerSample), frameBytes);
        return Refuse(reason, text);
    }
    return true;
}
