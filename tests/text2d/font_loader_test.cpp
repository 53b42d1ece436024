// The descriptor loaders on small descriptors written by the test: how each form's values reach
// the font (outline, default glyph, duplicates, channel masks, 16-bit fields, kerning limits),
// where pages are looked for and which page lines are refused, the text scanner's quoting and
// number rules, and every way a binary descriptor is refused without reading past its blocks
// (run under AddressSanitizer natively).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/text2d/font_test_util.h"

namespace {

using font_test::BinaryFnt;
using font_test::LoadWithLoader;
using font_test::PageRecorder;
using font_test::PageRequest;
using font_test::WriteFile;

// Loads `bytes` from a file of that name; the result of LoadFontDescriptor.
int32_t LoadBytes(BitmapFont& font, const std::string& bytes, const std::string& name = "case.fnt") {
    return LoadFontDescriptor(&font, WriteFile(name, bytes).c_str(), nullptr);
}

// Loads `bytes` as the descriptor found at `descriptorPath`, which only names the pages' folder.
int32_t LoadAs(BitmapFont& font, const std::string& bytes, const char* descriptorPath) {
    FILE* f = fopen(WriteFile("case.fnt", bytes).c_str(), "rb");
    if (!f) return -2;
    return MakeFontLoader(f, &font, descriptorPath)->ReadDescriptor();
}

TEST(FontLoader, OutlinedNeedsAPackedFontWithAnOutlineReadBeforeItsCommonLine) {
    struct Case {
        const char* text;
        bool outlined;
    } cases[] = {
        {"info outline=2\ncommon packed=1\n", true},
        {"info outline=0\ncommon packed=1\n", false},
        {"info outline=2\ncommon packed=0\n", false},
        {"info face=\"x\"\ncommon packed=1\n", false},            // no outline key: thickness 0
        {"common packed=1\ninfo outline=2\n", false},             // the common line came first
        {"info outline=2\ninfo size=3\ncommon packed=1\n", false},  // each info line sets it anew
        {"info outline=2\ncommon packed=1\ninfo outline=0\ncommon packed=0\n", true},  // never unset
        {"info outline=65536\ncommon packed=1\n", false},         // kept as 16 bits: 0
        {"info outline=-1\ncommon packed=7\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        BitmapFont font;
        EXPECT_EQ(0, LoadBytes(font, c.text));
        EXPECT_EQ(c.outlined, font.outlined);
    }
    // The same through the binary form: outline byte 13 of info, bit 0 of common's byte 10.
    struct BinCase {
        int outline, bits;
        bool infoFirst, outlined;
    } binCases[] = {{2, 1, true, true}, {0, 1, true, false}, {2, 0, true, false}, {2, 0x80, true, false},
                    {2, 1, false, false}};
    for (const BinCase& c : binCases) {
        SCOPED_TRACE(testing::Message() << "binary outline " << c.outline << " bits " << c.bits);
        BinaryFnt f;
        if (c.infoFirst) f.Block(1, BinaryFnt::Info(c.outline));
        f.Block(2, BinaryFnt::Common(1, 1, 1, 1, 0, c.bits));
        if (!c.infoFirst) f.Block(1, BinaryFnt::Info(c.outline));
        BitmapFont font;
        EXPECT_EQ(0, LoadBytes(font, f.bytes()));
        EXPECT_EQ(c.outlined, font.outlined);
    }
}

TEST(FontLoader, CharLinesFillTheTableOrTheDefaultGlyph) {
    BitmapFont font;
    ASSERT_EQ(0, LoadBytes(font,
                           "char id=-1 x=1 y=2 width=3 height=4 xoffset=-5 yoffset=-6 xadvance=7 page=1 chnl=8\n"
                           "char id=65 x=10 y=20 width=30 height=40 xoffset=1 yoffset=2 xadvance=3 page=0 chnl=4\n"
                           "char id=65 x=99 y=99 width=99 height=99\n"   // a second 65: the first stays
                           "char id=-2 x=50\n"                            // other negative ids: nothing
                           "char ID=66 x=5\n"));                          // keys are case-sensitive: id 0
    const GlyphInfo& d = font.defaultGlyph;
    EXPECT_EQ(1, d.x);
    EXPECT_EQ(2, d.y);
    EXPECT_EQ(3, d.width);
    EXPECT_EQ(4, d.height);
    EXPECT_EQ(-5, d.xOffset);
    EXPECT_EQ(-6, d.yOffset);
    EXPECT_EQ(7, d.xAdvance);
    EXPECT_EQ(1, d.page);
    EXPECT_EQ(0x01000000u, d.channelMask);
    ASSERT_EQ(2u, font.glyphs.size());
    ASSERT_EQ(1u, font.glyphs.count(65));
    const GlyphInfo& a = *font.glyphs.at(65);
    EXPECT_EQ(10, a.x);
    EXPECT_EQ(40, a.height);
    EXPECT_EQ(0x00000001u, a.channelMask);
    ASSERT_EQ(1u, font.glyphs.count(0));
    EXPECT_EQ(5, font.glyphs.at(0)->x);
}

TEST(FontLoader, ChannelMasksAndSixteenBitFields) {
    struct Case {
        const char* values;
        uint32_t mask;
        uint16_t x;
        int16_t xOffset;
    } cases[] = {
        {"chnl=1", 0x00010000, 0, 0},          {"chnl=2", 0x00000100, 0, 0},
        {"chnl=4", 0x00000001, 0, 0},          {"chnl=8", 0x01000000, 0, 0},
        {"chnl=15", 0, 0, 0},                  {"chnl=0", 0, 0, 0},
        {"chnl=3", 0, 0, 0},                   {"x=65537 xoffset=40000", 0, 1, -25536},
        {"x=-1 xoffset=-32768", 0, 65535, -32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        BitmapFont font;
        ASSERT_EQ(0, LoadBytes(font, std::string("char id=7 ") + c.values + "\n"));
        ASSERT_EQ(1u, font.glyphs.count(7));
        EXPECT_EQ(c.mask, font.glyphs.at(7)->channelMask);
        EXPECT_EQ(c.x, font.glyphs.at(7)->x);
        EXPECT_EQ(c.xOffset, font.glyphs.at(7)->xOffset);
    }
}

TEST(FontLoader, KerningGoesToGlyphsUpTo255ThatAreInTheTable) {
    BitmapFont font;
    ASSERT_EQ(0, LoadBytes(font,
                           "char id=65\nchar id=300\n"
                           "kerning first=65 second=86 amount=-2\n"
                           "kerning first=65 second=87 amount=3\n"
                           "kerning first=300 second=65 amount=-1\n"  // above 255: dropped
                           "kerning first=66 second=65 amount=-1\n"   // no glyph 66: dropped
                           "kerning first=-1 second=65 amount=-1\n"   // as unsigned, far above 255
                           "kerning first=65 second=88\n"));          // no amount: 0
    EXPECT_EQ((std::vector<int32_t>{86, -2, 87, 3, 88, 0}), font.glyphs.at(65)->kerning);
    EXPECT_TRUE(font.glyphs.at(300)->kerning.empty());
    EXPECT_TRUE(font.defaultGlyph.kerning.empty());
}

TEST(FontLoader, PagesAreLookedForBesideTheDescriptor) {
    struct Case {
        const char* descriptor;  // the path the descriptor was opened by
        const char* pageLine;
        const char* path;        // what the page loader is asked for
    } cases[] = {
        {"fonts/sub/x.fnt", "page id=0 file=\"x_0.png\"", "fonts\\sub\\x_0.png"},
        {"x.fnt", "page id=0 file=\"x_0.png\"", "x_0.png"},
        {".\\Fonts\\arial.fnt", "page id=0 file=\"arial_0.png\"", ".\\Fonts\\arial_0.png"},
        {"a\\b/c.fnt", "page id=0 file=\"p.png\"", "a\\b\\p.png"},
        {"/abs/c.fnt", "page id=0 file=\"p.png\"", "\\abs\\p.png"},
        {"x.fnt", "page id=0 file=arial_0.png", "rial_0.pn"},  // the quotes are assumed, not looked for
        {"x.fnt", "page id=0 file=\"sub dir/a b.png\"", "sub dir/a b.png"},  // the name as written
        {"x.fnt", "page file=\"first.png\"", "first.png"},  // id defaults to 0
        {"x.fnt", "page id=0 file=\"\"", ""},                 // two quotes around nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageLine);
        PageRecorder pages;
        BitmapFont font;
        EXPECT_EQ(0, LoadAs(font, std::string("common pages=1\n") + c.pageLine + "\n", c.descriptor));
        ASSERT_EQ(1u, pages.requests().size());
        EXPECT_EQ((PageRequest{0, c.path}), pages.requests()[0]);
        EXPECT_EQ(1u, font.pages.size());
    }
}

// A page line with no slot in the page array, or without a name, loads nothing; the lines after
// it still load.
TEST(FontLoader, PageLinesWithoutASlotOrANameAreRefusedAlone) {
    struct Case {
        const char* text;
        std::vector<PageRequest> requests;
    } cases[] = {
        {"page id=0 file=\"early.png\"\ncommon pages=1\n", {}},  // before the common line
        {"common pages=2\npage id=2 file=\"c.png\"\npage id=1 file=\"b.png\"\n", {{1, "b.png"}}},
        {"common pages=2\npage id=-1 file=\"c.png\"\n", {}},
        {"common pages=2\npage id=99999999999 file=\"c.png\"\n", {}},
        {"common pages=1\npage id=0 file=x\n", {}},         // one character: no name inside
        {"common pages=1\npage id=0 file=\n", {}},          // an empty value
        {"common pages=1\npage id=0\n", {}},                // no file key
        {"common pages=0\npage id=0 file=\"a.png\"\n", {}},
        {"common pages=1\npage id=0 file=\"a.png\"\npage id=0 file=\"b.png\"\n", {{0, "a.png"}, {0, "b.png"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PageRecorder pages;
        BitmapFont font;
        EXPECT_EQ(0, LoadAs(font, std::string(c.text) + "char id=33 x=4\n", "x.fnt"));
        EXPECT_EQ(c.requests, pages.requests());
        ASSERT_EQ(1u, font.glyphs.count(33)) << "the rest of the file still loads";
        EXPECT_EQ(4, font.glyphs.at(33)->x);
    }
}

TEST(FontLoader, CommonLineSetsMetricsAndThePageCount) {
    struct Case {
        const char* text;
        uint16_t lineHeight, base, scaleW, scaleH;
        size_t pages;
    } cases[] = {
        {"common lineHeight=37 base=29 scaleW=256 scaleH=512 pages=2 packed=0", 37, 29, 256, 512, 2},
        {"common base=3", 0, 3, 0, 0, 0},                          // absent keys count as 0
        {"common lineHeight=65537 pages=65537", 1, 0, 0, 0, 1},   // all kept as 16 bits
        {"common pages=-1", 0, 0, 0, 0, 65535},
        {"common pages=3\ncommon pages=1", 0, 0, 0, 0, 1},        // the later line wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        BitmapFont font;
        EXPECT_EQ(0, LoadBytes(font, c.text));
        EXPECT_EQ(c.lineHeight, font.lineHeight);
        EXPECT_EQ(c.base, font.base);
        EXPECT_EQ(c.scaleW, font.scaleW);
        EXPECT_EQ(c.scaleH, font.scaleH);
        EXPECT_EQ(c.pages, font.pages.size());
        for (IDirect3DTexture9* page : font.pages) EXPECT_EQ(nullptr, page);
    }
}

// The scanner: white space, quotes, '=' with spaces around it, carriage returns, odd numbers.
TEST(FontLoader, TextScannerReadsKeysAndValuesAsTheToolsWriteThem) {
    struct Case {
        const char* line;
        int32_t id;  // the glyph that must result
        uint16_t x;
        int16_t xAdvance;
    } cases[] = {
        {"char id=65 x=3 xadvance=9", 65, 3, 9},
        {"char   id = 65\tx =3  xadvance= 9  ", 65, 3, 9},
        {"char id=65 x=3 xadvance=9\r", 65, 3, 9},          // CRLF files
        {"\t char id=65 x=3 xadvance=9", 65, 3, 9},         // leading white space
        {"char letter=\"a = b\" id=65 x=3 xadvance=9", 65, 3, 9},  // '=' and spaces inside quotes
        {"char id=\"65\" x=3", 0, 3, 0},                      // a quoted number has no leading digits
        {"char id=65 x=12px xadvance=+4", 65, 12, 4},        // leading digits and a sign
        {"char id=65 x=abc xadvance=-", 65, 0, 0},           // no digits: 0
        {"char id=99999999999 x=1", 2147483647, 1, 0},       // past 32 bits: the largest id
        {"char id=65 x", 65, 0, 0},                          // a key without '=' ends the line
        {"char id=65 x=", 65, 0, 0},                         // a value at the line's end
        {"char id=65 x=3 id=66", 66, 3, 0},                  // a key given twice: the later value
        {"char", 0, 0, 0},                                   // no keys: all 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        BitmapFont font;
        EXPECT_EQ(0, LoadBytes(font, std::string(c.line) + "\n"));
        ASSERT_EQ(1u, font.glyphs.size());
        ASSERT_EQ(1u, font.glyphs.count(c.id));
        EXPECT_EQ(c.x, font.glyphs.at(c.id)->x);
        EXPECT_EQ(c.xAdvance, font.glyphs.at(c.id)->xAdvance);
    }
}

TEST(FontLoader, TextLinesOtherThanTheFiveTagsAreIgnored) {
    const char* lines[] = {
        "Char id=65",           // tags are case-sensitive
        "chars count=1",        // the count line of the tools
        "\"char\" id=65",        // a quoted tag
        "=char id=65",
        "kernings count=1",
        "",
        "\r",
        "# char id=65",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        BitmapFont font;
        EXPECT_EQ(0, LoadBytes(font, std::string(line) + "\n"));
        EXPECT_TRUE(font.glyphs.empty());
    }
}

// Lines of any length, without a last line feed, with NULs, in files of any size.
TEST(FontLoader, TextLinesOfAnyShape) {
    std::string longFace(100000, 'w');
    static const char kWithNul[] = "char id=1\0 x=5\nchar id=2\n";
    struct Case {
        std::string text;
        size_t glyphs;
    } cases[] = {
        {"", 0},
        {"char id=1", 1},                                                    // no line feed at the end
        {"info face=\"" + longFace + "\" outline=1\nchar id=1\nchar id=2", 2},
        {std::string(kWithNul, sizeof kWithNul - 1), 2},
        {"\n\n\nchar id=1\n\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        BitmapFont font;
        EXPECT_EQ(0, LoadBytes(font, c.text));
        EXPECT_EQ(c.glyphs, font.glyphs.size());
    }
    BitmapFont font;
    LoadBytes(font, "char id=" + std::string(5000, '0') + "7 x=1");
    EXPECT_EQ(1u, font.glyphs.count(7)) << "leading zeros of any length";
}

TEST(FontLoader, InfoLineTrace) {
    struct Case {
        const char* line;
        const char* trace;
    } cases[] = {
        {"info face=\"A b\" outline=2",
         "info \n New token: face=\"A b\"\n New token: outline=2 (thickness)\n New token: "},
        {"info outline=", "info \n New token: outline= (thickness)...line end reached\n"},
        {"info size=3\r", "info \n New token: size=3\r\n New token: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        g_fontTrace.open("trace.txt", std::ios::binary | std::ios::trunc);
        BitmapFont font;
        LoadBytes(font, c.line);
        g_fontTrace.close();
        std::ifstream in("trace.txt", std::ios::binary);
        std::stringstream got;
        got << in.rdbuf();
        EXPECT_EQ(c.trace, got.str());
    }
    // Unopened, as in the game: writes go nowhere and loading is the same.
    g_fontTrace.clear();
    BitmapFont font;
    EXPECT_EQ(0, LoadBytes(font, "info outline=2\ncommon packed=1\n"));
    EXPECT_TRUE(font.outlined);
}

TEST(FontLoader, FormIsToldByTheFirstThreeBytes) {
    struct Case {
        std::string bytes;
        const char* form;
        int32_t result;
    } cases[] = {
        {"BMF\x03", "binary", 0},
        {"BMF\x02", "binary", -1},         // version 2
        {"BMFont text\nchar id=1\n", "binary", -1},  // text that begins with BMF
        {"BMF", "binary", -1},              // no version byte
        {"BM", "text", 0},
        {"bmf\x03", "text", 0},
        {"info face=\"BMF\"\n", "text", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        BitmapFont font;
        font_test::Loaded got = LoadWithLoader(font, WriteFile("case.fnt", c.bytes));
        EXPECT_EQ(c.form, got.form);
        EXPECT_EQ(c.result, got.result);
        EXPECT_EQ(c.result == -1, !got.failure.empty());
    }
}

TEST(FontLoader, MissingFileLeavesTheFontAloneButTheDevice) {
    BitmapFont font;
    font.lineHeight = 5;
    IDirect3DDevice9* device = reinterpret_cast<IDirect3DDevice9*>(&font);  // any address: never used
    EXPECT_EQ(-1, LoadFontDescriptor(&font, "no such file.fnt", device));
    EXPECT_EQ(device, font.device);
    EXPECT_EQ(5, font.lineHeight);
    EXPECT_TRUE(font.glyphs.empty());
    EXPECT_EQ(-1, LoadFontDescriptor(&font, nullptr, nullptr));
}

TEST(FontLoader, LoadingAddsToWhatTheFontHolds) {
    BitmapFont font;
    ASSERT_EQ(0, LoadBytes(font, "common lineHeight=10\nchar id=1\n"));
    ASSERT_EQ(0, LoadBytes(font, BinaryFnt().Block(4, BinaryFnt::Char(2, 0, 0, 0, 0, 0, 0, 0, 0, 0)).bytes()));
    EXPECT_EQ(2u, font.glyphs.size());
    EXPECT_EQ(10, font.lineHeight);
}

TEST(FontLoader, BinaryBlocksFillTheFont) {
    PageRecorder pages;
    BinaryFnt f;
    f.Block(1, BinaryFnt::Info(1) + std::string("Name\0", 5))  // the name after the fields is skipped
        .Block(2, BinaryFnt::Common(37, 29, 256, 128, 3, 1))
        .Block(3, std::string("a_0.png\0a_1.png\0a_2.png", 23))  // the last name ends with the block
        .Block(4, BinaryFnt::Char(65, 1, 2, 3, 4, -5, -6, 7, 2, 8) + BinaryFnt::Char(0xFFFFFFFF, 9, 0, 0, 0, 0, 0, 0, 0, 1) +
                      BinaryFnt::Char(0xFFFFFFFE, 50, 0, 0, 0, 0, 0, 0, 0, 0) + BinaryFnt::Char(65, 99, 0, 0, 0, 0, 0, 0, 0, 0))
        .Block(5, BinaryFnt::Kerning(65, 86, -2) + BinaryFnt::Kerning(300, 65, -1) + BinaryFnt::Kerning(66, 65, 1))
        .Block(3, std::string(""));  // an empty pages block: no names
    BitmapFont font;
    font_test::Loaded got = LoadWithLoader(font, WriteFile("fonts_bin.fnt", f.bytes()));
    EXPECT_EQ(0, got.result) << got.failure;
    EXPECT_EQ("binary", got.form);
    EXPECT_EQ(1, got.outline);
    EXPECT_EQ(37, font.lineHeight);
    EXPECT_EQ(29, font.base);
    EXPECT_EQ(256, font.scaleW);
    EXPECT_EQ(128, font.scaleH);
    EXPECT_TRUE(font.outlined);
    EXPECT_EQ(3u, font.pages.size());
    EXPECT_EQ((std::vector<PageRequest>{{0, "a_0.png"}, {1, "a_1.png"}, {2, "a_2.png"}}), pages.requests());
    ASSERT_EQ(1u, font.glyphs.size());
    const GlyphInfo& a = *font.glyphs.at(65);
    EXPECT_EQ(1, a.x);
    EXPECT_EQ(2, a.y);
    EXPECT_EQ(3, a.width);
    EXPECT_EQ(4, a.height);
    EXPECT_EQ(-5, a.xOffset);
    EXPECT_EQ(-6, a.yOffset);
    EXPECT_EQ(7, a.xAdvance);
    EXPECT_EQ(2, a.page);
    EXPECT_EQ(0x01000000u, a.channelMask);
    EXPECT_EQ((std::vector<int32_t>{86, -2}), a.kerning);
    EXPECT_EQ(9, font.defaultGlyph.x);
    EXPECT_EQ(0x00010000u, font.defaultGlyph.channelMask);
}

// Every size in a binary descriptor comes from the file: each refusal names its reason, and the
// blocks before it stay in the font.
TEST(FontLoader, BinaryRefusals) {
    const std::string glyph = BinaryFnt::Char(65, 1, 0, 0, 0, 0, 0, 0, 0, 0);
    const std::string good = BinaryFnt().Block(4, glyph).bytes();  // one glyph, then the case's bytes
    struct Case {
        const char* what;
        std::string tail;
        const char* failure;
    } cases[] = {
        {"unknown block type", std::string("\x06") + BinaryFnt::U32(0), "unknown block type"},
        {"type 0", std::string(5, '\0'), "unknown block type"},
        {"size past the end", std::string("\x04") + BinaryFnt::U32(40) + glyph, "block size past the end of the file"},
        {"size 4 GB", std::string("\x04") + BinaryFnt::U32(0xFFFFFFFF) + glyph, "block size past the end of the file"},
        {"size cut short", std::string("\x04\x14\x00\x00", 4), "block size past the end of the file"},
        {"size one past", std::string("\x03") + BinaryFnt::U32(4) + "abc", "block size past the end of the file"},
        {"info of 13 bytes", std::string("\x01") + BinaryFnt::U32(13) + std::string(13, '\0'), "block too short for its records"},
        {"common of 10 bytes", std::string("\x02") + BinaryFnt::U32(10) + std::string(10, '\0'), "block too short for its records"},
        {"chars of 19 bytes", std::string("\x04") + BinaryFnt::U32(19) + glyph.substr(0, 19), "block too short for its records"},
        {"chars of 30 bytes", std::string("\x04") + BinaryFnt::U32(30) + glyph + glyph.substr(0, 10), "block too short for its records"},
        {"kerning of 9 bytes", std::string("\x05") + BinaryFnt::U32(9) + std::string(9, '\0'), "block too short for its records"},
        {"empty info", std::string("\x01") + BinaryFnt::U32(0), "block too short for its records"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BitmapFont font;
        font_test::Loaded got = LoadWithLoader(font, WriteFile("case.fnt", good + c.tail));
        EXPECT_EQ(-1, got.result);
        EXPECT_EQ(c.failure, got.failure);
        EXPECT_EQ(1u, font.glyphs.size()) << "the block before stays; nothing of the refused one is applied";
    }
    // Blocks that hold nothing are fine, and the end of the file right after a block is the end.
    BitmapFont font;
    std::string empties = good + "\x03" + BinaryFnt::U32(0) + "\x04" + BinaryFnt::U32(0) + "\x05" + BinaryFnt::U32(0);
    EXPECT_EQ(0, LoadWithLoader(font, WriteFile("case.fnt", empties)).result);
}

// Page names in a binary pages block get the same slots and refusals as page lines.
TEST(FontLoader, BinaryPageNamesAndTheirSlots) {
    struct Case {
        const char* what;
        std::string blocks;
        std::vector<PageRequest> requests;
    } cases[] = {
        {"names before the common block",
         BinaryFnt().Block(3, std::string("a.png\0", 6)).Block(2, BinaryFnt::Common(0, 0, 0, 0, 1, 0)).bytes(), {}},
        {"more names than pages",
         BinaryFnt().Block(2, BinaryFnt::Common(0, 0, 0, 0, 2, 0)).Block(3, std::string("a\0b\0c\0", 6)).bytes(),
         {{0, "a"}, {1, "b"}}},
        {"empty names keep their places",
         BinaryFnt().Block(2, BinaryFnt::Common(0, 0, 0, 0, 3, 0)).Block(3, std::string("\0\0c", 3)).bytes(),
         {{0, ""}, {1, ""}, {2, "c"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageRecorder pages;
        BitmapFont font;
        EXPECT_EQ(0, LoadAs(font, c.blocks, "sub/f.fnt"));
        std::vector<PageRequest> want;
        for (const PageRequest& r : c.requests) want.push_back({r.id, "sub\\" + r.path});
        EXPECT_EQ(want, pages.requests());
    }
}

}  // namespace
