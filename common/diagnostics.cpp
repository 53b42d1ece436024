// The debug channel's lines (see diagnostics.h).
#include "common/diagnostics.h"

#include <cstdio>
#include <cstring>

DiagnosticSink g_diagnosticSink = WriteDiagnosticLine;

static const char* ShownPath(const char* path) {
    if (!path || !*path) return "(no path)";
    return std::strncmp(path, ".\\", 2) == 0 ? path + 2 : path;
}

void ReportFileProblem(const char* path, const char* text) {
    // Long enough for a full path and a reason; a longer line is cut, never overrun.
    char line[640];
    int length = std::snprintf(line, sizeof line, "%s: %s\n", ShownPath(path), text ? text : "");
    if (length >= static_cast<int>(sizeof line)) line[sizeof line - 2] = '\n';
    if (g_diagnosticSink) g_diagnosticSink(line);
}

void ReportLoadFailure(const char* path, const char* reason) {
    char text[560];
    std::snprintf(text, sizeof text, "cannot load (%s)", reason && *reason ? reason : "no reason known");
    ReportFileProblem(path, text);
}
