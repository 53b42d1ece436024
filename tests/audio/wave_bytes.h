// Small wave files made in the tests, chunk by chunk, and file seams that fail or watch the reads,
// for the chunk reader and loader tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "audio/wave_file.h"

namespace wavetest {

inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
inline void Put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// One chunk: its id, its stored size (normally the data's length) and its data.
struct Chunk {
    std::string id;
    std::vector<std::uint8_t> data;
    std::int64_t storedSize = -1;   // -1: the data's length
};

inline Chunk MakeChunk(const std::string& id, std::vector<std::uint8_t> data, std::int64_t storedSize = -1) {
    Chunk chunk;
    chunk.id = id;
    chunk.data = std::move(data);
    chunk.storedSize = storedSize;
    return chunk;
}

inline std::vector<std::uint8_t> Bytes(std::size_t count, std::uint8_t first = 1) {
    std::vector<std::uint8_t> out(count);
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(first + i * 7);
    return out;
}

// A format chunk's data: the 16 bytes of a plain format, optionally the size field and more.
inline std::vector<std::uint8_t> Format(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                                        std::uint16_t bits, std::uint16_t blockAlign = 0) {
    std::vector<std::uint8_t> out;
    if (!blockAlign) blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    Put16(out, tag);
    Put16(out, channels);
    Put32(out, rate);
    Put32(out, rate * blockAlign);
    Put16(out, blockAlign);
    Put16(out, bits);
    return out;
}

// The 40 bytes of an extensible format whose subformat has this sample type (1 PCM, 3 float).
inline std::vector<std::uint8_t> ExtensibleFormat(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                                                  std::uint16_t validBits, std::uint32_t sampleType,
                                                  std::uint16_t extraSize = 22) {
    std::vector<std::uint8_t> out = Format(0xFFFE, channels, rate, bits);
    Put16(out, extraSize);
    Put16(out, validBits);
    Put32(out, channels == 1 ? 4u : 3u);
    Put32(out, sampleType);
    const std::uint8_t tail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    out.insert(out.end(), tail, tail + 12);
    return out;
}

// "RIFF", its size (the rest of the file unless given), the form type, then the chunks as given:
// no pad bytes are added, so a test decides about them itself.
inline std::vector<std::uint8_t> Riff(const std::vector<Chunk>& chunks, std::int64_t riffSize = -1,
                                      const char* form = "WAVE") {
    std::vector<std::uint8_t> body(form, form + 4);
    for (const Chunk& chunk : chunks) {
        body.insert(body.end(), chunk.id.begin(), chunk.id.end());
        Put32(body, static_cast<std::uint32_t>(chunk.storedSize >= 0 ? chunk.storedSize : chunk.data.size()));
        body.insert(body.end(), chunk.data.begin(), chunk.data.end());
    }
    std::vector<std::uint8_t> file = {'R', 'I', 'F', 'F'};
    Put32(file, static_cast<std::uint32_t>(riffSize >= 0 ? riffSize : body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// A memory file that records how far any read asked to reach and can fail its n-th seek or read
// with a system error code.
class WatchedFile : public WaveFile {
public:
    explicit WatchedFile(const std::vector<std::uint8_t>& bytes) : memory_(bytes) {}
    bool SeekTo(std::uint64_t position) override {
        if (Fails(failSeek_, seeks_++)) return false;
        position_ = position;
        return memory_.SeekTo(position);
    }
    bool Read(void* destination, std::uint32_t count, std::uint32_t* got) override {
        if (Fails(failRead_, reads_++)) return false;
        if (position_ + count > requestedEnd_) requestedEnd_ = position_ + count;
        bool ok = memory_.Read(destination, count, got);
        position_ += *got;
        return ok;
    }
    std::uint64_t Size() override { return memory_.Size(); }
    std::uint32_t LastError() override { return error_; }

    void FailSeek(int index, std::uint32_t error) { failSeek_ = index, error_ = error; }
    void FailRead(int index, std::uint32_t error) { failRead_ = index, error_ = error; }
    // The end of the furthest byte range any read asked for.
    std::uint64_t RequestedEnd() const { return requestedEnd_; }
    int Reads() const { return reads_; }

private:
    static bool Fails(int failAt, int index) { return failAt >= 0 && index == failAt; }
    MemoryWaveFile memory_;
    std::uint64_t position_ = 0, requestedEnd_ = 0;
    int seeks_ = 0, reads_ = 0, failSeek_ = -1, failRead_ = -1;
    std::uint32_t error_ = 0;
};

}  // namespace wavetest
