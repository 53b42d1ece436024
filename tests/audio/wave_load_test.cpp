// Loading a wave file into a sound effect: what a loaded effect holds (the format record as
// stored, the samples, the buffer), the files refused with their reasons (chunks missing or
// running past the end, format chunks too short, formats the engine cannot play) with the effect
// left silent and nothing read or allocated past the file, the game's three sounds, and every
// third-party wave file in the fixtures.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/sound_effects.h"
#include "audio/wave_chunks.h"
#include "tests/audio/wave_bytes.h"

namespace {

using wavetest::Bytes;
using wavetest::ExtensibleFormat;
using wavetest::Format;
using wavetest::MakeChunk;
using wavetest::Riff;
using wavetest::WatchedFile;

// Binary mode keeps every byte as stored, where text mode on Windows would translate line ends. A
// path that cannot be opened gives an empty vector and no error here, so a missing file shows up
// later as a refused load with the reason "no RIFF chunk".
std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// Loads through a watched file; the effect is released again by the caller's Loaded object.
struct Loaded {
    SoundEffect effect = {};
    bool ok = false;
    std::string reason;
    std::uint64_t requestedEnd = 0;
    // The watched file lives only as long as this constructor, so what a test needs from it is
    // copied out. Checks made later on the effect's samples therefore also show that they outlive
    // the file they came from.
    explicit Loaded(const std::vector<std::uint8_t>& bytes) {
        WatchedFile file(bytes);
        ok = LoadWave(file, effect, &reason);
        requestedEnd = file.RequestedEnd();
    }
    // Runs for refused effects too, and when an ASSERT leaves the test early, so tests using
    // Loaded need no release of their own.
    ~Loaded() { ReleaseSoundEffect(effect); }
};

// Format() derives the values the file leaves to it: a stereo 16-bit frame is 2 * 16 / 8 = 4
// bytes, and 22050 * 4 gives the 88200 bytes a second checked below. The LIST chunk in between
// makes the loader step over a chunk to reach the data.
TEST(LoadWave, PlainPcmFillsTheFirst16BytesAndTheBuffer) {
    std::vector<std::uint8_t> samples = Bytes(400);
    Loaded loaded(Riff({MakeChunk("fmt ", Format(1, 2, 22050, 16)), MakeChunk("LIST", Bytes(26)),
                        MakeChunk("data", samples)}));
    ASSERT_TRUE(loaded.ok) << loaded.reason;
    const SoundEffect& e = loaded.effect;
    EXPECT_EQ(1, e.format.formatTag);
    EXPECT_EQ(2, e.format.channels);
    EXPECT_EQ(22050u, e.format.samplesPerSec);
    EXPECT_EQ(88200u, e.format.avgBytesPerSec);
    EXPECT_EQ(4, e.format.blockAlign);
    EXPECT_EQ(16, e.format.bitsPerSample);
    const std::uint8_t* record = reinterpret_cast<const std::uint8_t*>(&e.format);
    // The stored format ends at byte 16, so the rest of the 40-byte record has to stay zero rather
    // than take bytes of the chunk that follows.
    for (int i = 16; i < 40; ++i) EXPECT_EQ(0, record[i]) << "byte " << i;
    ASSERT_NE(nullptr, e.samples);
    EXPECT_EQ(0, std::memcmp(e.samples, samples.data(), samples.size()));
    EXPECT_EQ(XAUDIO2_END_OF_STREAM, e.buffer.Flags);
    EXPECT_EQ(400u, e.buffer.AudioBytes);
    EXPECT_EQ(e.samples, e.buffer.pAudioData);
    EXPECT_EQ(0u, e.buffer.PlayBegin + e.buffer.PlayLength + e.buffer.LoopBegin + e.buffer.LoopLength +
                      e.buffer.LoopCount);
    EXPECT_EQ(nullptr, e.buffer.pContext);
    EXPECT_EQ(nullptr, e.voice);   // prepared later, on the engine
}

// Twenty valid bits in 24-bit samples are accepted, since the valid bits may be fewer than the
// stored ones. A frame is 2 * 24 / 8 = 6 bytes, so the 60 data bytes are 10 whole frames and none
// are cut off.
TEST(LoadWave, ExtensibleFormatIsCopiedWhole) {
    std::vector<std::uint8_t> format = ExtensibleFormat(2, 48000, 24, 20, 1);
    Loaded loaded(Riff({MakeChunk("fmt ", format), MakeChunk("fact", Bytes(4)), MakeChunk("data", Bytes(60))}));
    ASSERT_TRUE(loaded.ok) << loaded.reason;
    EXPECT_EQ(0, std::memcmp(&loaded.effect.format, format.data(), 40));
    EXPECT_EQ(60u, loaded.effect.buffer.AudioBytes);
}

struct LoadCase {
    const char* name;
    std::vector<std::uint8_t> file;
    bool loads;
    const char* reasonPart;         // refused: a part of the reason
    std::uint32_t audioBytes;       // loaded: the buffer's size
    std::uint16_t extraSize;        // loaded: the record's size field
};

std::vector<LoadCase> LoadCases() {
    const auto pcm16 = MakeChunk("fmt ", Format(1, 1, 44100, 16));
    const auto data = MakeChunk("data", Bytes(100));
    std::vector<std::uint8_t> pcm18 = Format(1, 1, 44100, 16);
    wavetest::Put16(pcm18, 0xFFFF);   // a size field that would reach far past the record
    // The size field says 60 and the chunk really holds 18 + 60 = 78 bytes. The record has room
    // for 40, so the loader keeps the first 40 and the expected size field is 22, not the stored
    // 60.
    std::vector<std::uint8_t> bigFormat = ExtensibleFormat(1, 44100, 16, 16, 1, 60);
    bigFormat.resize(18 + 60, 0xEE);
    std::vector<std::uint8_t> wave = Riff({pcm16, data});
    std::vector<std::uint8_t> notWave = wave;
    // The form type sits at offset 8, after "RIFF" and the size.
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    return {
        {"form type other than WAVE: the chunks decide", notWave, true, "", 100, 0},
        {"data size with a cut-off frame", Riff({MakeChunk("fmt ", Format(1, 2, 44100, 16)), data}), true, "", 100, 0},
        {"data size with a cut-off frame (odd)", Riff({pcm16, MakeChunk("data", Bytes(101))}), true, "", 100, 0},
        {"PCM size field that reaches past the record", Riff({MakeChunk("fmt ", pcm18), data}), true, "", 100, 0},
        {"extensible size field larger than its 22", Riff({MakeChunk("fmt ", bigFormat), data}), true, "", 100, 22},
        {"32-bit float", Riff({MakeChunk("fmt ", Format(3, 2, 48000, 32)), MakeChunk("data", Bytes(64))}), true, "", 64,
         0},
        {"8-bit PCM", Riff({MakeChunk("fmt ", Format(1, 1, 8000, 8)), MakeChunk("data", Bytes(7))}), true, "", 7, 0},
        {"not a RIFF file", std::vector<std::uint8_t>(wave.begin() + 12, wave.end()), false, "no RIFF chunk", 0, 0},
        {"empty file", {}, false, "no RIFF chunk", 0, 0},
        {"no format chunk", Riff({data}), false, "no format chunk", 0, 0},
        {"no data chunk", Riff({pcm16}), false, "no data chunk", 0, 0},
        {"data chunk past the end", Riff({pcm16, MakeChunk("data", Bytes(100), 101)}), false, "run past the end", 0, 0},
        {"data chunk far past the end", Riff({pcm16, MakeChunk("data", Bytes(100), 0xFFFFFFF0)}), false,
         "run past the end", 0, 0},
        {"format chunk past the end", Riff({MakeChunk("fmt ", Format(1, 1, 44100, 16), 0x10000)}), false,
         "run past the end", 0, 0},
        {"format chunk of 14 bytes", Riff({MakeChunk("fmt ", Bytes(14)), data}), false, "holds 14 bytes", 0, 0},
        {"extensible format in 18 bytes",
         Riff({MakeChunk("fmt ", std::vector<std::uint8_t>(bigFormat.begin(), bigFormat.begin() + 18)), data}), false,
         "fewer than the 40", 0, 0},
        {"extensible with a short size field", Riff({MakeChunk("fmt ", ExtensibleFormat(1, 44100, 16, 16, 1, 20)), data}),
         false, "extra bytes", 0, 0},
        {"extensible with more valid bits than bits",
         Riff({MakeChunk("fmt ", ExtensibleFormat(1, 44100, 16, 20, 1)), data}), false, "valid bits", 0, 0},
        {"extensible of an unknown subformat", Riff({MakeChunk("fmt ", ExtensibleFormat(1, 44100, 16, 16, 2)), data}),
         false, "subformat", 0, 0},
        {"ADPCM", Riff({MakeChunk("fmt ", Format(2, 1, 22050, 4, 512)), data}), false, "Microsoft ADPCM", 0, 0},
        {"MPEG layer 3", Riff({MakeChunk("fmt ", Format(0x55, 2, 44100, 0, 1)), data}), false, "MPEG layer 3", 0, 0},
        {"12-bit PCM", Riff({MakeChunk("fmt ", Format(1, 1, 44100, 12, 2)), data}), false, "12-bit PCM", 0, 0},
        {"64-bit float", Riff({MakeChunk("fmt ", Format(3, 1, 44100, 64)), data}), false, "64-bit IEEE float", 0, 0},
        {"no channels", Riff({MakeChunk("fmt ", Format(1, 0, 44100, 16, 2)), data}), false, "0 channels", 0, 0},
        {"65 channels", Riff({MakeChunk("fmt ", Format(1, 65, 44100, 8)), MakeChunk("data", Bytes(130))}), false,
         "65 channels", 0, 0},
        {"500 frames a second", Riff({MakeChunk("fmt ", Format(1, 1, 500, 16)), data}), false, "500 frames", 0, 0},
        {"block align that is not one frame", Riff({MakeChunk("fmt ", Format(1, 2, 44100, 16, 2)), data}), false,
         "block of 2 bytes", 0, 0},
        {"empty data chunk", Riff({pcm16, MakeChunk("data", {})}), false, "no whole sample frame", 0, 0},
        {"data shorter than a frame", Riff({MakeChunk("fmt ", Format(1, 2, 44100, 16)), MakeChunk("data", Bytes(3))}),
         false, "no whole sample frame", 0, 0},
    };
}

TEST(LoadWave, RefusesWhatTheEngineCannotPlayAndReadsOnlyTheFile) {
    for (const LoadCase& c : LoadCases()) {
        SCOPED_TRACE(c.name);
        Loaded loaded(c.file);
        EXPECT_EQ(c.loads, loaded.ok) << loaded.reason;
        // The watched file records what was asked for, not what was delivered, so an oversized
        // chunk must be refused before its read is tried. The 12 allows for the RIFF header of a
        // shorter file.
        EXPECT_LE(loaded.requestedEnd, std::max<std::uint64_t>(c.file.size(), 12));
        if (c.loads) {
            EXPECT_EQ(c.audioBytes, loaded.effect.buffer.AudioBytes);
            EXPECT_EQ(c.extraSize, loaded.effect.format.extraSize);
            continue;
        }
        EXPECT_NE(std::string::npos, loaded.reason.find(c.reasonPart)) << loaded.reason;
        // Refused: the effect stays silent, nothing filled in.
        SoundEffect empty = {};
        // Comparing the whole struct also catches a format or buffer field filled in before the
        // refusal.
        EXPECT_EQ(0, std::memcmp(&empty, &loaded.effect, sizeof empty));
    }
}

// Fails the loader's reads one by one without knowing how many there are. With n reads, passes 0
// to n - 1 must be refused and pass n never meets its failure, so it loads and ends the loop. The
// limit of 12 has to stay above n for that last pass to be reached.
TEST(LoadWave, ReadFailuresRefuseWithTheirCode) {
    std::vector<std::uint8_t> bytes = Riff({MakeChunk("fmt ", Format(1, 1, 44100, 16)), MakeChunk("data", Bytes(10))});
    for (int read = 0; read < 12; ++read) {
        SCOPED_TRACE(read);
        WatchedFile file(bytes);
        file.FailRead(read, 30);
        SoundEffect effect = {};
        std::string reason;
        bool ok = LoadWave(file, effect, &reason);
        if (read >= file.Reads()) {   // past the last read the loader makes: it loaded
            EXPECT_TRUE(ok);
            ReleaseSoundEffect(effect);
            break;
        }
        EXPECT_FALSE(ok);
        // Error 30 is 0x1E, which HRESULT_FROM_WIN32 turns into 0x8007001E.
        EXPECT_NE(std::string::npos, reason.find("0x8007001E")) << reason;
        // Holds for the read of the samples themselves too; nothing releases the effect on this
        // path.
        EXPECT_EQ(nullptr, effect.samples);
    }
}

TEST(LoadWave, AnEffectIsLoadedOnce) {
    std::vector<std::uint8_t> bytes = Riff({MakeChunk("fmt ", Format(1, 1, 44100, 16)), MakeChunk("data", Bytes(10))});
    MemoryWaveFile file(bytes);
    SoundEffect effect = {};
    ASSERT_TRUE(LoadWave(file, effect, nullptr));
    const std::uint8_t* first = effect.samples;
    std::string reason;
    // The same file is good and each chunk search starts at its beginning, so the refusal comes
    // from the effect already holding samples. The old samples must stay in place.
    EXPECT_FALSE(LoadWave(file, effect, &reason));
    EXPECT_EQ(first, effect.samples);
    ReleaseSoundEffect(effect);
    EXPECT_EQ(nullptr, effect.samples);
}

struct FileCase {
    const char* path;   // under the source tree or the fixtures
    std::uint16_t tag, channels;
    std::uint32_t rate;
    std::uint16_t bits;
    std::uint32_t audioBytes;
};

// The ASSERT returns from this function only, so the caller's loop still goes on to the next file.
void ExpectLoads(const std::string& path, const FileCase& c) {
    SCOPED_TRACE(path);
    Loaded loaded(ReadFileBytes(path));
    ASSERT_TRUE(loaded.ok) << loaded.reason;
    EXPECT_EQ(c.tag, loaded.effect.format.formatTag);
    EXPECT_EQ(c.channels, loaded.effect.format.channels);
    EXPECT_EQ(c.rate, loaded.effect.format.samplesPerSec);
    EXPECT_EQ(c.bits, loaded.effect.format.bitsPerSample);
    EXPECT_EQ(c.audioBytes, loaded.effect.buffer.AudioBytes);
}

TEST(LoadWave, TheGamesSounds) {
    // Sizes from the files' own data chunks; chest_close has the 40-byte format.
    const FileCase sounds[] = {
        {"assets/Sounds/chest_open.wav", 1, 1, 44100, 16, 79380},
        {"assets/Sounds/chest_close.wav", 0xFFFE, 1, 44100, 16, 44100},
        {"assets/Sounds/use_nothing.wav", 1, 1, 44100, 16, 5292},
    };
    for (const FileCase& c : sounds) ExpectLoads(std::string(KESTRANE_SOURCE_DIR) + "/" + c.path, c);
}

TEST(LoadWave, ThirdPartyFixtures) {
    const std::string root = KESTRANE_FIXTURES_DIR "/wav/";
    // Only this one file is probed. If it is there and another fixture is not, that one fails
    // instead of being skipped.
    if (!Exists(root + "blitz3d/boot1.wav")) GTEST_SKIP() << "no third-party fixtures at " << root;
    // The two pluck files hold the same number of frames: 6614 / 2 and 19842 / 6 are both 3307.
    const FileCase fixtures[] = {
        // Its RIFF size is 12 bytes short of the file: the walk goes on to the data anyway.
        {"blitz3d/boot1.wav", 1, 1, 22050, 16, 24192},
        {"cpython/pluck-pcm8.wav", 1, 2, 11025, 8, 6614},
        {"cpython/pluck-pcm24-ext.wav", 0xFFFE, 2, 11025, 24, 19842},
        // LIST and "id3 " after the data.
        {"wavefile/Audacity-16bit.wav", 1, 2, 8000, 16, 125972},
    };
    for (const FileCase& c : fixtures) ExpectLoads(root + c.path, c);
}

}  // namespace
