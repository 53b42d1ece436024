// The debug channel: one line per asset or setting the game had to give up on, for a player
// running from a terminal or a developer watching the debugger. Never the start-up log, whose
// lines are fixed. Platform-free loaders call these; the line reaches the platform through
// g_diagnosticSink (diagnostics_win.cpp: the debugger's output and stderr; diagnostics_native.cpp:
// stderr), which tests replace to read what was said.
#pragma once

// "path: cannot load (reason)". A leading ".\" of the path is left out: the player knows the
// folders by their names. A null or empty reason says "no reason known".
void ReportLoadFailure(const char* path, const char* reason);

// "path: text", for problems that are not a failed load (a setting out of range).
void ReportFileProblem(const char* path, const char* text);

// Receives each finished line, with its line feed.
typedef void (*DiagnosticSink)(const char* line);
extern DiagnosticSink g_diagnosticSink;

// The platform's sink, the initial value of g_diagnosticSink.
void WriteDiagnosticLine(const char* line);
