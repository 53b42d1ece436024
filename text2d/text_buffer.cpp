// The scratch text buffer (see text_buffer.h).
#include "text2d/text_buffer.h"

#include <cstdarg>
#include <cstdio>

char g_textBuffer[kTextBufferSize] = {};

const char* FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(g_textBuffer, kTextBufferSize, format, args);
    va_end(args);
    if (written < 0) g_textBuffer[0] = '\0';   // an encoding error leaves no half text behind
    return g_textBuffer;
}
