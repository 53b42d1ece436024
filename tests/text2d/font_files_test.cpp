// Real descriptors through the loaders: the game's own font and the third-party fixtures, each
// font that comes in both forms loading into equal fonts field by field, every fixture loading
// with the counts its own header lines announce, and the known odd files (a glyph id 0, a
// default glyph given as id -1) read as they are meant.
#include <gtest/gtest.h>

#include <stdio.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/text2d/font_test_util.h"

namespace {

namespace fs = std::filesystem;
using font_test::KerningPairs;
using font_test::LoadWithLoader;
using font_test::PageRecorder;
using font_test::PageRequest;

// Both folders come from build definitions. Tests on the fixtures skip when their folder is
// absent, but the game font has no such check, so its absence fails the test.
const std::string kFixtures = std::string(KESTRANE_FIXTURES_DIR) + "/fnt";
const std::string kGameFonts = std::string(KESTRANE_SOURCE_DIR) + "/assets/Fonts";

// Keeps what one load produced, so that two loads can be compared after their page recorders are
// gone.
struct Read {
    BitmapFont font;
    font_test::Loaded loaded;
    std::vector<std::string> pageNames;  // the file part of each requested page, in order
};

void ReadFont(const std::string& path, Read& out) {
    // The recorder has to exist before the load starts, because it collects the page requests made
    // during it.
    PageRecorder pages;
    out.loaded = LoadWithLoader(out.font, path);
    for (const PageRequest& r : pages.requests()) {
        // The loader joins folder and page name with a backslash, even when the descriptor's path
        // used forward slashes. Cutting there turns "fonts\sub\x_0.png" into "x_0.png", so the
        // names don't depend on where the sources lie.
        size_t slash = r.path.rfind('\\');
        out.pageNames.push_back(slash == std::string::npos ? r.path : r.path.substr(slash + 1));
    }
}

void ExpectSameGlyph(const GlyphInfo& a, const GlyphInfo& b) {
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.xOffset, b.xOffset);
    EXPECT_EQ(a.yOffset, b.yOffset);
    EXPECT_EQ(a.xAdvance, b.xAdvance);
    EXPECT_EQ(a.page, b.page);
    EXPECT_EQ(a.channelMask, b.channelMask);
    // Kerning is a flat list of second glyph and amount in turn, and the comparison covers its
    // order as well as its contents.
    EXPECT_EQ(a.kerning, b.kerning);
}

void ExpectSameFont(const Read& text, const Read& binary) {
    EXPECT_EQ(text.font.lineHeight, binary.font.lineHeight);
    EXPECT_EQ(text.font.base, binary.font.base);
    EXPECT_EQ(text.font.scaleW, binary.font.scaleW);
    EXPECT_EQ(text.font.scaleH, binary.font.scaleH);
    EXPECT_EQ(text.font.outlined, binary.font.outlined);
    EXPECT_EQ(text.loaded.outline, binary.loaded.outline);
    // Only the number of pages is compared here; which images they are is checked through the
    // requested names.
    EXPECT_EQ(text.font.pages.size(), binary.font.pages.size());
    EXPECT_EQ(text.pageNames, binary.pageNames);
    {
        SCOPED_TRACE("default glyph");
        ExpectSameGlyph(text.font.defaultGlyph, binary.font.defaultGlyph);
    }
    // This must stop the function on a mismatch: the loop below tests only the text font's end and
    // would run past the end of a shorter binary table.
    ASSERT_EQ(text.font.glyphs.size(), binary.font.glyphs.size());
    for (auto t = text.font.glyphs.begin(), b = binary.font.glyphs.begin(); t != text.font.glyphs.end(); ++t, ++b) {
        // The tables are walked in step, so after one differing id the remaining pairs would
        // compare unrelated glyphs.
        ASSERT_EQ(t->first, b->first);
        SCOPED_TRACE(testing::Message() << "glyph " << t->first);
        ExpectSameGlyph(*t->second, *b->second);
    }
}

// "chars count=N" and "kernings count=M" as the writing tool put them in a text descriptor;
// -1 where a line is missing.
void HeaderCounts(const std::string& path, long& chars, long& kernings) {
    chars = kernings = -1;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // sscanf stores a number only if the line begins with the literal text, so other lines
        // leave both counts as they were. A carriage return after the number does no harm.
        sscanf(line.c_str(), "chars count=%ld", &chars);
        sscanf(line.c_str(), "kernings count=%ld", &kernings);
    }
}

bool HasDefaultGlyphLine(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    // The space after -1 keeps ids such as -10 from matching.
    return all.str().find("char id=-1 ") != std::string::npos;
}

// The two forms of one font, and the counts expected of it.
struct Pair {
    std::string text, binary;
    size_t glyphs, kerningPairs, pages;
};

void CheckPair(const Pair& p) {
    SCOPED_TRACE(p.text);
    Read text, binary;
    ReadFont(p.text, text);
    ReadFont(p.binary, binary);
    ASSERT_EQ(0, text.loaded.result) << text.loaded.failure;
    ASSERT_EQ(0, binary.loaded.result) << binary.loaded.failure;
    // Without the form checks, two files of the same form would compare equal and one of the
    // loaders would go untested.
    EXPECT_EQ("text", text.loaded.form);
    EXPECT_EQ("binary", binary.loaded.form);
    // The counts are checked on the text font only; ExpectSameFont then carries them over to the
    // binary one.
    EXPECT_EQ(p.glyphs, text.font.glyphs.size());
    EXPECT_EQ(p.kerningPairs, KerningPairs(text.font));
    EXPECT_EQ(p.pages, text.pageNames.size());
    ExpectSameFont(text, binary);
}

TEST(FontFiles, GameFontLoadsTheSameFromBothForms) {
    long chars, kernings;
    HeaderCounts(kGameFonts + "/arial.fnt", chars, kernings);
    // Stops a missing count, -1, before the cast to size_t. A missing kerning count is not stopped
    // here, but becomes a huge number that fails the comparison in CheckPair.
    ASSERT_GT(chars, 0) << "the text form names its glyph count";
    CheckPair({kGameFonts + "/arial.fnt", kGameFonts + "/arial_bin.fnt", static_cast<size_t>(chars),
               static_cast<size_t>(kernings), 2});
    Read text;
    ReadFont(kGameFonts + "/arial.fnt", text);
    EXPECT_EQ((std::vector<std::string>{"arial_0.png", "arial_1.png"}), text.pageNames);
    EXPECT_EQ(1u, text.font.glyphs.count(' '));
    EXPECT_FALSE(text.font.outlined);
}

TEST(FontFiles, FixtureFontLoadsTheSameFromBothForms) {
    const std::string dir = kFixtures + "/monogame-extended";
    if (!fs::exists(dir)) GTEST_SKIP() << "fixtures not found under " << KESTRANE_FIXTURES_DIR;
    CheckPair({dir + "/test-font-text.fnt", dir + "/test-font-binary.fnt", 2, 1, 1});
    Read text;
    ReadFont(dir + "/test-font-text.fnt", text);
    ASSERT_EQ(1u, text.font.glyphs.count(70));
    EXPECT_EQ(-5, text.font.glyphs.at(70)->xOffset);  // negative offsets survive both forms
    EXPECT_EQ(-3, text.font.glyphs.at(70)->yOffset);
    // One pair: when glyph 74 follows glyph 70, the amount is -1.
    EXPECT_EQ((std::vector<int32_t>{74, -1}), text.font.glyphs.at(70)->kerning);
    EXPECT_EQ(2, text.loaded.outline);
    EXPECT_FALSE(text.font.outlined) << "outline 2 but not packed";
    EXPECT_EQ((std::vector<std::string>{"test-font_0.png"}), text.pageNames);
}

// Every descriptor in the fixture folder loads; text ones with the glyph and kerning counts
// their own header lines give.
TEST(FontFiles, EveryFixtureDescriptorLoads) {
    if (!fs::exists(kFixtures)) GTEST_SKIP() << "fixtures not found under " << KESTRANE_FIXTURES_DIR;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kFixtures)) {
        if (entry.path().extension() != ".fnt") continue;
        const std::string path = entry.path().generic_string();
        SCOPED_TRACE(path);
        ++files;
        Read r;
        ReadFont(path, r);
        EXPECT_EQ(0, r.loaded.result) << r.loaded.failure;
        EXPECT_FALSE(r.font.glyphs.empty());
        EXPECT_EQ(r.font.pages.size(), r.pageNames.size()) << "one page name for each page";
        // Binary descriptors have no header lines to read counts from, so for them the checks end
        // here.
        if (r.loaded.form != "text") continue;
        long chars, kernings;
        HeaderCounts(path, chars, kernings);
        // The header's count includes the line with id -1, but that glyph goes to defaultGlyph and
        // not into the table, so it is added back: 95 table glyphs and a default match a count of
        // 96.
        size_t defaults = HasDefaultGlyphLine(path) ? 1 : 0;
        EXPECT_EQ(chars, static_cast<long>(r.font.glyphs.size() + defaults));
        // No kernings line means nothing to compare with. The equality also relies on the
        // fixtures, since the loader drops pairs whose first glyph is above 255 or not in the
        // table.
        if (kernings >= 0) {
            EXPECT_EQ(kernings, static_cast<long>(KerningPairs(r.font)));
        }
    }
    // Keeps an empty or nearly empty folder from passing with hardly anything loaded.
    EXPECT_GE(files, 5);
}

// The fixtures that are there for one oddity each.
TEST(FontFiles, FixtureOddities) {
    if (!fs::exists(kFixtures)) GTEST_SKIP() << "fixtures not found under " << KESTRANE_FIXTURES_DIR;
    Read hiero;
    ReadFont(kFixtures + "/cyotek/hiero-sample.fnt", hiero);
    // Stops here if glyph 0 is absent, because at(0) below would throw.
    ASSERT_EQ(1u, hiero.font.glyphs.count(0)) << "id 0 is a glyph like any other";
    EXPECT_EQ(91, hiero.font.glyphs.at(0)->x);
    EXPECT_EQ(24, hiero.font.glyphs.at(0)->xAdvance);
    // The default glyph is still empty, so id 0 was not taken for it.
    EXPECT_EQ(0u, hiero.font.defaultGlyph.width);
    EXPECT_EQ((std::vector<std::string>{"Arial.png"}), hiero.pageNames);

    Read trebuchet;
    ReadFont(kFixtures + "/cyotek/trebuchet-invalid-text.fnt", trebuchet);
    const GlyphInfo& d = trebuchet.font.defaultGlyph;
    EXPECT_EQ(59, d.x);
    EXPECT_EQ(43, d.y);
    EXPECT_EQ(11, d.width);
    EXPECT_EQ(10, d.height);
    EXPECT_EQ(1, d.xOffset);
    EXPECT_EQ(11, d.yOffset);
    EXPECT_EQ(13, d.xAdvance);
    // The mask is non-zero only for a single channel, 1, 2, 4 or 8; values such as 15 or 0 give 0.
    EXPECT_EQ(0u, d.channelMask);

    Read simple;
    ReadFont(kFixtures + "/cyotek/simple-bin.fnt", simple);
    EXPECT_EQ("binary", simple.loaded.form);
    // These counts are written out by hand because the folder-wide test does not check counts for
    // binary files.
    EXPECT_EQ(26u, simple.font.glyphs.size());
    EXPECT_EQ(1u, KerningPairs(simple.font));
    EXPECT_EQ((std::vector<std::string>{"simple_0.png"}), simple.pageNames);
}

}  // namespace
