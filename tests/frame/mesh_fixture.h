// Small terrain meshes for the ground tests: flat, level rectangles at chosen heights, built with
// the D3DX layer as a CPU-side mesh (no device), the way the terrain is held in system memory.
#pragma once

#include <vector>

#include "d3dx/d3dx9.h"

struct LevelRect {
    float x0, x1, z0, z1, y;
};

// Two triangles per rectangle; null when the mesh cannot be made. The caller releases it.
inline ID3DXMesh* MakeLevelMesh(const std::vector<LevelRect>& rects) {
    ID3DXMesh* mesh = nullptr;
    DWORD faces = static_cast<DWORD>(rects.size() * 2), vertices = static_cast<DWORD>(rects.size() * 4);
    if (FAILED(D3DXCreateMeshFVF(faces, vertices, D3DXMESH_SYSTEMMEM, D3DFVF_XYZ, nullptr, &mesh))) return nullptr;
    D3DXVECTOR3* v = nullptr;
    WORD* index = nullptr;
    mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v));
    mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&index));
    for (size_t i = 0; i < rects.size(); ++i) {
        const LevelRect& r = rects[i];
        WORD base = static_cast<WORD>(i * 4);
        v[base + 0] = D3DXVECTOR3(r.x0, r.y, r.z0);
        v[base + 1] = D3DXVECTOR3(r.x0, r.y, r.z1);
        v[base + 2] = D3DXVECTOR3(r.x1, r.y, r.z1);
        v[base + 3] = D3DXVECTOR3(r.x1, r.y, r.z0);
        const WORD corners[6] = {0, 1, 2, 0, 2, 3};
        for (int k = 0; k < 6; ++k) index[i * 6 + k] = static_cast<WORD>(base + corners[k]);
    }
    mesh->UnlockIndexBuffer();
    mesh->UnlockVertexBuffer();
    return mesh;
}
