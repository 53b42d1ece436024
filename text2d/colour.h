// The interface's two forms of colour: packed 32-bit ARGB (what Direct3D and the fonts take) and
// four floats in 0..1 (what the panels and lines are given), and the conversions between them.
#pragma once

#include "d3dx/platform.h"

struct ColourF {
    float r, g, b, a;
};

// Each component: 255 at 1 or more, 0 at 0 or less, else the integer part of c x 255 + 0.5.
D3DCOLOR PackColour(float r, float g, float b, float a);

// Each byte times 1/255.
ColourF UnpackColour(D3DCOLOR argb);
