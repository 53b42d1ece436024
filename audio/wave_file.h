// The file operations the wave chunk reader needs, behind a small seam: the game reads through
// a Win32 file handle (audio/load_sounds.cpp), while the tests, the fuzzer and wavinfo read
// bytes held in memory on any platform. Used by audio/wave_chunks and audio/sound_effects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A file opened for reading. Positions are absolute byte offsets from the start.
class WaveFile {
public:
    // Moves the read position; a position past the end is allowed (reads there get nothing).
    // False when the system refuses, with the reason in LastError().
    virtual bool SeekTo(std::uint64_t position) = 0;
    // Reads up to count bytes at the read position and moves past them. A read that meets the
    // end of the file succeeds with fewer bytes in *got; false is a failure of the system, with
    // the reason in LastError().
    virtual bool Read(void* destination, std::uint32_t count, std::uint32_t* got) = 0;
    // The file's size in bytes.
    virtual std::uint64_t Size() = 0;
    // The system's error code of the last failed operation (Win32 numbering).
    virtual std::uint32_t LastError() = 0;

protected:
    ~WaveFile() {}
};

// A whole file already in memory. The bytes are borrowed and must outlive the object.
class MemoryWaveFile : public WaveFile {
public:
    MemoryWaveFile(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size), position_(0) {}
    explicit MemoryWaveFile(const std::vector<std::uint8_t>& bytes)
        : MemoryWaveFile(bytes.data(), bytes.size()) {}
    virtual ~MemoryWaveFile() {}

    bool SeekTo(std::uint64_t position) override;
    bool Read(void* destination, std::uint32_t count, std::uint32_t* got) override;
    std::uint64_t Size() override { return size_; }
    std::uint32_t LastError() override { return 0; }   // memory never fails

private:
    const std::uint8_t* bytes_;
    std::size_t size_;
    std::uint64_t position_;
};
