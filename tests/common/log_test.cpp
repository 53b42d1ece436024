// The start-up log stream: what reaches the file and when, truncation of an old log, and the
// silent dropping of writes on a stream that never opened. Built natively and for Windows.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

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
