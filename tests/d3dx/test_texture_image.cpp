// The texture loader's pixel work (d3dx/texture/image.h): the texture size and mip count D3DX
// derives from an image, every filter on small images whose results are worked out by hand,
// rows addressed by pitch (a locked texture level's rows are padded), and the colour key.
#include <gtest/gtest.h>

#include <vector>

#include "d3dx/texture/image.h"
#include "d3dx/texture/texture.h"

using namespace d3dx_internal;

namespace {

TEST(TextureImage, SizesRoundUpToPowersOfTwoAndFullChainsReachOnePixel) {
    const struct {
        UINT n, rounded;
    } sides[] = {{0, 1}, {1, 1}, {2, 2}, {19, 32}, {20, 32}, {64, 64}, {65, 128}, {340, 512}, {0x80000001u, 0}};
    for (const auto& s : sides) EXPECT_EQ(RoundUpToPowerOfTwo(s.n), s.rounded) << s.n;

    const struct {
        UINT width, height, levels;
    } chains[] = {{1, 1, 1}, {2, 1, 2}, {32, 32, 6}, {128, 64, 8}, {512, 8, 10}, {1, 4096, 13}};
    for (const auto& c : chains) EXPECT_EQ(FullMipCount(c.width, c.height), c.levels) << c.width << "x" << c.height;
}

DWORD Argb(DWORD a, DWORD r, DWORD g, DWORD b) { return a << 24 | r << 16 | g << 8 | b; }

// A grey ramp whose channels differ, so a filter that mixes channels up shows.
DWORD Ramp(DWORD v) { return Argb(255 - v / 3, v, v / 2, 255 - v); }

struct ResizeCase {
    const char* name;
    UINT srcWidth, srcHeight;
    std::vector<DWORD> src;
    UINT dstWidth, dstHeight;
    DWORD filter;
    std::vector<DWORD> expected;
};

TEST(TextureImage, EachFilterGivesTheValuesWorkedOutByHand) {
    const ResizeCase cases[] = {
        // Destination pixels 0.75 source pixels wide: shares (1), (1/3, 2/3), (2/3, 1/3), (1).
        {"triangle stretch 3 -> 4", 3, 1, {Ramp(0), Ramp(90), Ramp(180)}, 4, 1, D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER,
         {Ramp(0), Argb(235, 60, 30, 195), Argb(215, 120, 60, 135), Ramp(180)}},
        // 1.5 source pixels each: (2/3, 1/3) and (1/3, 2/3).
        {"triangle shrink 3 -> 2", 3, 1, {Ramp(0), Ramp(90), Ramp(180)}, 2, 1, D3DX_FILTER_TRIANGLE,
         {Argb(245, 30, 15, 225), Argb(205, 150, 75, 105)}},
        // Halves round up at .5: (1+1+2+2)/4 = 1.5 -> 2, (0+0+0+1)/4 = 0.25 -> 0.
        {"box 2x2 -> 1x1", 2, 2, {Argb(1, 0, 10, 255), Argb(1, 0, 20, 255), Argb(2, 0, 30, 0), Argb(2, 1, 40, 0)}, 1, 1,
         D3DX_FILTER_BOX, {Argb(2, 0, 25, 128)}},
        {"box keeps a side of 1", 1, 4, {Argb(0, 0, 0, 0), Argb(0, 0, 0, 3), Argb(10, 0, 0, 0), Argb(20, 0, 0, 0)}, 1, 2,
         D3DX_FILTER_BOX, {Argb(0, 0, 0, 2), Argb(15, 0, 0, 0)}},
        // Centre of destination pixel x samples source (2x + 1) * src / (2 dst).
        {"point shrink 4 -> 2", 4, 1, {Ramp(0), Ramp(30), Ramp(60), Ramp(90)}, 2, 1, D3DX_FILTER_POINT,
         {Ramp(30), Ramp(90)}},
        {"point stretch 2 -> 4", 2, 1, {Ramp(0), Ramp(99)}, 4, 1, D3DX_FILTER_POINT,
         {Ramp(0), Ramp(0), Ramp(99), Ramp(99)}},
        // Sample points at -0.25 (clamped), 0.25, 0.75 and 1.25 (clamped to the last pixel).
        {"linear stretch 2 -> 4", 2, 1, {Argb(0, 0, 0, 0), Argb(100, 200, 40, 4)}, 4, 1, D3DX_FILTER_LINEAR,
         {Argb(0, 0, 0, 0), Argb(25, 50, 10, 1), Argb(75, 150, 30, 3), Argb(100, 200, 40, 4)}},
        {"none pads with transparent black", 2, 2, {Ramp(1), Ramp(2), Ramp(3), Ramp(4)}, 3, 3, D3DX_FILTER_NONE,
         {Ramp(1), Ramp(2), 0, Ramp(3), Ramp(4), 0, 0, 0, 0}},
        {"same size is an exact copy", 2, 1, {0x01020304, 0xFFFEFDFC}, 2, 1, D3DX_FILTER_TRIANGLE,
         {0x01020304, 0xFFFEFDFC}},
    };
    for (const ResizeCase& c : cases) {
        ASSERT_EQ(c.src.size(), (size_t)c.srcWidth * c.srcHeight) << c.name;
        ASSERT_EQ(c.expected.size(), (size_t)c.dstWidth * c.dstHeight) << c.name;
        // Destination rows padded by two pixels the filter must leave alone.
        const DWORD kPadding = 0xDEADBEEF;
        UINT stride = c.dstWidth + 2;
        std::vector<DWORD> dst((size_t)stride * c.dstHeight, kPadding);
        ConstPixelRect from = {(const BYTE*)c.src.data(), c.srcWidth * 4, c.srcWidth, c.srcHeight};
        PixelRect to = {(BYTE*)dst.data(), stride * 4, c.dstWidth, c.dstHeight};
        ResizePixels(from, to, c.filter);
        for (UINT y = 0; y < c.dstHeight; ++y) {
            for (UINT x = 0; x < c.dstWidth; ++x)
                EXPECT_EQ(dst[y * stride + x], c.expected[y * c.dstWidth + x]) << c.name << " at " << x << "," << y;
            EXPECT_EQ(dst[y * stride + c.dstWidth], kPadding) << c.name << " row " << y;
            EXPECT_EQ(dst[y * stride + c.dstWidth + 1], kPadding) << c.name << " row " << y;
        }
    }
}

TEST(TextureImage, ColorKeyMatchesAlphaToo) {
    std::vector<DWORD> pixels = {0xFFFF00FF, 0xFEFF00FF, 0xFFFF00FE, 0xFFFF00FF};
    ApplyColorKey(PixelRect{(BYTE*)pixels.data(), 8, 2, 2}, 0xFFFF00FF);
    EXPECT_EQ(pixels, (std::vector<DWORD>{0, 0xFEFF00FF, 0xFFFF00FE, 0}));
}

}  // namespace
