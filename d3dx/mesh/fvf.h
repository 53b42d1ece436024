// Where each element of a flexible-vertex-format vertex sits, in bytes from the vertex start.
// Used by the meshes (size, cloning between formats), the skin (position and normal) and the
// sphere builder. Internal to the D3DX layer.
#pragma once

#include "d3dx/platform.h"

namespace d3dx_internal {

const int kFvfAbsent = -1;
const int kFvfMaxTexCoords = 8;

struct FvfLayout {
    bool valid;          // false for a position type the layer does not know
    DWORD positionType;  // FVF & D3DFVF_POSITION_MASK
    UINT positionBytes;  // xyz plus rhw, w or blend weights; 0 without a position
    int normal;          // offsets, or kFvfAbsent
    int pointSize;
    int diffuse;
    int specular;
    UINT texCount;
    int texOffset[kFvfMaxTexCoords];
    UINT texFloats[kFvfMaxTexCoords];
    UINT size;
};

FvfLayout DescribeFvf(DWORD fvf);

// Converts count vertices from one layout to another: elements present in both are copied
// (texture coordinates up to the shorter of the two sizes), everything else is zero.
void ConvertVertices(const BYTE* src, const FvfLayout& from, BYTE* dst, const FvfLayout& to, DWORD count);

}  // namespace d3dx_internal
