// A read-only view of a mesh's positions and triangles, shared by the intersection paths and the
// adjacency builder. Faces whose indices point past the vertex count are reported as missing, so
// a mesh filled from a damaged file can be searched without reading out of bounds.
// Internal to the D3DX layer.
#pragma once

#include <cstring>

#include "d3dx/platform.h"

namespace d3dx_internal {

struct MeshGeometry {
    const BYTE* vertices;  // position (three floats) at the start of each vertex
    UINT stride;
    DWORD numVertices;
    const void* indices;  // three per face
    bool index32;
    DWORD numFaces;

    DWORD Index(DWORD i) const {
        return index32 ? ((const DWORD*)indices)[i] : (DWORD)((const WORD*)indices)[i];
    }

    // False when one of the face's indices is out of range.
    bool Corners(DWORD face, float p[3][3]) const {
        for (int k = 0; k < 3; ++k) {
            DWORD v = Index(face * 3 + k);
            if (v >= numVertices) return false;
            std::memcpy(p[k], vertices + (size_t)v * stride, sizeof(float) * 3);
        }
        return true;
    }
};

}  // namespace d3dx_internal
