// wavinfo: reads a wave file with the game's own chunk reader and sound loader and prints what
// they make of it, as JSON on stdout.
//
// Usage: wavinfo FILE.wav. Prints the file's size and RIFF form type, every chunk in file order
// with its stored size and where its data starts (and whether it runs past the end of the file),
// the format chunk's fields, the number of sample frames the game would play and whether it
// would play the file. A file the game refuses is still described, with the reason, and makes
// wavinfo exit with status 1 and the reason on stderr; a file that cannot be read gives status 1
// and no report. Modders use it to check a sound before the game meets it.
#include <stdio.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/sound_effects.h"
#include "audio/wave_chunks.h"
#include "audio/wave_format.h"
#include "tools/xinfo/json_writer.h"

namespace {

// A chunk id as text; bytes that are not printable show as '?'.
std::string IdText(std::uint32_t id) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        char c = static_cast<char>((id >> (8 * i)) & 0xFF);
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text;
}

void PrintChunks(JsonWriter& w, WaveFile& file, std::uint64_t fileSize) {
    w.BeginArray("chunks");
    ChunkResult result = WalkChunks(file, [&](const ChunkEntry& chunk) {
        w.BeginObject();
        w.String("id", IdText(chunk.id).c_str());
        w.Integer("size", chunk.size);
        w.Integer("position", static_cast<unsigned long>(chunk.dataPosition));
        if (chunk.id == kChunkRiff) {
            w.String("form", IdText(chunk.formType).c_str());
            w.Bool("sizeMatchesFile", static_cast<std::uint64_t>(chunk.size) + 8 == fileSize);
        } else {
            w.Bool("pastEnd", chunk.dataPosition + chunk.size > fileSize);
        }
        w.EndObject();
        return false;
    });
    w.EndArray();
    if (result < 0) w.Integer("walkFailure", static_cast<std::uint32_t>(result));
}

// The format chunk's fields as stored (its first 40 bytes at most), or nothing when the file has
// no format chunk the reader can read whole.
void PrintFormat(JsonWriter& w, WaveFile& file) {
    std::uint32_t size = 0, position = 0;
    WaveFormatRecord format = {};
    if (FindChunk(file, kChunkFormat, &size, &position) != kChunkFound || size < kPlainFormatBytes ||
        ReadChunkData(file, &format, size < sizeof format ? size : sizeof format, position) != 0) {
        w.String("format", nullptr);
        return;
    }
    w.BeginObject("format");
    w.Integer("chunkSize", size);
    w.Integer("tag", format.formatTag);
    w.String("tagName", FormatTagName(format.formatTag));
    w.Integer("channels", format.channels);
    w.Integer("samplesPerSec", format.samplesPerSec);
    w.Integer("avgBytesPerSec", format.avgBytesPerSec);
    w.Integer("blockAlign", format.blockAlign);
    w.Integer("bitsPerSample", format.bitsPerSample);
    if (size >= 18) w.Integer("extraSize", format.extraSize);
    if (format.formatTag == kWaveFormatExtensible && size >= kExtensibleFormatBytes) {
        char mask[16];
        snprintf(mask, sizeof mask, "0x%08lx", static_cast<unsigned long>(format.channelMask));
        w.Integer("validBitsPerSample", format.validBitsPerSample);
        w.String("channelMask", mask);
        w.Integer("sampleType", SampleType(format));
        w.String("sampleTypeName", SampleType(format) ? FormatTagName(SampleType(format)) : "unknown");
    }
    w.EndObject();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: wavinfo FILE.wav\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        fprintf(stderr, "wavinfo: %s: cannot be opened\n", argv[1]);
        return 1;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    MemoryWaveFile file(bytes);

    SoundEffect effect = {};
    std::string reason;
    bool plays = LoadWave(file, effect, &reason);

    JsonWriter w(stdout);
    w.BeginObject();
    w.String("file", argv[1]);
    w.Integer("size", static_cast<unsigned long>(bytes.size()));
    PrintChunks(w, file, bytes.size());
    PrintFormat(w, file);
    if (plays) {
        w.Integer("frames", effect.buffer.AudioBytes / effect.format.blockAlign);
        w.Number("seconds", static_cast<double>(effect.buffer.AudioBytes / effect.format.blockAlign) /
                                effect.format.samplesPerSec);
    } else {
        w.String("frames", nullptr);
    }
    w.Bool("plays", plays);
    w.String("reason", plays ? nullptr : reason.c_str());
    w.EndObject();
    w.Finish();
    ReleaseSoundEffect(effect);
    if (!plays) {
        fprintf(stderr, "wavinfo: %s: %s\n", argv[1], reason.c_str());
        return 1;
    }
    return 0;
}
