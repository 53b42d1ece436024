// Feeds arbitrary bytes to the wave chunk reader and the loader, as the game would read a wave
// file. Checks what the engine relies on afterwards: chunks are found only where the file holds
// their header, no read asks past the file (but for the first header and the form type of a file
// too short for them), and a loaded effect has a playable format, a buffer of whole frames that
// lies within the data chunk and holds the file's own bytes; a refused one is left silent.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/sound_effects.h"
#include "audio/wave_chunks.h"
#include "tests/audio/wave_bytes.h"

#define FUZZ_CHECK(cond)      \
    do {                      \
        if (!(cond)) abort(); \
    } while (0)

namespace {

const uint32_t kIds[] = {kChunkRiff, kChunkFormat, kChunkData, FourCC('L', 'I', 'S', 'T')};

void CheckFind(const std::vector<uint8_t>& bytes) {
    for (uint32_t id : kIds) {
        wavetest::WatchedFile file(bytes);
        uint32_t size = 0, position = 0;
        ChunkResult result = FindChunk(file, id, &size, &position);
        FUZZ_CHECK(result == kChunkFound || result == kChunkNotFound);   // memory never fails
        FUZZ_CHECK(file.RequestedEnd() <= std::max<uint64_t>(bytes.size(), 12));
        if (result != kChunkFound) continue;
        FUZZ_CHECK(position >= 8 && position <= bytes.size());
        FUZZ_CHECK(memcmp(bytes.data() + position - 8, &id, 4) == 0 || id == kChunkRiff);
        if (id == kChunkRiff) FUZZ_CHECK(size == 4 && position == 8);
        // Reading what was found: all of it, or the end-of-file failure.
        uint8_t chunk[256];
        uint32_t count = std::min<uint32_t>(size, sizeof chunk);
        ChunkResult read = ReadChunkData(file, chunk, count, position);
        FUZZ_CHECK(read == 0 ? position + count <= bytes.size() : read == static_cast<ChunkResult>(0x80070026));
        if (read == 0) FUZZ_CHECK(memcmp(chunk, bytes.data() + position, count) == 0);
    }
}

void CheckLoad(const std::vector<uint8_t>& bytes) {
    wavetest::WatchedFile file(bytes);
    SoundEffect effect = {};
    std::string reason;
    bool ok = LoadWave(file, effect, &reason);
    FUZZ_CHECK(file.RequestedEnd() <= std::max<uint64_t>(bytes.size(), 12));
    if (!ok) {
        FUZZ_CHECK(!reason.empty());
        FUZZ_CHECK(effect.samples == nullptr && effect.voice == nullptr && effect.buffer.AudioBytes == 0);
        return;
    }
    uint32_t size = 0, position = 0;
    MemoryWaveFile again(bytes);
    FUZZ_CHECK(FindChunk(again, kChunkData, &size, &position) == kChunkFound);
    FUZZ_CHECK(static_cast<uint64_t>(position) + size <= bytes.size());
    const WaveFormatRecord& f = effect.format;
    FUZZ_CHECK(CheckWaveFormat(f, 40, nullptr));
    FUZZ_CHECK(f.extraSize == (f.formatTag == kWaveFormatExtensible ? 22 : 0));
    FUZZ_CHECK(effect.buffer.Flags == XAUDIO2_END_OF_STREAM && effect.buffer.pAudioData == effect.samples);
    FUZZ_CHECK(effect.buffer.AudioBytes > 0 && effect.buffer.AudioBytes <= size);
    FUZZ_CHECK(effect.buffer.AudioBytes % f.blockAlign == 0);
    FUZZ_CHECK(memcmp(effect.samples, bytes.data() + position, effect.buffer.AudioBytes) == 0);
    ReleaseSoundEffect(effect);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    CheckFind(bytes);
    CheckLoad(bytes);
    return 0;
}
