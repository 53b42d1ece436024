// The debug channel where there is no debugger output to write to: stderr (see diagnostics.h).
#include <cstdio>

#include "common/diagnostics.h"

void WriteDiagnosticLine(const char* line) {
    std::fputs(line, stderr);
    std::fflush(stderr);
}
