// The 2D drawing functions on the game's own device, window and start-up objects (line, screen
// fonts), read back from the back buffer: where images, lines and rectangles land (bottom-left
// corners, one-pixel fills, frames' thicker horizontal edges), the states left behind, and text
// placed as the platform's own GDI DrawTextA places it for the same rectangle and flags. Needs
// an X display.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "common/settings.h"
#include "graphics/device.h"
#include "shell/release_graphics.h"
#include "shell/startup.h"
#include "shell/window.h"
#include "tests/graphics/back_buffer.h"
#include "tests/shell/started_game_win.h"
#include "text2d/draw_2d.h"

namespace {

const int kWidth = 1280, kHeight = 800;

// The lit area of a picture: columns left..right and rows top..bottom, inclusive.
struct Box {
    int left = kWidth, top = kHeight, right = -1, bottom = -1;
    bool Empty() const { return right < left; }
};

// A 32-bit picture of the screen, row by row, with its background colour ignored.
struct Picture {
    std::vector<DWORD> pixels;
    DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y) * kWidth + x] & 0xFFFFFF; }
    bool Lit(int x, int y) const { return At(x, y) != 0; }
    Box LitBox() const {
        Box b;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (Lit(x, y)) {
                    if (x < b.left) b.left = x;
                    if (x > b.right) b.right = x;
                    if (y < b.top) b.top = y;
                    if (y > b.bottom) b.bottom = y;
                }
        return b;
    }
    int LitInColumn(int x) const {
        int n = 0;
        for (int y = 0; y < kHeight; ++y) n += Lit(x, y) ? 1 : 0;
        return n;
    }
    int LitInRow(int y) const {
        int n = 0;
        for (int x = 0; x < kWidth; ++x) n += Lit(x, y) ? 1 : 0;
        return n;
    }
};

::testing::AssertionResult Same(const Box& a, const Box& b, int tolerance) {
    if (std::abs(a.left - b.left) <= tolerance && std::abs(a.right - b.right) <= tolerance &&
        std::abs(a.top - b.top) <= tolerance && std::abs(a.bottom - b.bottom) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "ours (" << a.left << "," << a.top << ")-(" << a.right << ","
                                         << a.bottom << ") GDI's (" << b.left << "," << b.top << ")-(" << b.right
                                         << "," << b.bottom << ")";
}

class Draw2D : public ::testing::Test {
protected:
    // The fonts and the line are made by start-up.
    static void SetUpTestSuite() { s_ready = started_game::Start(kWidth, kHeight); }
    static void TearDownTestSuite() { started_game::End(); }
    void SetUp() override {
        if (!s_ready) GTEST_SKIP() << "no device: needs an X display (see tools/harness)";
        ASSERT_NE(g_line, nullptr);
    }

    // Clears to black, runs draw inside a scene and reads the back buffer back.
    template <typename F>
    Picture Drawn(F draw) {
        g_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        g_device->BeginScene();
        draw();
        g_device->EndScene();
        return ReadBackBuffer();
    }

    Picture ReadBackBuffer() {
        test_back_buffer::Picture back = test_back_buffer::ReadBackBuffer();
        EXPECT_EQ(back.width, static_cast<UINT>(kWidth));
        Picture p;
        p.pixels = std::move(back.pixels);
        return p;
    }

    static bool s_ready;
};
bool Draw2D::s_ready = false;

DWORD State(D3DRENDERSTATETYPE state) {
    DWORD value = 0;
    g_device->GetRenderState(state, &value);
    return value;
}

DWORD Sampler(D3DSAMPLERSTATETYPE state) {
    DWORD value = 0;
    g_device->GetSamplerState(0, state, &value);
    return value;
}

TEST_F(Draw2D, ImageCoversItsRectangleUpFromTheBottomLeftCorner) {
    // With no texture the quad is plain white.
    Picture p = Drawn([] { DrawImage2D(1130.0f, 239.0f, 100, 39, nullptr, g_device, D3DTEXF_POINT); });
    Box b = p.LitBox();
    EXPECT_EQ(b.left, 1130);
    EXPECT_EQ(b.right, 1229);
    EXPECT_EQ(b.top, 200);
    EXPECT_EQ(b.bottom, 238);
    EXPECT_EQ(p.At(1180, 220), 0xFFFFFFu);
}

TEST_F(Draw2D, ImageLeavesLightingZBufferFiltersOnAndItsTextureBound) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(g_device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    g_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    g_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    Drawn([&] { DrawImage2D(10.0f, 50.0f, 20, 20, texture, g_device, D3DTEXF_POINT); });
    EXPECT_EQ(State(D3DRS_LIGHTING), static_cast<DWORD>(TRUE));
    EXPECT_EQ(State(D3DRS_ZENABLE), static_cast<DWORD>(TRUE));
    for (D3DSAMPLERSTATETYPE s : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER})
        EXPECT_EQ(Sampler(s), static_cast<DWORD>(D3DTEXF_ANISOTROPIC));
    IDirect3DBaseTexture9* bound = nullptr;
    g_device->GetTexture(0, &bound);
    EXPECT_EQ(bound, texture);
    if (bound) bound->Release();
    g_device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(Draw2D, FillIsOneLineAsThickAsTheRectangleThroughItsMiddle) {
    struct Case {
        float x, y;
        int width, height;
    } cases[] = {{100.0f, 300.0f, 50, 1}, {100.0f, 300.0f, 50, 20}, {400.7f, 500.9f, 31, 7}};
    for (const Case& c : cases) {
        Picture fill = Drawn([&] { FillRect2D(c.x, c.y, c.width, c.height, 1.0f, 1.0f, 1.0f, 1.0f); });
        // The same line drawn directly, at the truncated middle.
        int middle = static_cast<int>(c.y - c.height / 2.0f);
        Picture line = Drawn([&] {
            DrawLine2D(static_cast<int>(c.x), middle, static_cast<int>(c.x + c.width), middle, c.height, 1.0f, 1.0f,
                       1.0f, 1.0f);
        });
        Box b = fill.LitBox();
        EXPECT_TRUE(Same(b, line.LitBox(), 0)) << c.width << "x" << c.height;
        EXPECT_EQ(b.bottom - b.top + 1, c.height) << c.width << "x" << c.height << " rows";
        EXPECT_EQ(b.right - b.left + 1, c.width) << c.width << "x" << c.height << " columns";
    }
}

TEST_F(Draw2D, FrameHasThickerHorizontalEdgesAndItsBottomOneBelow) {
    const float x = 200.0f, y = 400.0f;
    const int w = 100, h = 50, line = 2;
    Picture frame = Drawn([&] { FrameRect2D(x, y, w, h, line, 1.0f, 1.0f, 1.0f, 1.0f); });
    // A line of the bottom edge's thickness drawn along y itself.
    Picture alongY = Drawn([&] { DrawLine2D(200, 400, 300, 400, line + 1, 1.0f, 1.0f, 1.0f, 1.0f); });
    // Through the middle of each edge, away from the corners.
    EXPECT_EQ(frame.LitInColumn(250), 2 * (line + 1)) << "top and bottom edges";
    EXPECT_EQ(frame.LitInRow(375), 2 * line) << "left and right edges";
    EXPECT_EQ(frame.LitBox().bottom, alongY.LitBox().bottom + 1) << "the bottom edge lies one pixel below y";
    EXPECT_FALSE(frame.Lit(250, 375)) << "a frame is hollow";
}

TEST_F(Draw2D, PanelIsItsFillInsideItsBorder) {
    Picture p = Drawn([] { DrawPanel2D(500.0f, 300.0f, 300, 40, 2, 0.0f, 0.0f, 1.0f, 1.0f, 0xFFFF0000); });
    EXPECT_EQ(p.At(650, 280), 0x0000FFu) << "inside";
    EXPECT_EQ(p.At(650, 301), 0xFF0000u) << "bottom border";
    EXPECT_EQ(p.At(500, 280), 0xFF0000u) << "left border";
}

TEST_F(Draw2D, TextNeedsAScreenFontAndOverflowsItsRectangle) {
    for (int selector : {0, 4, -1}) {
        Picture p = Drawn([&] { DrawText2D("Kestrane", selector, 10, 10, 0xFFFFFFFF, 0, 0, 300, 100); });
        EXPECT_TRUE(p.LitBox().Empty()) << "selector " << selector;
        EXPECT_EQ(g_textRect.left, 10);
        EXPECT_EQ(g_textRect.bottom, 100);
    }
    // A rectangle far too small: without clipping the whole string still shows.
    Picture p = Drawn([] { DrawText2D("Kestrane Chest", 1, 100, 100, 0xFFFFFFFF, 0, 0, 110, 105); });
    Box b = p.LitBox();
    EXPECT_GT(b.right, 200);
    EXPECT_GT(b.bottom, 110);
}

// The platform's own placement of the same text: GDI's DrawTextA with a font made from the same
// values, white on black in a memory bitmap of the screen's size.
Box GdiTextBox(const char* text, int height, int weight, int quality, int pitch, const char* face, RECT rect,
               UINT format) {
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HFONT font = CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, quality, pitch, face);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text, -1, &rect, format);
    GdiFlush();
    Picture p;
    const DWORD* pixels = static_cast<const DWORD*>(bits);
    p.pixels.assign(pixels, pixels + static_cast<size_t>(kWidth) * kHeight);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(font);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return p.LitBox();
}

TEST_F(Draw2D, TextIsPlacedAsGdiPlacesItForEveryFontAndAlignment) {
    struct Font {
        int selector, height, weight, quality, pitch;
        const char* face;
    } fonts[] = {{1, 24, 400, 1, 0, "Arial"}, {2, 10, 400, 0, 1, "Courier"}, {3, 20, 500, 0, 1, "Colibri"}};
    const UINT horizontal[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    const UINT vertical[] = {DT_TOP, DT_VCENTER, DT_BOTTOM};
    const char* text = "Chest (F) x300 Resume";
    for (const Font& f : fonts) {
        for (UINT h : horizontal) {
            for (UINT v : vertical) {
                const RECT rect = {400, 300, 800, 400};
                UINT format = h | v | DT_SINGLELINE;
                Picture ours = Drawn([&] {
                    DrawText2D(text, f.selector, rect.left, rect.top, 0xFFFFFFFF, format, 0, rect.right, rect.bottom);
                });
                Box gdi = GdiTextBox(text, f.height, f.weight, f.quality, f.pitch, f.face, rect, format | DT_NOCLIP);
                ASSERT_FALSE(gdi.Empty()) << f.face;
                EXPECT_TRUE(Same(ours.LitBox(), gdi, 1)) << f.face << " format " << format;
            }
        }
    }
}

}  // namespace
