// The RIFF chunk reader: FindChunk over the chunk layouts wave files have (chunks in any order,
// others between them, a RIFF size that disagrees with the file, a first chunk that is not RIFF),
// the end of the file (cut inside a header, a chunk running past the end, empty), the failure
// codes made from the system's error, and ReadChunkData's reads and short reads.
#include <gtest/gtest.h>

#include <vector>

#include "audio/wave_chunks.h"
#include "tests/audio/wave_bytes.h"

namespace {

using wavetest::Bytes;
using wavetest::Chunk;
using wavetest::MakeChunk;
using wavetest::Riff;
using wavetest::WatchedFile;

const std::uint32_t kUntouched = 0xDEADBEEF;

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

struct FindCase {
    const char* name;
    std::vector<std::uint8_t> file;
    std::uint32_t id;
    ChunkResult result;
    std::uint32_t size;       // when found
    std::uint32_t position;   // when found
};

// A headerless file: a format chunk, then a data chunk.
std::vector<std::uint8_t> NotRiff() {
    std::vector<std::uint8_t> out = {'f', 'm', 't', ' '};
    wavetest::Put32(out, 16);
    std::vector<std::uint8_t> body = Bytes(16);
    out.insert(out.end(), body.begin(), body.end());
    out.insert(out.end(), {'d', 'a', 't', 'a', 2, 0, 0, 0, 9, 9});
    return out;
}

// A wave file that ends with the header of a second RIFF chunk: no form type follows it.
std::vector<std::uint8_t> RiffHeaderAtTheEnd(const Chunk& fmt) {
    std::vector<std::uint8_t> out = Riff({fmt});
    out.insert(out.end(), {'R', 'I', 'F', 'F', 0x00, 0x80, 0x00, 0x3F});
    return out;
}

std::vector<FindCase> FindCases() {
    const auto fmt = MakeChunk("fmt ", Bytes(16));
    const auto data = MakeChunk("data", Bytes(10));
    const auto list = MakeChunk("LIST", Bytes(26));
    const auto plain = Riff({fmt, data});
    return {
        {"format chunk first", plain, kChunkFormat, kChunkFound, 16, 20},
        {"data after the format", plain, kChunkData, kChunkFound, 10, 44},
        {"RIFF gives its form type", plain, kChunkRiff, kChunkFound, 4, 8},
        {"data before the format", Riff({data, fmt}), kChunkFormat, kChunkFound, 16, 38},
        {"LIST between format and data", Riff({fmt, list, data}), kChunkData, kChunkFound, 10, 78},
        {"a chunk that is not there", plain, FourCC('f', 'a', 'c', 't'), kChunkNotFound, 0, 0},
        // An odd size is taken as stored: the next header follows at once, with no pad byte.
        {"odd-sized chunk, no pad", Riff({MakeChunk("junk", Bytes(3)), data}), kChunkData, kChunkFound, 10, 31},
        {"RIFF size smaller than the file", Riff({fmt, data}, 30), kChunkData, kChunkFound, 10, 44},
        {"RIFF size larger than the file", Riff({fmt, data}, 5000), kChunkData, kChunkFound, 10, 44},
        {"not RIFF: the first chunk is found", NotRiff(), kChunkFormat, kChunkFound, 16, 8},
        {"not RIFF: nothing after the first chunk", NotRiff(), kChunkData, kChunkNotFound, 0, 0},
        {"RIFF of size 0", Riff({fmt, data}, 0), kChunkData, kChunkNotFound, 0, 0},
        {"empty file", {}, kChunkRiff, kChunkNotFound, 0, 0},
        {"cut inside the first header", Cut(plain, 6), kChunkRiff, kChunkNotFound, 0, 0},
        {"cut inside the form type", Cut(plain, 10), kChunkFormat, kChunkNotFound, 0, 0},
        {"cut inside the data's header", Cut(plain, 40), kChunkData, kChunkNotFound, 0, 0},
        {"a second RIFF header ends the file", RiffHeaderAtTheEnd(fmt), kChunkData, kChunkNotFound, 0, 0},
        // The chunk found may run past the end: its size is reported as stored.
        {"data chunk running past the end", Cut(plain, 50), kChunkData, kChunkFound, 10, 44},
        {"a chunk before the data runs past the end",
         Riff({MakeChunk("junk", Bytes(4), 0x7FFFFFF0), data}), kChunkData, kChunkNotFound, 0, 0},
        {"a chunk size that wraps 32 bits", Riff({MakeChunk("junk", Bytes(4), 0xFFFFFFFF), data}), kChunkData,
         kChunkNotFound, 0, 0},
    };
}

TEST(FindChunk, LayoutsAndTheEndOfTheFile) {
    for (const FindCase& c : FindCases()) {
        SCOPED_TRACE(c.name);
        WatchedFile file(c.file);
        std::uint32_t size = kUntouched, position = kUntouched;
        EXPECT_EQ(c.result, FindChunk(file, c.id, &size, &position));
        EXPECT_EQ(c.result == kChunkFound ? c.size : kUntouched, size);
        EXPECT_EQ(c.result == kChunkFound ? c.position : kUntouched, position);
        // Headers are only asked for where the file holds them (the first header and the form
        // type aside, which a file shorter than 12 bytes cannot hold).
        EXPECT_LE(file.RequestedEnd(), std::max<std::uint64_t>(c.file.size(), 12));
    }
}

TEST(FindChunk, StartsOverOnEveryCall) {
    std::vector<std::uint8_t> bytes = Riff({MakeChunk("fmt ", Bytes(16)), MakeChunk("data", Bytes(4))});
    MemoryWaveFile file(bytes);
    std::uint32_t size = 0, position = 0;
    ASSERT_EQ(kChunkFound, FindChunk(file, kChunkData, &size, &position));
    ASSERT_EQ(kChunkFound, FindChunk(file, kChunkFormat, &size, &position));
    EXPECT_EQ(20u, position);
}

TEST(FindChunk, WalksEveryChunkOfALongFile) {
    std::vector<Chunk> chunks(5000, MakeChunk("junk", Bytes(2)));
    chunks.push_back(MakeChunk("data", Bytes(6)));
    std::vector<std::uint8_t> bytes = Riff(chunks);
    MemoryWaveFile file(bytes);
    std::uint32_t size = 0, position = 0;
    ASSERT_EQ(kChunkFound, FindChunk(file, kChunkData, &size, &position));
    EXPECT_EQ(6u, size);
    EXPECT_EQ(bytes.size() - 6, position);
}

// The system's errors come back as HRESULT_FROM_WIN32 of the last error, and nothing is stored.
TEST(FindChunk, SystemFailuresGiveTheirCode) {
    std::vector<std::uint8_t> bytes = Riff({MakeChunk("fmt ", Bytes(16)), MakeChunk("data", Bytes(4))});
    struct Failure {
        const char* name;
        bool seek;
        int index;
        std::uint32_t error;
        ChunkResult result;
    };
    const Failure failures[] = {
        {"the first seek (to the start)", true, 0, 6 /* invalid handle */, static_cast<ChunkResult>(0x80070006)},
        {"a seek to a later chunk", true, 2, 25 /* seek error */, static_cast<ChunkResult>(0x80070019)},
        {"the first header read", false, 0, 30 /* read fault */, static_cast<ChunkResult>(0x8007001E)},
        {"the form type read", false, 1, 23 /* CRC error */, static_cast<ChunkResult>(0x80070017)},
        {"a later header read", false, 3, 30, static_cast<ChunkResult>(0x8007001E)},
        {"a failure without a code", false, 2, 0, static_cast<ChunkResult>(0x80004005)},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        WatchedFile file(bytes);
        if (f.seek)
            file.FailSeek(f.index, f.error);
        else
            file.FailRead(f.index, f.error);
        std::uint32_t size = kUntouched, position = kUntouched;
        EXPECT_EQ(f.result, FindChunk(file, kChunkData, &size, &position));
        EXPECT_EQ(kUntouched, size);
        EXPECT_EQ(kUntouched, position);
    }
}

TEST(WalkChunks, ReportsEveryHeaderInOrder) {
    std::vector<std::uint8_t> bytes =
        Riff({MakeChunk("fmt ", Bytes(16)), MakeChunk("LIST", Bytes(4)), MakeChunk("data", Bytes(8), 100)});
    MemoryWaveFile file(bytes);
    std::vector<ChunkEntry> seen;
    EXPECT_EQ(kChunkNotFound, WalkChunks(file, [&](const ChunkEntry& e) {
                  seen.push_back(e);
                  return false;
              }));
    ASSERT_EQ(4u, seen.size());
    EXPECT_EQ(kChunkRiff, seen[0].id);
    EXPECT_EQ(bytes.size() - 8, seen[0].size);
    EXPECT_EQ(kFormWave, seen[0].formType);
    EXPECT_EQ(kChunkFormat, seen[1].id);
    EXPECT_EQ(FourCC('L', 'I', 'S', 'T'), seen[2].id);
    EXPECT_EQ(44u, seen[2].dataPosition);
    EXPECT_EQ(kChunkData, seen[3].id);
    EXPECT_EQ(100u, seen[3].size);   // as stored, past the end
}

TEST(ReadChunkData, ReadsWhereItIsToldAndOnlyWhatTheFileHolds) {
    std::vector<std::uint8_t> bytes = Bytes(32);
    std::uint8_t out[8] = {};
    {
        MemoryWaveFile file(bytes);
        ASSERT_EQ(0, ReadChunkData(file, out, 8, 20));
        EXPECT_EQ(0, std::memcmp(out, bytes.data() + 20, 8));
    }
    {
        // Past the end: the end-of-file failure, with the bytes the file did hold.
        MemoryWaveFile file(bytes);
        std::memset(out, 0, sizeof out);
        EXPECT_EQ(static_cast<ChunkResult>(0x80070026), ReadChunkData(file, out, 8, 28));
        EXPECT_EQ(0, std::memcmp(out, bytes.data() + 28, 4));
        EXPECT_EQ(static_cast<ChunkResult>(0x80070026), ReadChunkData(file, out, 1, 40));
    }
    {
        WatchedFile file(bytes);
        file.FailSeek(0, 131 /* negative seek */);
        EXPECT_EQ(static_cast<ChunkResult>(0x80070083), ReadChunkData(file, out, 4, 0));
    }
    {
        WatchedFile file(bytes);
        file.FailRead(0, 30);
        EXPECT_EQ(static_cast<ChunkResult>(0x8007001E), ReadChunkData(file, out, 4, 0));
    }
}

}  // namespace
