// FVF layouts (see fvf.h): element offsets in the documented order position, normal, point size,
// diffuse, specular, texture coordinate sets.
#include "d3dx/mesh/fvf.h"

#include <cstring>

#include "d3dx/d3dx9mesh.h"

using namespace d3dx_internal;

// Decodes a vertex format code into byte offsets, then uses such layouts to size vertices and
// convert them between formats. DescribeFvf does the decoding by advancing one running offset past
// each element present. D3DXGetFVFVertexSize reads only its validity and total size, while
// ConvertVertices expects two layouts already described.
static UINT PositionBytes(DWORD type, bool* known) {
    *known = true;
    switch (type) {
        case 0: return 0;
        case D3DFVF_XYZ: return 12;
        case D3DFVF_XYZRHW: return 16;
        case D3DFVF_XYZW: return 16;
        case D3DFVF_XYZB1: return 16;
        case D3DFVF_XYZB2: return 20;
        case D3DFVF_XYZB3: return 24;
        case D3DFVF_XYZB4: return 28;
        case D3DFVF_XYZB5: return 32;
        default: *known = false; return 0;
    }
}

// Texture coordinate set i has 1 to 4 floats, coded in two bits per set above bit 16.
static UINT TexFloats(DWORD fvf, UINT set) {
    // Code 0 means two floats, so a set whose bits are left clear is 2D; code 3 means one float.
    static const UINT kFloats[4] = {2, 3, 4, 1};
    return kFloats[(fvf >> (16 + 2 * set)) & 3];
}

FvfLayout d3dx_internal::DescribeFvf(DWORD fvf) {
    FvfLayout l;
    std::memset(&l, 0, sizeof(l));
    l.positionType = fvf & D3DFVF_POSITION_MASK;
    bool known = false;
    l.positionBytes = PositionBytes(l.positionType, &known);
    l.texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // The count limit also keeps the loops below inside the fixed-size texture arrays.
    l.valid = known && l.texCount <= (UINT)kFvfMaxTexCoords;
    // Offsets are still 0 here, not kFvfAbsent, so valid must be checked before they are used.
    if (!l.valid) return l;

    UINT at = l.positionBytes;
    // Each call advances the shared offset, so the order of the calls is the memory layout.
    // Position xyz, a normal and one 2D set give offsets 0, 12 and 24, and size 32.
    auto place = [&at](bool present, UINT bytes) {
        if (!present) return kFvfAbsent;
        int offset = (int)at;
        at += bytes;
        return offset;
    };
    l.normal = place((fvf & D3DFVF_NORMAL) != 0, 12);
    l.pointSize = place((fvf & D3DFVF_PSIZE) != 0, 4);
    l.diffuse = place((fvf & D3DFVF_DIFFUSE) != 0, 4);
    l.specular = place((fvf & D3DFVF_SPECULAR) != 0, 4);
    for (UINT i = 0; i < (UINT)kFvfMaxTexCoords; ++i) {
        l.texOffset[i] = kFvfAbsent;
        l.texFloats[i] = 0;
    }
    for (UINT i = 0; i < l.texCount; ++i) {
        l.texFloats[i] = TexFloats(fvf, i);
        l.texOffset[i] = place(true, 4 * l.texFloats[i]);
    }
    l.size = at;
    return l;
}

UINT WINAPI D3DXGetFVFVertexSize(DWORD FVF) {
    FvfLayout l = DescribeFvf(FVF);
    return l.valid ? l.size : 0;
}

static void CopyElement(const BYTE* src, int from, BYTE* dst, int to, UINT bytes) {
    if (from != kFvfAbsent && to != kFvfAbsent) std::memcpy(dst + to, src + from, bytes);
}

void d3dx_internal::ConvertVertices(const BYTE* src, const FvfLayout& from, BYTE* dst, const FvfLayout& to, DWORD count) {
    // Clearing first supplies the zeros for elements the source lacks; it also means src and dst
    // must not overlap.
    std::memset(dst, 0, (size_t)to.size * count);
    // Same position type: the whole block (weights, rhw) carries over; otherwise only x, y, z.
    UINT positionBytes = from.positionType == to.positionType ? to.positionBytes
                         : (from.positionBytes && to.positionBytes ? 12 : 0);
    for (DWORD v = 0; v < count; ++v) {
        const BYTE* s = src + (size_t)v * from.size;
        BYTE* d = dst + (size_t)v * to.size;
        if (positionBytes) std::memcpy(d, s, positionBytes);
        CopyElement(s, from.normal, d, to.normal, 12);
        CopyElement(s, from.pointSize, d, to.pointSize, 4);
        CopyElement(s, from.diffuse, d, to.diffuse, 4);
        CopyElement(s, from.specular, d, to.specular, 4);
        UINT sets = from.texCount < to.texCount ? from.texCount : to.texCount;
        for (UINT i = 0; i < sets; ++i) {
            // Going from two floats to three copies 8 bytes and leaves the third at zero; going
            // from three to two drops the last.
            UINT floats = from.texFloats[i] < to.texFloats[i] ? from.texFloats[i] : to.texFloats[i];
            CopyElement(s, from.texOffset[i], d, to.texOffset[i], 4 * floats);
        }
    }
}
