// LoadSettings through the platform's own private-profile reads: each case writes a settings.ini
// into a folder of its own, makes it the current directory and compares every settings variable
// after the read. Runs under Wine in the Windows build.
#include <gtest/gtest.h>

#include <windows.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <string>

#include "common/settings.h"
#include "shell/settings_load.h"

namespace {

const int kDesktop = INT_MIN;       // expected size: the desktop's
const int kPlatformRead = INT_MIN + 1;   // expected: what GetPrivateProfileIntA makes of the text,
                                         // or the initial size where that is out of range
const char* const kAbsent = nullptr;     // no settings file at all

struct SettingsSnapshot {
    int width, height;
    bool fullscreen, debug, log;
    char version[32];
};

// The compiled-in initial values, taken before any test reads a file.
const SettingsSnapshot kInitial = [] {
    SettingsSnapshot s;
    s.width = g_screenWidth;
    s.height = g_screenHeight;
    s.fullscreen = g_fullscreen;
    s.debug = g_debugMode;
    s.log = g_logEnabled;
    memcpy(s.version, g_versionText, sizeof s.version);
    return s;
}();

void RestoreInitialSettings() {
    g_screenWidth = kInitial.width;
    g_screenHeight = kInitial.height;
    g_fullscreen = kInitial.fullscreen;
    g_debugMode = kInitial.debug;
    g_logEnabled = kInitial.log;
    memcpy(g_versionText, kInitial.version, sizeof g_versionText);
}

// Runs LoadSettings with the current directory set to a fresh folder holding the given file.
class SettingsFolder {
public:
    SettingsFolder(const std::string& name, const char* ini, size_t size) {
        GetCurrentDirectoryA(sizeof m_previous, m_previous);
        m_folder = "settings_" + name;
        CreateDirectoryA(m_folder.c_str(), nullptr);
        DeleteFileA((m_folder + "\\settings.ini").c_str());
        if (ini) std::ofstream(m_folder + "\\settings.ini", std::ios::binary).write(ini, size);
        SetCurrentDirectoryA(m_folder.c_str());
    }
    ~SettingsFolder() { SetCurrentDirectoryA(m_previous); }

    int PlatformInt(const char* key, int fallback) const {
        return static_cast<int>(GetPrivateProfileIntA("settings", key, fallback, ".\\settings.ini"));
    }

private:
    char m_previous[MAX_PATH];
    std::string m_folder;
};

struct SettingsCase {
    const char* name;
    const char* ini;   // kAbsent: no file
    int width, height;
    bool fullscreen, debug;
    const char* version;
    bool log;
};

const std::string kVersion40 = "1234567890abcdefghijABCDEFGHIJ!@#$%^&*()";

const SettingsCase kCases[] = {
    {"no_file", kAbsent, kDesktop, kDesktop, true, true, "0", false},
    {"empty_file", "", kDesktop, kDesktop, true, true, "0", false},
    {"detect_off_without_sizes", "[settings]\nresolution_detect=0\n", 1280, 800, true, true, "0", false},
    {"detect_off_with_sizes",
     "[settings]\nresolution_detect=0\nresolution_width=1024\nresolution_height=600\n", 1024, 600,
     true, true, "0", false},
    {"detect_absent_ignores_width", "[settings]\nresolution_width=1024\n", kDesktop, kDesktop, true,
     true, "0", false},
    {"detect_any_nonzero_means_desktop",
     "[settings]\nresolution_detect=7\nresolution_width=1024\nresolution_height=600\n", kDesktop,
     kDesktop, true, true, "0", false},
    {"fullscreen_2_is_on", "[settings]\nfullscreen=2\n", kDesktop, kDesktop, true, true, "0", false},
    {"fullscreen_no_is_off", "[settings]\nfullscreen=no\n", kDesktop, kDesktop, false, true, "0", false},
    {"debug_off_log_on", "[settings]\ndebug=0\nlog=1\n", kDesktop, kDesktop, true, false, "0", true},
    {"log_yes_is_off", "[settings]\nlog=yes\n", kDesktop, kDesktop, true, true, "0", false},
    {"version_read_from_global", "[global]\nversion=1.2.3 beta\n", kDesktop, kDesktop, true, true,
     "1.2.3 beta", false},
    {"version_in_settings_is_ignored", "[settings]\nversion=9.9\nlog=1\n", kDesktop, kDesktop, true,
     true, "0", true},
    // A size the game could not open a window or device with keeps the one it had.
    {"sizes_negative_and_zero_keep_theirs",
     "[settings]\nresolution_detect=0\nresolution_width=-5\nresolution_height=0\n", 1280, 800, true,
     true, "0", false},
    {"sizes_past_the_largest_keep_theirs",
     "[settings]\nresolution_detect=0\nresolution_width=16385\nresolution_height=16384\n", 1280, 16384,
     true, true, "0", false},
    {"leading_number_taken", "[settings]\nresolution_detect=0\nresolution_width=640px\nresolution_height=480.9\n",
     640, 480, true, true, "0", false},
    {"text_without_number_reads_as_zero_and_is_refused",
     "[settings]\nresolution_detect=0\nresolution_width=wide\nresolution_height=-\n", 1280, 800, true,
     true, "0", false},
    {"empty_value_counts_as_missing",
     "[settings]\nresolution_detect=0\nresolution_width=\nfullscreen=\nlog=\n", 1280, 800, true,
     true, "0", false},
    {"huge_numbers_follow_the_platform",
     "[settings]\nresolution_detect=0\nresolution_width=99999999999\nresolution_height=-4294967297\n",
     kPlatformRead, kPlatformRead, true, true, "0", false},
    {"garbage_text", "this is not an ini file\n[[[\n]]]\n==\nlog\n=1\n[settings\nfullscreen 0\n",
     kDesktop, kDesktop, true, true, "0", false},
};

class LoadSettingsCases : public ::testing::TestWithParam<SettingsCase> {};

void ExpectSize(int expected, int actual, int desktop, int initial, const SettingsFolder& folder, const char* key) {
    if (expected == kDesktop) expected = desktop;
    if (expected == kPlatformRead) {
        expected = folder.PlatformInt(key, -12345);
        if (expected < 1 || expected > kMaxScreenSide) expected = initial;
    }
    EXPECT_EQ(actual, expected) << key;
}

TEST_P(LoadSettingsCases, ReadsEveryVariable) {
    const SettingsCase& c = GetParam();
    RestoreInitialSettings();
    SettingsFolder folder(c.name, c.ini, c.ini ? strlen(c.ini) : 0);
    LoadSettings();
    ExpectSize(c.width, g_screenWidth, GetSystemMetrics(SM_CXSCREEN), kInitial.width, folder, "resolution_width");
    ExpectSize(c.height, g_screenHeight, GetSystemMetrics(SM_CYSCREEN), kInitial.height, folder,
               "resolution_height");
    EXPECT_EQ(g_fullscreen, c.fullscreen);
    EXPECT_EQ(g_debugMode, c.debug);
    EXPECT_STREQ(g_versionText, c.version);
    EXPECT_EQ(g_logEnabled, c.log);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadSettingsCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SettingsCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(LoadSettings, VersionIsCutTo31Characters) {
    RestoreInitialSettings();
    std::string ini = "[global]\nversion=" + kVersion40 + "\n";
    SettingsFolder folder("version_40", ini.c_str(), ini.size());
    LoadSettings();
    EXPECT_EQ(std::string(g_versionText), kVersion40.substr(0, 31));
}

TEST(LoadSettings, VeryLongLinesAreCutAndTheRestIsStillRead) {
    RestoreInitialSettings();
    std::string ini = "[global]\nversion=" + std::string(70000, 'v') + "\n[settings]\nlog=1\n" +
                      "junk=" + std::string(70000, '7') + "\nfullscreen=0\n";
    SettingsFolder folder("long_lines", ini.c_str(), ini.size());
    LoadSettings();
    EXPECT_EQ(std::string(g_versionText), std::string(31, 'v'));
    EXPECT_TRUE(g_logEnabled);
    EXPECT_FALSE(g_fullscreen);
}

// Bytes no editor writes: NULs, stray high bytes, brackets and '=' in odd places. Whatever the
// platform reads from them, start-up must get through and every integer must be the platform's.
TEST(LoadSettings, BinaryBytesNeverStopStartUp) {
    static const char kBinary[] =
        "\x01\xfe[\x00=\xff\nsettings]]\n=log=1\nresolution_detect\x00=0\n\x7f\x80\xc3[settings\n"
        "log\n=1\xff\xfe\x00\x00[settings]\nfullscreen=\x00" "0\ndebug=\xff" "5\n";
    RestoreInitialSettings();
    SettingsFolder folder("binary", kBinary, sizeof kBinary - 1);
    LoadSettings();
    if (folder.PlatformInt("resolution_detect", 1) != 0) {
        EXPECT_EQ(g_screenWidth, GetSystemMetrics(SM_CXSCREEN));
        EXPECT_EQ(g_screenHeight, GetSystemMetrics(SM_CYSCREEN));
    } else {
        int width = folder.PlatformInt("resolution_width", kInitial.width);
        int height = folder.PlatformInt("resolution_height", kInitial.height);
        EXPECT_EQ(g_screenWidth, width >= 1 && width <= kMaxScreenSide ? width : kInitial.width);
        EXPECT_EQ(g_screenHeight, height >= 1 && height <= kMaxScreenSide ? height : kInitial.height);
    }
    EXPECT_EQ(g_fullscreen, folder.PlatformInt("fullscreen", 1) != 0);
    EXPECT_EQ(g_debugMode, folder.PlatformInt("debug", 1) != 0);
    EXPECT_EQ(g_logEnabled, folder.PlatformInt("log", 0) != 0);
    EXPECT_LT(strlen(g_versionText), sizeof g_versionText);
}

// A file that cannot be opened for reading (here: another process holds it without sharing)
// counts as no file: every variable keeps its initial value.
TEST(LoadSettings, UnreadableFileKeepsTheInitialValues) {
    static const char kIni[] = "[settings]\nresolution_detect=0\nfullscreen=0\nlog=1\n[global]\nversion=7\n";
    RestoreInitialSettings();
    SettingsFolder folder("unreadable", kIni, sizeof kIni - 1);
    HANDLE locked = CreateFileA(".\\settings.ini", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    LoadSettings();
    CloseHandle(locked);
    EXPECT_EQ(g_screenWidth, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(g_screenHeight, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_TRUE(g_fullscreen);
    EXPECT_FALSE(g_logEnabled);
    EXPECT_STREQ(g_versionText, "0");
}

TEST(GetDesktopSize, IsThePrimaryDisplaysSize) {
    int width = 0, height = 0;
    GetDesktopSize(&width, &height);
    EXPECT_EQ(width, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(height, GetSystemMetrics(SM_CYSCREEN));
}

}  // namespace
