// The debug channel's lines for files the game gives up on: each damaged input (a model, a bitmap
// font, a size in the settings) gives exactly one line naming the file and the loader's reason,
// and a good file gives none. Native: the loaders are platform-free and the channel's sink is
// replaced by one that keeps the lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/diagnostics.h"
#include "common/settings.h"
#include "text2d/font_loader.h"
#include "world/world_object.h"

namespace {

std::vector<std::string> s_lines;
void KeepLine(const char* line) { s_lines.push_back(line); }

class LoadFailureLines : public ::testing::Test {
protected:
    void SetUp() override {
        s_lines.clear();
        m_saved = g_diagnosticSink;
        g_diagnosticSink = KeepLine;
        char folder[] = "/tmp/load_failure_lines.XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
    }
    void TearDown() override {
        g_diagnosticSink = m_saved;
        std::remove(Path().c_str());
        std::remove(m_folder.c_str());
    }
    // The one file a case writes (absent when bytes is null).
    std::string Path() const { return m_folder + "/damaged"; }
    void Write(const std::string* bytes) {
        std::remove(Path().c_str());
        if (bytes) std::ofstream(Path(), std::ios::binary) << *bytes;
    }
    // The line expected for the case's file: the path, the verb and the reason.
    std::string Line(const char* reason) const { return Path() + ": cannot load (" + reason + ")\n"; }

    DiagnosticSink m_saved;
    std::string m_folder;
};

struct Case {
    const char* what;
    const char* bytes;   // null: no file at all
    size_t size;         // 0 with bytes: the text's own length
    const char* reason;  // null: the file loads and nothing is said
};

std::string Bytes(const Case& c) { return std::string(c.bytes, c.size ? c.size : std::strlen(c.bytes)); }

const char kGoodModel[] =
    "xof 0303txt 0032\n"
    "Frame Root {\n"
    "  Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }\n"
    "}\n";

TEST_F(LoadFailureLines, ModelsSayWhyTheyWereRefused) {
    const Case cases[] = {
        {"missing", nullptr, 0, "cannot open the file: No such file or directory"},
        {"empty", "", 0, "file too short for a .x header"},
        {"not a .x file", "\x89PNG\r\n\x1a\n random bytes", 0, "not a .x file (no \"xof \" magic)"},
        {"cut inside the frame", "xof 0303txt 0032\nFrame Root {\n  Frame Leg {\n  }\n", 0,
         "line 5: file ends inside a data object"},
        {"a vertex count of -1", "xof 0303txt 0032\nFrame Root {\n  Mesh { -1; 0;0;0;; 0;; }\n}\n", 0,
         "mesh \"\": bad vertex list"},
        {"good", kGoodModel, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s_lines.clear();
        std::string bytes = c.bytes ? Bytes(c) : std::string();
        Write(c.bytes ? &bytes : nullptr);
        WorldObject object;
        object.LoadModel(Path().c_str(), 0.0f);
        if (!c.reason) {
            EXPECT_NE(object.Root, nullptr);
            EXPECT_TRUE(s_lines.empty());
            continue;
        }
        EXPECT_EQ(object.Root, nullptr);
        ASSERT_EQ(s_lines.size(), 1u);
        EXPECT_EQ(s_lines[0], Line(c.reason));
    }
}

TEST_F(LoadFailureLines, BitmapFontsSayWhyTheyWereRefused) {
    static const char kCutBinary[] = "BMF\x03\x01\x40\x00\x00\x00";  // an info block of 64 bytes, none there
    const Case cases[] = {
        {"missing", nullptr, 0, "cannot open the file: No such file or directory"},
        {"binary form cut after a block header", kCutBinary, sizeof kCutBinary - 1,
         "block size past the end of the file"},
        {"text form", "info face=\"x\" size=12\ncommon lineHeight=14 base=11 scaleW=64 scaleH=64 pages=0\n"
                      "char id=65 x=0 y=0 width=8 height=12 xadvance=9\n", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s_lines.clear();
        std::string bytes = c.bytes ? Bytes(c) : std::string();
        Write(c.bytes ? &bytes : nullptr);
        BitmapFont font;
        int32_t result = LoadFontDescriptor(&font, Path().c_str(), nullptr);
        if (!c.reason) {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(s_lines.empty());
            continue;
        }
        EXPECT_EQ(result, -1);
        ASSERT_EQ(s_lines.size(), 1u);
        EXPECT_EQ(s_lines[0], Line(c.reason));
    }
}

// The text form reads any bytes without refusing them; what it read may still hold no character.
TEST_F(LoadFailureLines, BitmapFontsWithoutCharactersAreSaid) {
    static const char kNoBlocks[] = "BMF\x03";  // a well-formed binary file of no blocks
    const struct {
        const char* what;
        std::string bytes;
        bool said;
    } cases[] = {
        {"empty", "", true},
        {"random bytes", "\x8a\x01\xfe\x11 q\n\x7f=\"\n", true},
        {"metrics and kerning but no char line", "common lineHeight=14 base=11 pages=0\nkerning first=65 second=66\n",
         true},
        {"binary form without a chars block", std::string(kNoBlocks, sizeof kNoBlocks - 1), true},
        {"only the default glyph", "char id=-1 x=0 y=0 width=4 height=4 xadvance=5\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s_lines.clear();
        Write(&c.bytes);
        BitmapFont font;
        EXPECT_EQ(LoadFontDescriptor(&font, Path().c_str(), nullptr), 0);
        if (!c.said) {
            EXPECT_TRUE(s_lines.empty());
            continue;
        }
        ASSERT_EQ(s_lines.size(), 1u);
        EXPECT_EQ(s_lines[0], Path() + ": no characters in the file\n");
    }
}

TEST_F(LoadFailureLines, ScreenSizesOutsideTheRangeAreRefusedAndSaid) {
    struct SizeCase {
        int value;
        bool taken;
        const char* line;
    } cases[] = {
        {1, true, nullptr},
        {kMaxScreenSide, true, nullptr},
        {0, false, "settings.ini: resolution_width=0 is outside 1 to 16384; 1280 kept\n"},
        {-1, false, "settings.ini: resolution_width=-1 is outside 1 to 16384; 1280 kept\n"},
        {kMaxScreenSide + 1, false, "settings.ini: resolution_width=16385 is outside 1 to 16384; 1280 kept\n"},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.value);
        s_lines.clear();
        int width = 1280;
        EXPECT_EQ(TakeScreenSide("resolution_width", c.value, &width), c.taken);
        EXPECT_EQ(width, c.taken ? c.value : 1280);
        if (c.line) {
            ASSERT_EQ(s_lines.size(), 1u);
            EXPECT_EQ(s_lines[0], c.line);
        } else {
            EXPECT_TRUE(s_lines.empty());
        }
    }
}

TEST(LoadFailureLine, LeavesOutTheCurrentFolderAndSaysWhenNoReasonIsKnown) {
    DiagnosticSink saved = g_diagnosticSink;
    s_lines.clear();
    g_diagnosticSink = KeepLine;
    ReportLoadFailure(".\\Models\\chest.x", "line 5: file ends inside a data object");
    ReportLoadFailure(".\\Fonts\\arial.fnt", nullptr);
    ReportLoadFailure("Sounds\\x.wav", std::string(2000, 'r').c_str());
    g_diagnosticSink = saved;
    ASSERT_EQ(s_lines.size(), 3u);
    EXPECT_EQ(s_lines[0], "Models\\chest.x: cannot load (line 5: file ends inside a data object)\n");
    EXPECT_EQ(s_lines[1], "Fonts\\arial.fnt: cannot load (no reason known)\n");
    EXPECT_EQ(s_lines[2].back(), '\n') << "a reason too long for the line is cut, and the line still ends";
    EXPECT_LT(s_lines[2].size(), 700u);
}

}  // namespace
