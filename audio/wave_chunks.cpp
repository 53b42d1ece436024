// The RIFF chunk walk, FindChunk and ReadChunkData (see wave_chunks.h).
#include "audio/wave_chunks.h"

namespace {

const std::uint32_t kHeaderBytes = 8;
const std::uint32_t kFormTypeBytes = 4;

enum class ReadOutcome { Whole, Short, Failed };

ReadOutcome ReadWhole(WaveFile& file, void* destination, std::uint32_t count) {
    std::uint32_t got = 0;
    if (!file.Read(destination, count, &got)) return ReadOutcome::Failed;
    return got == count ? ReadOutcome::Whole : ReadOutcome::Short;
}

std::uint32_t Le32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace

ChunkResult ResultFromSystemError(std::uint32_t error) {
    if (error == 0) return static_cast<ChunkResult>(0x80004005u);   // E_FAIL
    return static_cast<ChunkResult>((error & 0xFFFFu) | 0x00070000u | 0x80000000u);
}

ChunkResult WalkChunks(WaveFile& file, const std::function<bool(const ChunkEntry&)>& visit) {
    if (!file.SeekTo(0)) return ResultFromSystemError(file.LastError());
    const std::uint64_t fileSize = file.Size();
    std::uint64_t offset = 0;
    std::uint32_t riffSize = 0;
    for (;;) {
        std::uint8_t header[kHeaderBytes];
        ReadOutcome read = ReadWhole(file, header, kHeaderBytes);
        if (read == ReadOutcome::Failed) return ResultFromSystemError(file.LastError());
        if (read == ReadOutcome::Short) return kChunkNotFound;   // the end of the file

        ChunkEntry entry = {Le32(header), Le32(header + 4), offset + kHeaderBytes, 0};
        std::uint64_t walked = entry.size;
        if (entry.id == kChunkRiff) {
            riffSize = entry.size;
            walked = kFormTypeBytes;   // the sub-chunks follow the form type
            // Read only where the file holds it: a RIFF header may end the file (also one nested
            // further in).
            if (entry.dataPosition + kFormTypeBytes <= fileSize) {
                std::uint8_t form[kFormTypeBytes];
                read = ReadWhole(file, form, kFormTypeBytes);
                if (read == ReadOutcome::Failed) return ResultFromSystemError(file.LastError());
                if (read == ReadOutcome::Whole) entry.formType = Le32(form);
            }
        }
        if (visit(entry)) return kChunkFound;

        offset = entry.dataPosition + walked;
        // No RIFF chunk seen: not a wave file, or an empty one.
        if (riffSize == 0) return kChunkNotFound;
        // The next header has to lie within the file; a chunk that runs past the end ends it.
        if (offset + kHeaderBytes > fileSize) return kChunkNotFound;
        if (!file.SeekTo(offset)) return ResultFromSystemError(file.LastError());
    }
}

ChunkResult FindChunk(WaveFile& file, std::uint32_t id, std::uint32_t* size, std::uint32_t* dataPosition) {
    ChunkEntry found = {};
    ChunkResult result = WalkChunks(file, [&](const ChunkEntry& entry) {
        if (entry.id != id) return false;
        found = entry;
        return true;
    });
    if (result != kChunkFound) return result;
    // Positions are 32-bit, as the system's file positions in the game's reads are.
    if (found.dataPosition > 0xFFFFFFFFu) return kChunkNotFound;
    *size = found.id == kChunkRiff ? kFormTypeBytes : found.size;
    *dataPosition = static_cast<std::uint32_t>(found.dataPosition);
    return kChunkFound;
}

ChunkResult ReadChunkData(WaveFile& file, void* destination, std::uint32_t count, std::uint32_t position) {
    if (!file.SeekTo(position)) return ResultFromSystemError(file.LastError());
    ReadOutcome read = ReadWhole(file, destination, count);
    if (read == ReadOutcome::Failed) return ResultFromSystemError(file.LastError());
    if (read == ReadOutcome::Short) return ResultFromSystemError(kErrorHandleEof);
    return 0;
}
