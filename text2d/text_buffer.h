// The interface's scratch text: callers format a caption, a count or an item name into
// g_textBuffer and hand it to DrawText2D. Names come from outside (the console can give an item
// any name), so every write goes through FormatText, which never writes past the 64 bytes and
// cuts a longer text at 63 characters.
#pragma once

#include <cstddef>

const std::size_t kTextBufferSize = 64;
extern char g_textBuffer[kTextBufferSize];

// printf into g_textBuffer, truncated to 63 characters; returns g_textBuffer.
const char* FormatText(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
