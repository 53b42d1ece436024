// ID3DXFont on a real device under Wine: the game's three fonts (one of them a face the system
// lacks) create and describe themselves as asked; DrawTextA puts its pixels where DT_CALCRECT says
// for each alignment, breaks lines, clips unless told not to, tints with the colour, returns the
// documented height, leaves the device's states as it found them, and draws nothing for no text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "d3dx/d3dx9.h"
#include "d3dx/object.h"
#include "tests/d3dx/device_fixture.h"

namespace {

using fx_test::FindLit;
using fx_test::LitBox;

const UINT kWidth = 256, kHeight = 128;

struct FontArgs {
    const char* face;
    INT height;
    UINT weight;
    DWORD quality, pitchAndFamily;
};

// As start-up creates them: width 0, one mip level, not italic, charset 1, precision 0.
const FontArgs kGameFonts[] = {
    {"Arial", 24, 400, 1, 0},
    {"Courier", 10, 400, 0, 1},
    {"Colibri", 20, 500, 0, 1},
};

HRESULT CreateGameFont(IDirect3DDevice9* device, const FontArgs& f, LPD3DXFONT* font) {
    return D3DXCreateFontA(device, f.height, 0, f.weight, 1, FALSE, 1, 0, f.quality, f.pitchAndFamily, f.face, font);
}

class D3DXFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why = dev_.Create(kWidth, kHeight);
        if (!why.empty()) GTEST_SKIP() << "no device to draw with: " << why;
        ASSERT_EQ(CreateGameFont(dev_.device(), kGameFonts[0], &font_), S_OK);
    }
    void TearDown() override {
        if (font_) font_->Release();
    }

    // Draws on black and returns the box of lit pixels; *result gets DrawTextA's answer.
    LitBox Draw(LPD3DXFONT font, const char* text, INT count, RECT rect, DWORD format, D3DCOLOR colour, INT* result) {
        dev_.Clear(0xFF000000);
        dev_.device()->BeginScene();
        *result = font->DrawTextA(nullptr, text, count, &rect, format, colour);
        dev_.device()->EndScene();
        pixels_ = dev_.Pixels();
        return FindLit(pixels_, kWidth, kHeight);
    }

    int TextHeight(LPD3DXFONT font) {
        TEXTMETRICA tm = {};
        EXPECT_TRUE(font->GetTextMetricsA(&tm));
        return (int)tm.tmHeight;
    }

    fx_test::TestDevice dev_;
    LPD3DXFONT font_ = nullptr;
    std::vector<DWORD> pixels_;
};

TEST_F(D3DXFontTest, GameFontsCreateAndDescribeWhatWasAsked) {
    for (const FontArgs& f : kGameFonts) {
        SCOPED_TRACE(f.face);
        LPD3DXFONT font = nullptr;
        ASSERT_EQ(CreateGameFont(dev_.device(), f, &font), S_OK);
        D3DXFONT_DESCA d = {};
        ASSERT_EQ(font->GetDescA(&d), S_OK);
        EXPECT_EQ(d.Height, f.height);
        EXPECT_EQ(d.Width, 0u);
        EXPECT_EQ(d.Weight, f.weight);
        EXPECT_EQ(d.MipLevels, 1u);
        EXPECT_EQ(d.Italic, FALSE);
        EXPECT_EQ(d.CharSet, 1);
        EXPECT_EQ(d.OutputPrecision, 0);
        EXPECT_EQ(d.Quality, f.quality);
        EXPECT_EQ(d.PitchAndFamily, f.pitchAndFamily);
        EXPECT_STREQ(d.FaceName, f.face);
        D3DXFONT_DESCW w = {};
        ASSERT_EQ(font->GetDescW(&w), S_OK);
        EXPECT_EQ(w.FaceName[0], (WCHAR)f.face[0]);
        EXPECT_EQ(w.Height, f.height);
        // GDI gave it a face of about the asked size, whatever it substituted.
        EXPECT_NEAR(TextHeight(font), f.height, f.height / 2 + 2);
        ASSERT_NE(font->GetDC(), nullptr);
        // And that face draws.
        INT h = 0;
        EXPECT_FALSE(Draw(font, "Kestrane", -1, {4, 4, 250, 120}, DT_LEFT, 0xFFFFFFFF, &h).Empty());
        EXPECT_EQ(h, TextHeight(font));
        EXPECT_EQ(font->Release(), 0u);
    }
}

TEST_F(D3DXFontTest, AlignmentsDrawInsideTheRectangleCalcRectReports) {
    const RECT area = {16, 16, 240, 112};
    const int lineHeight = TextHeight(font_);
    struct Case {
        const char* name;
        DWORD format;
    } cases[] = {
        {"left, top", DT_LEFT | DT_TOP},
        {"centre", DT_CENTER},
        {"right", DT_RIGHT},
        {"centre, middle, single line", DT_CENTER | DT_VCENTER | DT_SINGLELINE},
        {"right, bottom, single line", DT_RIGHT | DT_BOTTOM | DT_SINGLELINE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RECT calc = area;
        INT calcHeight = font_->DrawTextA(nullptr, "Kestrane", -1, &calc, c.format | DT_CALCRECT, 0xFFFFFFFF);
        EXPECT_EQ(calc.bottom - calc.top, lineHeight);
        EXPECT_GT(calc.right - calc.left, 40);

        INT drawn = 0;
        LitBox lit = Draw(font_, "Kestrane", -1, area, c.format, 0xFFFFFFFF, &drawn);
        EXPECT_EQ(drawn, calcHeight);
        ASSERT_FALSE(lit.Empty());
        // The ink lies in the reported box, and fills most of its width.
        EXPECT_GE(lit.left, calc.left - 1);
        EXPECT_LE(lit.right, calc.right + 1);
        EXPECT_GE(lit.top, calc.top);
        EXPECT_LE(lit.bottom, calc.bottom);
        EXPECT_GT(lit.right - lit.left, (calc.right - calc.left) * 8 / 10);

        // The box sits where the alignment puts it in the area.
        if (c.format & DT_CENTER) EXPECT_NEAR(calc.left + calc.right, area.left + area.right, 1);
        else if (c.format & DT_RIGHT) EXPECT_EQ(calc.right, area.right);
        else EXPECT_EQ(calc.left, area.left);
        if (c.format & DT_VCENTER) {
            EXPECT_NEAR(calc.top + calc.bottom, area.top + area.bottom, 1);
            EXPECT_EQ(drawn, calc.bottom - area.top) << "measured from the area's top";
        } else if (c.format & DT_BOTTOM) {
            EXPECT_EQ(calc.bottom, area.bottom);
            EXPECT_EQ(drawn, area.bottom - area.top);
        } else {
            EXPECT_EQ(calc.top, area.top);
            EXPECT_EQ(drawn, lineHeight);
        }
    }
}

TEST_F(D3DXFontTest, LinesBreakAtNewlinesAndMeasureAsGdiDoes) {
    const char text[] = "One\nTwo three\r\nFour";
    const int lineHeight = TextHeight(font_);
    SIZE widest = {};
    ASSERT_TRUE(GetTextExtentPoint32A(font_->GetDC(), "Two three", 9, &widest));

    RECT calc = {10, 5, 200, 120};
    INT h = font_->DrawTextA(nullptr, text, -1, &calc, DT_CALCRECT, 0xFFFFFFFF);
    EXPECT_EQ(h, 3 * lineHeight);
    EXPECT_EQ(calc.left, 10);
    EXPECT_EQ(calc.top, 5);
    EXPECT_EQ(calc.bottom, 5 + 3 * lineHeight);
    EXPECT_NEAR(calc.right - calc.left, widest.cx, 1);

    INT drawn = 0;
    LitBox lit = Draw(font_, text, -1, {10, 5, 250, 125}, DT_LEFT, 0xFFFFFFFF, &drawn);
    EXPECT_EQ(drawn, 3 * lineHeight);
    ASSERT_FALSE(lit.Empty());
    EXPECT_GT(lit.bottom, 5 + 2 * lineHeight) << "the third line is drawn below the second";

    // As a single line the same text is one row, wider than any of its lines.
    RECT single = {10, 5, 250, 120};
    EXPECT_EQ(font_->DrawTextA(nullptr, text, -1, &single, DT_CALCRECT | DT_SINGLELINE, 0xFFFFFFFF), lineHeight);
    EXPECT_GT(single.right - single.left, calc.right - calc.left);
}

TEST_F(D3DXFontTest, CountLimitsTheText) {
    RECT whole = {0, 0, 200, 50}, part = whole, same = whole;
    font_->DrawTextA(nullptr, "Kestrane", -1, &whole, DT_CALCRECT, 0xFFFFFFFF);
    font_->DrawTextA(nullptr, "Kestrane", 3, &part, DT_CALCRECT, 0xFFFFFFFF);
    font_->DrawTextA(nullptr, "Kes", -1, &same, DT_CALCRECT, 0xFFFFFFFF);
    EXPECT_EQ(part.right, same.right);
    EXPECT_LT(part.right, whole.right);
}

TEST_F(D3DXFontTest, ClipsToTheRectangleUnlessToldNotTo) {
    const RECT narrow = {20, 20, 50, 60};  // much narrower than the text
    INT h = 0;
    LitBox clipped = Draw(font_, "Kestrane Kestrane", -1, narrow, DT_LEFT, 0xFFFFFFFF, &h);
    ASSERT_FALSE(clipped.Empty());
    EXPECT_GE(clipped.left, narrow.left);
    EXPECT_LE(clipped.right, narrow.right);
    LitBox free = Draw(font_, "Kestrane Kestrane", -1, narrow, DT_LEFT | DT_NOCLIP, 0xFFFFFFFF, &h);
    EXPECT_GT(free.right, narrow.right + 40);
}

TEST_F(D3DXFontTest, ColourTintsTheGlyphs) {
    INT h = 0;
    LitBox lit = Draw(font_, "HHHH", -1, {10, 10, 200, 100}, DT_LEFT, 0xFFFF0000, &h);
    ASSERT_FALSE(lit.Empty());
    DWORD brightest = 0;
    for (DWORD p : pixels_) brightest = (std::max)(brightest, p);
    EXPECT_EQ(brightest, 0x00FF0000u) << "full coverage shows the colour itself, nothing else";
}

TEST_F(D3DXFontTest, NoTextDrawsNothingAndReturnsZero) {
    struct Case {
        const char* name;
        const char* text;
        INT count;
    } cases[] = {{"empty string", "", -1}, {"count 0", "Kestrane", 0}, {"null text", nullptr, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        INT h = -1;
        EXPECT_TRUE(Draw(font_, c.text, c.count, {10, 10, 200, 100}, DT_LEFT, 0xFFFFFFFF, &h).Empty());
        EXPECT_EQ(h, 0);
        RECT r = {10, 10, 200, 100};
        EXPECT_EQ(font_->DrawTextA(nullptr, c.text, c.count, &r, DT_CALCRECT, 0xFFFFFFFF), 0);
        EXPECT_EQ(r.right, 200);
        EXPECT_EQ(r.bottom, 100);
    }
}

TEST_F(D3DXFontTest, StatesComeBackAfterDrawText) {
    IDirect3DDevice9* d = dev_.device();
    fx_test::SetOddStates(d);
    dev_.Clear(0xFF000000);
    d->BeginScene();
    RECT r = {10, 10, 200, 100};
    EXPECT_GT(font_->DrawTextA(nullptr, "Kestrane", -1, &r, DT_CENTER, 0xFFFFFFFF), 0);
    d->EndScene();
    fx_test::ExpectOddStates(d, "DrawTextA");
    EXPECT_FALSE(FindLit(dev_.Pixels(), kWidth, kHeight).Empty()) << "the odd states stopped the text";
}

TEST_F(D3DXFontTest, PreloadWideCallsAndLifetime) {
    EXPECT_EQ(font_->PreloadTextA("abc", -1), S_OK);
    EXPECT_EQ(font_->PreloadCharacters(32, 127), S_OK);
    EXPECT_EQ(font_->PreloadTextA(nullptr, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(font_->OnLostDevice(), S_OK);
    EXPECT_EQ(font_->OnResetDevice(), S_OK);

    RECT a = {0, 0, 200, 50}, w = a;
    INT ha = font_->DrawTextA(nullptr, "Kestrane", -1, &a, DT_CALCRECT, 0xFFFFFFFF);
    INT hw = font_->DrawTextW(nullptr, L"Kestrane", -1, &w, DT_CALCRECT, 0xFFFFFFFF);
    EXPECT_EQ(ha, hw);
    EXPECT_EQ(a.right, w.right);

    LPDIRECT3DDEVICE9 got = nullptr;
    ASSERT_EQ(font_->GetDevice(&got), S_OK);
    EXPECT_EQ(got, dev_.device());
    got->Release();

    long live = LiveD3DXObjects();
    LPD3DXFONT other = nullptr;
    ASSERT_EQ(CreateGameFont(dev_.device(), kGameFonts[1], &other), S_OK);
    EXPECT_EQ(LiveD3DXObjects(), live + 1);
    EXPECT_EQ(other->Release(), 0u);
    EXPECT_EQ(LiveD3DXObjects(), live);
    EXPECT_EQ(CreateGameFont(nullptr, kGameFonts[0], &other), D3DERR_INVALIDCALL);
    EXPECT_EQ(CreateGameFont(dev_.device(), kGameFonts[0], nullptr), D3DERR_INVALIDCALL);
}

}  // namespace

namespace {

// Characters put into the glyph page together (PreloadCharacters) draw exactly as the same
// characters put in one by one on first use, also when some were in the page before the range
// and the range runs past the code page's end.
TEST_F(D3DXFontTest, PreloadedCharactersDrawAsCharactersDrawnOnFirstUse) {
    const char* kText = "Quit Game 0123 Wq~";
    const RECT box = {4, 4, 250, 120};
    INT h = 0;
    Draw(font_, kText, -1, box, DT_LEFT, 0xFFFFFFFF, &h);
    const std::vector<DWORD> firstUse = pixels_;
    ASSERT_FALSE(FindLit(firstUse, kWidth, kHeight).Empty());

    struct Case {
        const char* name;
        const char* before;   // drawn one by one first
        UINT first, last;
    } cases[] = {
        {"the printable range at once", "", 32, 126},
        {"a few already in the page", "Wq0", 32, 126},
        {"a range past 255 and a reversed one", "", 32, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LPD3DXFONT font = nullptr;
        ASSERT_EQ(CreateGameFont(dev_.device(), kGameFonts[0], &font), S_OK);
        if (*c.before) Draw(font, c.before, -1, box, DT_LEFT, 0xFFFFFFFF, &h);
        EXPECT_EQ(font->PreloadCharacters(c.first, c.last), S_OK);
        EXPECT_EQ(font->PreloadCharacters(c.last, c.first), S_OK) << "a reversed range adds nothing";
        Draw(font, kText, -1, box, DT_LEFT, 0xFFFFFFFF, &h);
        EXPECT_TRUE(pixels_ == firstUse) << "the preloaded glyphs draw other pixels";
        font->Release();
    }
}

}  // namespace
