// The start-up log stream. Every write is flushed at once: the log matters most when start-up
// dies, and a crash runs no clean-up that would empty the C runtime's buffer (Windows' runtime
// keeps a file stream's text there until it fills or closes). A dozen flushes cost nothing.
#include "common/log.h"

#include <cerrno>
#include <cstring>

#include "common/diagnostics.h"

#ifdef _WIN32
#include <share.h>   // _SH_DENYNO: an editor or tail may hold the log while the game writes it
#endif

LogStream g_log;
const char kLogPath[] = ".\\log.txt";
void (*g_logLineWatcher)(const char* text) = nullptr;

bool LogStream::Open(const char* path) {
    Close();
    // Binary mode: every line ends in exactly one line feed, on every platform.
#ifdef _WIN32
    m_file = _fsopen(path, "wb", _SH_DENYNO);
#else
    m_file = std::fopen(path, "wb");
#endif
    return m_file != nullptr;
}

bool OpenStartupLog(const char* path) {
    errno = 0;
    if (g_log.Open(path)) return true;
    char text[200];
    std::snprintf(text, sizeof text, "cannot be written (%s); playing without the start-up log",
                  errno ? std::strerror(errno) : "no reason known");
    ReportFileProblem(path, text);
    return false;
}

void LogStream::Write(const char* text) {
    if (!m_file || !text) return;
    std::fputs(text, m_file);
    std::fflush(m_file);
}

void LogStream::Close() {
    if (!m_file) return;
    std::fclose(m_file);
    m_file = nullptr;
}

void LogLine(const char* text) {
    g_log.Write(text);
    g_log.Write("\n");
    if (g_logLineWatcher) g_logLineWatcher(text);
}
