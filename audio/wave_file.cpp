// Wave files held in memory (see wave_file.h).
#include "audio/wave_file.h"

#include <cstring>

// Serves reads from borrowed memory; seeks go unchecked because each read clamps itself to the
// bytes left.
bool MemoryWaveFile::SeekTo(std::uint64_t position) {
    position_ = position;
    return true;
}

bool MemoryWaveFile::Read(void* destination, std::uint32_t count, std::uint32_t* got) {
    // Past the end the unsigned subtraction would wrap, so the remainder is 0.
    std::uint64_t left = position_ < size_ ? size_ - position_ : 0;
    std::uint32_t taken = left < count ? static_cast<std::uint32_t>(left) : count;
    if (taken) std::memcpy(destination, bytes_ + position_, taken);
    position_ += taken;
    *got = taken;
    return true;
}
