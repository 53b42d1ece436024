// The start-up log, .\log.txt: one fixed progress line per start-up step, no time stamps, no levels.
//
// WinMain opens g_log when the settings ask for it and closes it at shutdown; the start-up steps
// write their lines through it whether or not it is open, so no caller needs to test the setting.
// Platform-free: the native unit tests exercise it directly.
#pragma once

#include <cstdio>

class LogStream {
public:
    // Creates or truncates the file. Other processes may read, write or delete it meanwhile.
    // On failure the stream stays closed and every later write is dropped.
    bool Open(const char* path);
    // Writes the text as given (callers include the line feed) and flushes it, so that it is in
    // the file even if the process dies right after. Does nothing when not open.
    void Write(const char* text);
    // Releases the file. Safe on a stream that never opened.
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

private:
    FILE* m_file = nullptr;
};

extern LogStream g_log;   // lives for the whole run; opened in WinMain only when g_logEnabled

extern const char kLogPath[];   // ".\log.txt", beside settings.ini in the folder the game plays from

// Opens g_log on path for start-up. A log that cannot be written (the game unpacked into a folder
// the player may not write to, which Windows does not redirect for a program with a manifest) is
// no reason to stop: the game plays without it, and one line on the debug channel says so
// ("log.txt: cannot be written (reason); playing without the start-up log"). Returns whether the
// log is open.
bool OpenStartupLog(const char* path);

// Writes one progress line: the text and a line feed.
void LogLine(const char* text);

// Called with each progress line's text after it is written, when set: the start-up benchmark
// notes there when each step ended. Null in the game.
extern void (*g_logLineWatcher)(const char* text);
