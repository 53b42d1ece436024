// Colour conversions (see colour.h).
#include "text2d/colour.h"

// Converts between float colour components and the bytes of a packed ARGB value, clamping on the
// way in.
static DWORD ComponentByte(float c) {
    if (c >= 1.0f) return 255;
    if (c <= 0.0f) return 0;
    // Adding 0.5 before the cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<DWORD>(c * 255.0f + 0.5f);
}

D3DCOLOR PackColour(float r, float g, float b, float a) {
    return (ComponentByte(a) << 24) | (ComponentByte(r) << 16) | (ComponentByte(g) << 8) | ComponentByte(b);
}

ColourF UnpackColour(D3DCOLOR argb) {
    const float k = 1.0f / 255.0f;
    return ColourF{static_cast<float>((argb >> 16) & 0xFF) * k, static_cast<float>((argb >> 8) & 0xFF) * k,
                   static_cast<float>(argb & 0xFF) * k, static_cast<float>((argb >> 24) & 0xFF) * k};
}
