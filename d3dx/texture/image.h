// The pixel work behind the texture loader: texture sizes and mip counts as D3DX derives them,
// resizing a decoded image to the texture's size with a D3DX_FILTER, the next mip level, and the
// colour key. Pixels are 32-bit D3DFMT_A8R8G8B8 values (0xAARRGGBB); images are addressed by a
// row pitch in bytes, so the loader can read and write locked texture levels in place.
// Platform-free (the native tests check it); used by d3dx/texture/texture_win.cpp.
#pragma once

#include "d3dx/platform.h"

namespace d3dx_internal {

// One image in memory: width x height pixels, rows `pitch` bytes apart.
struct PixelRect {
    BYTE* bits;
    UINT pitch;
    UINT width, height;
};

struct ConstPixelRect {
    const BYTE* bits;
    UINT pitch;
    UINT width, height;
};

// The smallest power of two >= n (1 for 0); n past the largest 32-bit power of two gives 0.
UINT RoundUpToPowerOfTwo(UINT n);

// Levels of a full mip chain down to 1 x 1.
UINT FullMipCount(UINT width, UINT height);

// Fills dst from src with a D3DX_FILTER value (its low byte selects the filter; the mirror and
// dither bits change nothing for 8-bit channels that are never wrapped):
//   NONE      copied unscaled into the top-left corner, the rest transparent black;
//   POINT     the nearest source pixel;
//   LINEAR    bilinear between the four nearest source pixels, edges clamped;
//   TRIANGLE and BOX (and any other value)
//             every source pixel weighted by the area it covers in the destination pixel. For an
//             exact halving this is the 2 x 2 average, which is what BOX means for mip levels.
void ResizePixels(const ConstPixelRect& src, const PixelRect& dst, DWORD filter);

// Pixels equal to the key (alpha included) become transparent black, as D3DX's colour key does.
void ApplyColorKey(const PixelRect& image, D3DCOLOR key);

// Forces alpha to opaque, for textures without an alpha channel.
void MakeOpaque(const PixelRect& image);

}  // namespace d3dx_internal
