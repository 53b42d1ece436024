// The RIFF chunk reader of the sound loader: finding a chunk by its id and reading a chunk's
// bytes. Platform-free over the WaveFile seam, so the same code runs in the game, in the native
// tests and fuzzer, and in tools/wavinfo. Used by audio/sound_effects.cpp and tools/wavinfo.
//
// A RIFF wave file is a "RIFF" chunk (id, size, form type "WAVE") followed by sub-chunks, each a
// 4-byte id, a 4-byte little-endian data size and the data. Sizes are taken as stored: the
// reader adds no pad byte after an odd-sized chunk.
#pragma once

#include <cstdint>
#include <functional>

#include "audio/wave_file.h"

// HRESULT-style results: 0 found, 1 not found, negative a failure made from a system error.
typedef std::int32_t ChunkResult;
const ChunkResult kChunkFound = 0;
const ChunkResult kChunkNotFound = 1;

// The system's "reached the end of the file" error, for a chunk that the file does not hold whole.
const std::uint32_t kErrorHandleEof = 38;

// HRESULT_FROM_WIN32: the error in the low 16 bits, facility 7, failure bit. A failure that the
// system gave no code for (0) still reads as a failure (E_FAIL).
ChunkResult ResultFromSystemError(std::uint32_t error);

// A chunk id as the four characters stand in the file, read as a little-endian number.
constexpr std::uint32_t FourCC(char a, char b, char c, char d) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d)) << 24;
}
const std::uint32_t kChunkRiff = FourCC('R', 'I', 'F', 'F');
const std::uint32_t kChunkFormat = FourCC('f', 'm', 't', ' ');
const std::uint32_t kChunkData = FourCC('d', 'a', 't', 'a');
const std::uint32_t kFormWave = FourCC('W', 'A', 'V', 'E');

// One chunk header met on the walk.
struct ChunkEntry {
    std::uint32_t id;
    std::uint32_t size;           // as stored; for "RIFF" the size of all the RIFF data
    std::uint64_t dataPosition;   // where the chunk's data starts
    std::uint32_t formType;       // "RIFF" only: the form type that follows the header
};

// Walks the chunks from the start of the file in file order, handing each header to visit
// until visit returns true (result kChunkFound). The "RIFF" chunk counts as 4 bytes long (its
// form type), so the walk goes on with the sub-chunks inside it; a file that does not begin
// with a RIFF chunk is given up after its first chunk. The walk ends with kChunkNotFound at the
// end of the file (a header that the file does not hold whole, or a chunk that runs past the
// end), and with a failure result when the system fails to position or read the file.
ChunkResult WalkChunks(WaveFile& file, const std::function<bool(const ChunkEntry&)>& visit);

// Finds the first chunk with this id. Found (0): *size is its stored size (4 for "RIFF", whose
// data is then the form type) and *dataPosition where its data starts. Not found (1) when the
// file ends first; a failure result made from the system's error when the file cannot be
// positioned or read. Nothing is stored unless found. The chunk found may still run past the end
// of the file: its size is as stored, and the caller checks it against the file's size.
ChunkResult FindChunk(WaveFile& file, std::uint32_t id, std::uint32_t* size, std::uint32_t* dataPosition);

// Reads count bytes at the absolute position into destination. 0 on success; a failure result
// made from the system's error when positioning or reading fails, or from kErrorHandleEof when
// the file holds fewer than count bytes there (the bytes it did hold are in destination).
ChunkResult ReadChunkData(WaveFile& file, void* destination, std::uint32_t count, std::uint32_t position);
