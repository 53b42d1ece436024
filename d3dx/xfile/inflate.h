// Raw deflate (RFC 1951) decoding and the MSZIP framing that compressed .x files use.
//
// Takes the bytes after a compressed .x file's "tzip"/"bzip" header. Output is bounded by the
// caller's limit so that a small hostile file cannot expand into gigabytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Decodes one deflate stream (blocks up to and including the one marked final) from
// src[0..srcSize) and appends its output to out. Back-references may reach into bytes already in
// out, which is how MSZIP carries the dictionary from one block to the next. Returns false, with
// a reason in why (bounded, always terminated), on corrupt data or when out would pass maxOut.
bool InflateAppend(const std::uint8_t* src, std::size_t srcSize, std::vector<std::uint8_t>& out,
                   std::size_t maxOut, char* why, std::size_t whySize);

// Unpacks the MSZIP body of a compressed .x file: a DWORD with the total uncompressed size
// (the 16-byte header included), then blocks of {WORD uncompressed size, WORD compressed size,
// "CK", deflate data}. Fails on a bad signature, a block that decodes to another size than it
// declares, or output beyond maxOut.
bool DecompressMsZip(const std::uint8_t* src, std::size_t srcSize, std::vector<std::uint8_t>& out,
                     std::size_t maxOut, char* why, std::size_t whySize);
