// Shared by the .x loaders of d3dx/load/: reading files, remembering why a load failed, and
// turning scene meshes into ID3DXMesh, ID3DXSkinInfo and material buffers. Internal to the layer.
#pragma once

#include <cstdint>
#include <vector>

#include "d3dx/d3dx9mesh.h"
#include "d3dx/load/hierarchy.h"
#include "d3dx/xfile/kept.h"
#include "d3dx/xfile/scene.h"

// Reads a whole file into out; false, with the reason recorded, when it cannot be opened or read.
bool ReadXFileBytes(const char* path, std::vector<std::uint8_t>& out);

// The bytes of the file being loaded, kept between loads (d3dx/xfile/kept.h).
struct XFileBytes {
    std::vector<std::uint8_t> data;
    void Trim() { TrimKept(data); }
};
extern Kept<XFileBytes> g_keptFileBytes;

// Records the reason D3DXGetLastXFileError reports; an empty text marks a success.
void SetXFileError(const char* text);

// Parses a .x file from memory into a scene, recording the reason on failure.
HRESULT LoadSceneFromMemory(const void* data, std::size_t size, XFileScene& scene);

// One mesh of the scene and where it goes: its vertices are multiplied by transform (positions)
// and its inverse transpose (normals) when transform is non-null.
struct XMeshPart {
    const XFileMesh* mesh;
    const D3DXMATRIX* transform;
};

// What one mesh built from parts comes with, in the mesh's final face order.
struct XBuiltMesh {
    ID3DXMesh* mesh;
    std::vector<XFileMaterial> materials;
    std::vector<DWORD> adjacency;  // 3 per face
};

// FVF of a scene mesh: position, then normal, diffuse colour and one texture coordinate set when
// the file gives them.
DWORD XMeshFVF(const XFileMesh& mesh);

// The material of a mesh that names none: grey, no texture (what Wine's D3DX hands back).
XFileMaterial DefaultXMaterial();

// Builds one mesh from parts (their FVFs merged), sorts its faces by attribute and computes
// adjacency. Fails on a mesh without faces.
HRESULT BuildD3DXMesh(const std::vector<XMeshPart>& parts, DWORD options, LPDIRECT3DDEVICE9 device,
                      XBuiltMesh& out);

// The skin of one scene mesh, for a mesh built from that mesh alone (vertex indices unchanged).
HRESULT BuildSkinInfo(const XFileMesh& mesh, DWORD fvf, LPD3DXSKININFO* skin);

// D3DXMATERIAL records for the materials, with their texture names stored after the records in
// the same block. Used for an ID3DXBuffer and for the allocator's temporary array alike.
void PackMaterials(const std::vector<XFileMaterial>& materials, std::vector<std::uint8_t>& block);
HRESULT CreateMaterialBuffer(const std::vector<XFileMaterial>& materials, LPD3DXBUFFER* buffer);
HRESULT CreateEffectInstanceBuffer(std::size_t count, LPD3DXBUFFER* buffer);

// Builds an animation controller for the scene's animation sets, with the frames of the
// hierarchy as outputs. *controller stays NULL when the scene has no animation sets.
HRESULT BuildAnimationController(const XFileScene& scene, LPD3DXFRAME root, LPD3DXANIMATIONCONTROLLER* controller);
