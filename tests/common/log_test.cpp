// The start-up log stream: what reaches the file and when, truncation of an old log, and the
// silent dropping of writes on a stream that never opened. Built natively and for Windows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "common/diagnostics.h"
#include "common/log.h"

#ifdef _WIN32
#include <windows.h>
#endif

static std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

static void WriteFile(const char* path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(LogStream, TruncatesAnOldLogAndWritesLinesWithBareLineFeeds) {
    const char* path = "log_truncate.txt";
    WriteFile(path, "a much longer line left over from an earlier run\n");
    LogStream log;
    ASSERT_TRUE(log.Open(path));
    log.Write("windows\n");
    log.Write("->create the Direct3D interface\n");
    log.Close();
    EXPECT_FALSE(log.IsOpen());
    EXPECT_EQ(ReadFile(path), "windows\n->create the Direct3D interface\n");
    std::remove(path);
}

TEST(LogStream, LogLineGoesToTheGlobalStreamOnlyWhileItIsOpen) {
    const char* path = "log_global.txt";
    LogLine("before open");
    ASSERT_TRUE(g_log.Open(path));
    LogLine("windows");
    LogLine("D3D");
    g_log.Close();
    LogLine("after close");
    EXPECT_EQ(ReadFile(path), "windows\nD3D\n");
    std::remove(path);
}

// The log exists to show how far start-up got when the game dies on the way, and a crash runs
// no clean-up that would empty a stream's buffer: each line must be in the file before the next
// step starts, as another reader sees it while the game still holds the log.
TEST(LogStream, EachLineIsInTheFileAsSoonAsItIsLogged) {
    const char* path = "log_through.txt";
    ASSERT_TRUE(g_log.Open(path));
    LogLine("windows");
    EXPECT_EQ(ReadFile(path), "windows\n");
    LogLine("->create the Direct3D interface");
    EXPECT_EQ(ReadFile(path), "windows\n->create the Direct3D interface\n");
    g_log.Close();
    std::remove(path);
}

TEST(LogStream, AFailedOpenDropsEveryWrite) {
    LogStream log;
    EXPECT_FALSE(log.Open("no_such_folder/log.txt"));
    EXPECT_FALSE(log.IsOpen());
    log.Write("dropped\n");
    log.Write(nullptr);
    log.Close();
    log.Close();
    EXPECT_FALSE(std::ifstream("no_such_folder/log.txt").good());
}

static std::string g_said;   // what the debug channel was given, line by line

static void Remember(const char* line) { g_said += line; }

// A game unpacked where the player may not write plays on without its log: one line on the debug
// channel names the file and the reason, the start-up's lines go nowhere, and a log that opens
// says nothing at all.
TEST(StartupLog, OneThatCannotBeWrittenIsSaidOnceAndThenLeftOut) {
    const DiagnosticSink saved = g_diagnosticSink;
    g_diagnosticSink = Remember;
    struct Case {
        const char* path;
        bool opens;
        const char* saidBefore;   // the debug channel's text before and after the reason; "" for none
        const char* saidAfter;
    };
    const Case cases[] = {
        {"no_such_folder/log.txt", false, "no_such_folder/log.txt: cannot be written (",
         "); playing without the start-up log\n"},
        {"log_startup.txt", true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        g_said.clear();
        EXPECT_EQ(c.opens, OpenStartupLog(c.path));
        EXPECT_EQ(c.opens, g_log.IsOpen());
        LogLine("windows");
        g_log.Close();
        if (*c.saidBefore) {
            EXPECT_THAT(g_said, ::testing::StartsWith(c.saidBefore));
            EXPECT_THAT(g_said, ::testing::EndsWith(c.saidAfter));
            EXPECT_EQ(1, std::count(g_said.begin(), g_said.end(), '\n')) << g_said;
            EXPECT_GT(g_said.size(), std::strlen(c.saidBefore) + std::strlen(c.saidAfter)) << "a reason is given";
        } else {
            EXPECT_EQ("", g_said);
        }
        EXPECT_EQ(c.opens ? "windows\n" : "", ReadFile(c.path));
        std::remove(c.path);
    }
    g_diagnosticSink = saved;
}

TEST(LogStream, ReopeningStartsAFreshFile) {
    const char* path = "log_reopen.txt";
    LogStream log;
    ASSERT_TRUE(log.Open(path));
    log.Write("first run\n");
    ASSERT_TRUE(log.Open(path));   // closes the first stream before truncating
    log.Write("second\n");
    log.Close();
    EXPECT_EQ(ReadFile(path), "second\n");
    std::remove(path);
}

#ifdef _WIN32
TEST(LogStream, OtherProgramsMayOpenTheLogForWritingWhileTheGameHoldsIt) {
    const char* path = "log_shared.txt";
    LogStream log;
    ASSERT_TRUE(log.Open(path));
    HANDLE other = CreateFileA(path, GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(other, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
    log.Close();
    std::remove(path);
}
#endif
