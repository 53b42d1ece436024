// D3DXLoadMeshFromX: every mesh of a .x file collapsed into one, plus the shared helpers of the
// loaders (reading the file, remembering why a load failed).
#include "d3dx/load/mesh_load.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "d3dx/load/load_local.h"

namespace {

// Why the last load failed; the game runs on one thread, so one buffer serves.
char s_lastError[256];

// Every mesh of the frame tree below frame, with the frames' combined transforms.
void CollectParts(const XFileScene& scene, std::int32_t frame, const D3DXMATRIX& parent,
                  std::vector<D3DXMATRIX>& transforms, std::vector<std::pair<const XFileMesh*, std::size_t>>& parts) {
    const XFileFrame& f = scene.frames[frame];
    D3DXMATRIX local(f.matrix);
    D3DXMATRIX combined;
    D3DXMatrixMultiply(&combined, &local, &parent);
    transforms.push_back(combined);
    std::size_t slot = transforms.size() - 1;
    for (std::int32_t m : f.meshes) parts.push_back(std::make_pair(&scene.meshes[m], slot));
    for (std::int32_t c : f.children) CollectParts(scene, c, combined, transforms, parts);
}

HRESULT LoadMesh(const XFileScene& scene, DWORD options, LPDIRECT3DDEVICE9 device, LPD3DXBUFFER* ppAdjacency,
                 LPD3DXBUFFER* ppMaterials, LPD3DXBUFFER* ppEffectInstances, DWORD* pNumMaterials,
                 LPD3DXMESH* ppMesh) {
    std::vector<D3DXMATRIX> transforms;
    std::vector<std::pair<const XFileMesh*, std::size_t>> found;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    for (std::int32_t root : scene.rootFrames) CollectParts(scene, root, identity, transforms, found);
    std::vector<XMeshPart> parts;
    // transforms no longer grows, so pointers into it stay valid.
    for (const auto& p : found) parts.push_back(XMeshPart{p.first, &transforms[p.second]});
    for (std::int32_t m : scene.rootMeshes) parts.push_back(XMeshPart{&scene.meshes[m], nullptr});

    XBuiltMesh built;
    HRESULT hr = BuildD3DXMesh(parts, options, device, built);
    if (FAILED(hr)) return hr;
    // A caller of D3DXLoadMeshFromX always gets a material for subset 0, as Wine's D3DX gives one.
    if (built.materials.empty()) built.materials.push_back(DefaultXMaterial());
    LPD3DXBUFFER adjacency = nullptr, materials = nullptr, effects = nullptr;
    if (ppAdjacency && SUCCEEDED(hr)) {
        hr = D3DXCreateBuffer(static_cast<DWORD>(built.adjacency.size() * sizeof(DWORD)), &adjacency);
        if (SUCCEEDED(hr))
            std::memcpy(adjacency->GetBufferPointer(), built.adjacency.data(), built.adjacency.size() * sizeof(DWORD));
    }
    if (ppMaterials && SUCCEEDED(hr)) hr = CreateMaterialBuffer(built.materials, &materials);
    if (ppEffectInstances && SUCCEEDED(hr)) hr = CreateEffectInstanceBuffer(built.materials.size(), &effects);
    if (FAILED(hr)) {
        if (adjacency) adjacency->Release();
        if (materials) materials->Release();
        built.mesh->Release();
        SetXFileError("out of memory for the mesh's buffers");
        return hr;
    }
    if (ppAdjacency) *ppAdjacency = adjacency;
    if (ppMaterials) *ppMaterials = materials;
    if (ppEffectInstances) *ppEffectInstances = effects;
    if (pNumMaterials) *pNumMaterials = static_cast<DWORD>(built.materials.size());
    *ppMesh = built.mesh;
    return S_OK;
}

}  // namespace

void SetXFileError(const char* text) { std::snprintf(s_lastError, sizeof(s_lastError), "%s", text); }

const char* D3DXGetLastXFileError() { return s_lastError; }

Kept<XFileBytes> g_keptFileBytes;

bool ReadXFileBytes(const char* path, std::vector<std::uint8_t>& out) {
    out.clear();
    if (!path) {
        SetXFileError("no file name");
        return false;
    }
    std::FILE* f = std::fopen(path, "rb");
    if (!f) {
        char why[200];
        std::snprintf(why, sizeof(why), "cannot open the file: %s", std::strerror(errno));
        SetXFileError(why);
        return false;
    }
    // Sized once from the file's length, then read to the end in case the length was wrong.
    long length = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
    bool ok = std::fseek(f, 0, SEEK_SET) == 0;
    if (ok && length > 0) {
        out.resize(static_cast<std::size_t>(length));
        out.resize(std::fread(out.data(), 1, out.size(), f));
    }
    std::uint8_t chunk[4096];
    std::size_t n;
    while (ok && (n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) out.insert(out.end(), chunk, chunk + n);
    ok = ok && !std::ferror(f);
    std::fclose(f);
    if (!ok) SetXFileError("cannot read the file");
    return ok;
}

HRESULT LoadSceneFromMemory(const void* data, std::size_t size, XFileScene& scene) {
    char why[200];
    if (!LoadXFileScene(data, size, scene, why, sizeof(why))) {
        SetXFileError(why);
        return E_FAIL;
    }
    SetXFileError("");
    return S_OK;
}

HRESULT WINAPI D3DXLoadMeshFromXInMemory(LPCVOID Memory, DWORD SizeOfMemory, DWORD Options,
                                         LPDIRECT3DDEVICE9 pD3DDevice, LPD3DXBUFFER* ppAdjacency,
                                         LPD3DXBUFFER* ppMaterials, LPD3DXBUFFER* ppEffectInstances,
                                         DWORD* pNumMaterials, LPD3DXMESH* ppMesh) {
    if (ppAdjacency) *ppAdjacency = nullptr;
    if (ppMaterials) *ppMaterials = nullptr;
    if (ppEffectInstances) *ppEffectInstances = nullptr;
    if (pNumMaterials) *pNumMaterials = 0;
    if (ppMesh) *ppMesh = nullptr;
    if (!Memory || !ppMesh) {
        SetXFileError("no data or no mesh out pointer");
        return D3DERR_INVALIDCALL;
    }
    XFileScene scene;
    HRESULT hr = LoadSceneFromMemory(Memory, SizeOfMemory, scene);
    if (FAILED(hr)) return hr;
    return LoadMesh(scene, Options, pD3DDevice, ppAdjacency, ppMaterials, ppEffectInstances, pNumMaterials, ppMesh);
}

HRESULT WINAPI D3DXLoadMeshFromXA(LPCSTR pFilename, DWORD Options, LPDIRECT3DDEVICE9 pD3DDevice,
                                  LPD3DXBUFFER* ppAdjacency, LPD3DXBUFFER* ppMaterials,
                                  LPD3DXBUFFER* ppEffectInstances, DWORD* pNumMaterials, LPD3DXMESH* ppMesh) {
    KeptLease<XFileBytes> file(g_keptFileBytes);
    std::vector<std::uint8_t>& bytes = file->data;
    if (!ReadXFileBytes(pFilename, bytes)) {
        if (ppMesh) *ppMesh = nullptr;
        return D3DERR_INVALIDCALL;
    }
    // An empty file still has an address, so that it is refused as too short, not as no data.
    static const std::uint8_t kNothing = 0;
    const void* data = bytes.empty() ? &kNothing : static_cast<const void*>(bytes.data());
    return D3DXLoadMeshFromXInMemory(data, static_cast<DWORD>(bytes.size()), Options, pD3DDevice, ppAdjacency,
                                     ppMaterials, ppEffectInstances, pNumMaterials, ppMesh);
}
