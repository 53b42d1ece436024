// The debug channel on Windows: the debugger's output (OutputDebugString) and stderr, so that a
// player who started the game from a terminal sees the line too (see diagnostics.h).
#include <windows.h>

#include <cstdio>

#include "common/diagnostics.h"

void WriteDiagnosticLine(const char* line) {
    OutputDebugStringA(line);
    std::fputs(line, stderr);
    std::fflush(stderr);
}
