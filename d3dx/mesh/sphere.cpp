// D3DXCreateSphere: a UV sphere about the origin with its poles on the Z axis, position and normal
// per vertex, faces wound clockwise as seen from outside (Direct3D's default front side).
// KEPT: world objects make one with their model, and nothing draws it.
#include <cmath>

#include "d3dx/mesh/mesh.h"

using namespace d3dx_internal;

namespace {

struct SphereVertex {
    float position[3];
    float normal[3];
};

}  // namespace

static void PutVertex(SphereVertex* v, float radius, float nx, float ny, float nz) {
    v->normal[0] = nx;
    v->normal[1] = ny;
    v->normal[2] = nz;
    v->position[0] = radius * nx;
    v->position[1] = radius * ny;
    v->position[2] = radius * nz;
}

// Vertex 0 is the top pole, then stacks - 1 rings of `slices` vertices from the top, then the
// bottom pole.
static void FillVertices(SphereVertex* v, float radius, UINT slices, UINT stacks) {
    PutVertex(&v[0], radius, 0.0f, 0.0f, 1.0f);
    UINT n = 1;
    for (UINT i = 1; i < stacks; ++i) {
        double phi = 3.14159265358979323846 * i / stacks;
        for (UINT j = 0; j < slices; ++j) {
            double theta = 2.0 * 3.14159265358979323846 * j / slices;
            PutVertex(&v[n++], radius, (float)(std::sin(phi) * std::cos(theta)),
                      (float)(std::sin(phi) * std::sin(theta)), (float)std::cos(phi));
        }
    }
    PutVertex(&v[n], radius, 0.0f, 0.0f, -1.0f);
}

template <class Index>
static void FillFaces(Index* out, UINT slices, UINT stacks) {
    const UINT bottom = 1 + slices * (stacks - 1);
    auto ring = [slices](UINT i, UINT j) { return 1 + (i - 1) * slices + j % slices; };
    UINT n = 0;
    auto face = [&out, &n](UINT a, UINT b, UINT c) {
        out[n++] = (Index)a;
        out[n++] = (Index)b;
        out[n++] = (Index)c;
    };
    for (UINT j = 0; j < slices; ++j) face(0, ring(1, j), ring(1, j + 1));
    for (UINT i = 1; i + 1 < stacks; ++i) {
        for (UINT j = 0; j < slices; ++j) {
            face(ring(i, j), ring(i + 1, j), ring(i + 1, j + 1));
            face(ring(i, j), ring(i + 1, j + 1), ring(i, j + 1));
        }
    }
    for (UINT j = 0; j < slices; ++j) face(ring(stacks - 1, j), bottom, ring(stacks - 1, j + 1));
}

HRESULT WINAPI D3DXCreateSphere(LPDIRECT3DDEVICE9 pDevice, FLOAT Radius, UINT Slices, UINT Stacks,
                                LPD3DXMESH* ppMesh, LPD3DXBUFFER* ppAdjacency) {
    if (ppAdjacency) *ppAdjacency = nullptr;
    if (!ppMesh) return D3DERR_INVALIDCALL;
    *ppMesh = nullptr;
    if (!(Radius >= 0.0f) || Slices < 2 || Stacks < 2 || Slices > 0x10000 || Stacks > 0x10000)
        return D3DERR_INVALIDCALL;
    UINT64 vertices = 2 + (UINT64)Slices * (Stacks - 1);
    UINT64 faces = 2 * (UINT64)Slices * (Stacks - 1);
    if (faces > 0x3FFFFFFF) return D3DERR_INVALIDCALL;
    DWORD options = D3DXMESH_MANAGED | (vertices > 0xFFFF ? D3DXMESH_32BIT : 0);

    Mesh* mesh = nullptr;
    HRESULT hr = Mesh::Create((DWORD)faces, (DWORD)vertices, options, D3DFVF_XYZ | D3DFVF_NORMAL, pDevice, &mesh);
    if (FAILED(hr)) return hr;

    void* data = nullptr;
    mesh->LockVertexBuffer(0, &data);
    FillVertices((SphereVertex*)data, Radius, Slices, Stacks);
    mesh->UnlockVertexBuffer();
    mesh->LockIndexBuffer(0, &data);
    if (options & D3DXMESH_32BIT)
        FillFaces((DWORD*)data, Slices, Stacks);
    else
        FillFaces((WORD*)data, Slices, Stacks);
    mesh->UnlockIndexBuffer();
    // Every face has attribute 0: one subset covering the whole sphere.
    mesh->OptimizeInplace(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, nullptr, nullptr);

    if (ppAdjacency) {
        hr = D3DXCreateBuffer((DWORD)faces * 3 * sizeof(DWORD), ppAdjacency);
        if (SUCCEEDED(hr)) hr = mesh->GenerateAdjacency(0.0f, (DWORD*)(*ppAdjacency)->GetBufferPointer());
        if (FAILED(hr)) {
            ReleaseAndClear(*ppAdjacency);
            mesh->Release();
            return hr;
        }
    }
    *ppMesh = mesh;
    return S_OK;
}
