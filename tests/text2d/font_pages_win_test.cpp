// Page textures on a real device under Wine: the game's font gets both its pages, each page
// lands in its own slot at the image's size, a missing image leaves a null slot and loading goes
// on, a page named twice or dropped by a later common block gives its texture back, and the
// start-up step reads arial.fnt from the fonts folder into the first of the game's two fonts.
#include <gtest/gtest.h>

#include <string>

#include "graphics/device.h"
#include "tests/d3dx/device_fixture.h"
#include "tests/text2d/font_test_util.h"
#include "text2d/font_loader.h"
#include "text2d/game_fonts.h"

namespace {

using font_test::BinaryFnt;
using font_test::WriteFile;

std::string SourceFile(const std::string& relative) {
    std::string path = std::string(KESTRANE_SOURCE_DIR) + "/" + relative;
    char full[MAX_PATH];
    DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    return n > 0 && n < MAX_PATH ? std::string(full) : path;
}

void CopyInto(const std::string& relative, const std::string& folder, const char* name) {
    ASSERT_TRUE(CopyFileA(SourceFile(relative).c_str(), (folder + "\\" + name).c_str(), FALSE)) << relative;
}

// Width and height of a page's top level, or 0 x 0 for a null page.
std::pair<UINT, UINT> PageSize(IDirect3DTexture9* page) {
    D3DSURFACE_DESC desc = {};
    if (!page || FAILED(page->GetLevelDesc(0, &desc))) return {0, 0};
    return {desc.Width, desc.Height};
}

class FontPages : public testing::Test {
protected:
    void SetUp() override {
        std::string why = device_.Create(64, 64);
        if (!why.empty()) GTEST_SKIP() << why;
    }
    fx_test::TestDevice device_;
};

TEST_F(FontPages, GameFontGetsBothPages) {
    BitmapFont font;
    ASSERT_EQ(0, LoadFontDescriptor(&font, SourceFile("assets/Fonts/arial.fnt").c_str(), device_.device()));
    EXPECT_EQ(device_.device(), font.device);
    ASSERT_EQ(2u, font.pages.size());
    for (IDirect3DTexture9* page : font.pages) {
        ASSERT_NE(nullptr, page);
        EXPECT_EQ(std::make_pair(UINT(font.scaleW), UINT(font.scaleH)), PageSize(page));
    }
}

// keys.png is 256 x 128 and chest_iron.png 64 x 64, so each slot shows which file it got.
TEST_F(FontPages, EachPageInItsSlotAndMissingOnesNull) {
    CreateDirectoryA("pages_case", nullptr);
    CreateDirectoryA("pages_case\\sub", nullptr);
    CopyInto("assets/Materials/Textures/keys.png", "pages_case\\sub", "keys.png");
    CopyInto("assets/Materials/Textures/chest_iron.png", "pages_case\\sub", "iron.png");
    const std::string text =
        "common pages=4\npage id=0 file=\"keys.png\"\npage id=1 file=\"missing.png\"\n"
        "page id=2 file=\"iron.png\"\npage id=3 file=\"keys.png\"\npage id=3 file=\"iron.png\"\n"
        "page id=4 file=\"keys.png\"\nchar id=65 x=3\n";
    const std::string binary = BinaryFnt()
                                   .Block(2, BinaryFnt::Common(0, 0, 0, 0, 4, 0))
                                   .Block(3, std::string("keys.png\0missing.png\0iron.png\0iron.png\0keys.png", 47))
                                   .Block(4, BinaryFnt::Char(65, 3, 0, 0, 0, 0, 0, 0, 0, 0))
                                   .bytes();
    for (const std::string* bytes : {&text, &binary}) {
        SCOPED_TRACE(bytes == &text ? "text" : "binary");
        WriteFile("pages_case\\sub\\x.fnt", *bytes);
        BitmapFont font;
        // Forward slashes in the descriptor's path: the pages are still looked for beside it.
        ASSERT_EQ(0, LoadFontDescriptor(&font, "pages_case/sub/x.fnt", device_.device()));
        ASSERT_EQ(4u, font.pages.size());
        EXPECT_EQ(std::make_pair(256u, 128u), PageSize(font.pages[0]));
        EXPECT_EQ(nullptr, font.pages[1]);
        EXPECT_EQ(std::make_pair(64u, 64u), PageSize(font.pages[2]));
        EXPECT_EQ(std::make_pair(64u, 64u), PageSize(font.pages[3]));
        ASSERT_EQ(1u, font.glyphs.count(65)) << "the descriptor loads on after the missing page";
    }
}

// Every page texture is given back once: when the font goes, when its slot is named again and
// when a later common block starts the pages over.
TEST_F(FontPages, PageTexturesAreGivenBack) {
    CreateDirectoryA("release_case", nullptr);
    CopyInto("assets/Materials/Textures/chest_iron.png", "release_case", "iron.png");
    const std::string page = "common pages=1\npage id=0 file=\"iron.png\"\n";
    struct Case {
        const char* what;
        std::string after;  // loaded into the same font while the test holds the first texture
    } cases[] = {
        {"font destroyed", ""},
        {"slot named again", page},
        {"later common block", "common pages=1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IDirect3DTexture9* first = nullptr;
        {
            BitmapFont font;
            ASSERT_EQ(0, LoadFontDescriptor(&font, WriteFile("release_case\\a.fnt", page).c_str(), device_.device()));
            first = font.pages[0];
            ASSERT_NE(nullptr, first);
            first->AddRef();
            if (!c.after.empty()) {
                ASSERT_EQ(0, LoadFontDescriptor(&font, WriteFile("release_case\\b.fnt", c.after).c_str(),
                                                device_.device()));
                EXPECT_NE(first, font.pages[0]);
                EXPECT_EQ(0u, first->Release()) << "the font let go of the first texture";
                first = nullptr;
            }
        }
        if (first) {
            EXPECT_EQ(0u, first->Release()) << "the font gave its reference back";
        }
    }
}

// The start-up step, from a folder laid out as the game's: first without a fonts folder (the
// font stays empty and nothing fails), then with one.
TEST_F(FontPages, StartupStepLoadsArialIntoTheFirstFont) {
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    CreateDirectoryA("startup_case", nullptr);
    IDirect3DDevice9* savedDevice = g_device;
    g_device = device_.device();

    ASSERT_TRUE(SetCurrentDirectoryA("startup_case"));
    for (const char* name : {"Fonts\\arial.fnt", "Fonts\\arial_0.png", "Fonts\\arial_1.png"}) DeleteFileA(name);
    RemoveDirectoryA("Fonts");  // left by an earlier run
    ASSERT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("Fonts"));
    LoadFonts();
    EXPECT_TRUE(g_bitmapFont->glyphs.empty());
    EXPECT_TRUE(g_bitmapFont->pages.empty());
    EXPECT_EQ(device_.device(), g_bitmapFont->device);

    CreateDirectoryA("Fonts", nullptr);
    for (const char* name : {"arial.fnt", "arial_0.png", "arial_1.png"})
        CopyInto(std::string("assets/Fonts/") + name, "Fonts", name);
    LoadFonts();
    SetCurrentDirectoryA(previous);

    BitmapFont expected;
    ASSERT_EQ(0, LoadFontDescriptor(&expected, SourceFile("assets/Fonts/arial.fnt").c_str(), nullptr));
    EXPECT_EQ(expected.glyphs.size(), g_bitmapFont->glyphs.size());
    EXPECT_EQ(expected.lineHeight, g_bitmapFont->lineHeight);
    ASSERT_EQ(2u, g_bitmapFont->pages.size());
    EXPECT_NE(nullptr, g_bitmapFont->pages[0]);
    EXPECT_NE(nullptr, g_bitmapFont->pages[1]);
    EXPECT_TRUE(g_spareBitmapFont->glyphs.empty()) << "the second font is never loaded";

    DestroyBitmapFonts();
    EXPECT_EQ(nullptr, g_bitmapFont);
    EXPECT_EQ(nullptr, g_spareBitmapFont);
    g_device = savedDevice;
}

}  // namespace
