// D3DXLoadMeshHierarchyFromX and the frame helpers: the scene's frames and meshes are handed to
// the application's allocator one record at a time, each linked into the tree as soon as it
// exists, so that a failure part way can give everything back through D3DXFrameDestroy.
#include "d3dx/load/hierarchy.h"

#include <cstring>

#include "d3dx/load/load_local.h"
#include "d3dx/load/mesh_load.h"

namespace {

// Calls CreateMeshContainer for one scene mesh and appends the container to frame's chain.
HRESULT AddMeshContainer(const XFileMesh& m, DWORD options, LPDIRECT3DDEVICE9 device, LPD3DXALLOCATEHIERARCHY alloc,
                         LPD3DXFRAME frame) {
    // An empty mesh cannot become an ID3DXMesh; it carries nothing to draw, so it is left out.
    if (m.TriangleCount() == 0) return S_OK;
    std::vector<XMeshPart> parts(1, XMeshPart{&m, nullptr});
    XBuiltMesh built;
    HRESULT hr = BuildD3DXMesh(parts, options, device, built);
    if (FAILED(hr)) return hr;
    LPD3DXSKININFO skin = nullptr;
    if (m.hasSkin && FAILED(hr = BuildSkinInfo(m, built.mesh->GetFVF(), &skin))) {
        built.mesh->Release();
        return hr;
    }
    std::vector<std::uint8_t> materials;
    PackMaterials(built.materials, materials);
    std::vector<D3DXEFFECTINSTANCE> effects(built.materials.size());
    if (!effects.empty()) std::memset(effects.data(), 0, effects.size() * sizeof(D3DXEFFECTINSTANCE));
    D3DXMESHDATA data;
    data.Type = D3DXMESHTYPE_MESH;
    data.pMesh = built.mesh;
    LPD3DXMESHCONTAINER container = nullptr;
    // An unnamed mesh is passed as "" (Wine's D3DX does the same), unlike an unnamed frame.
    hr = alloc->CreateMeshContainer(m.name.c_str(), &data,
                                    built.materials.empty() ? nullptr : reinterpret_cast<const D3DXMATERIAL*>(materials.data()),
                                    effects.empty() ? nullptr : effects.data(), static_cast<DWORD>(built.materials.size()),
                                    built.adjacency.data(), skin, &container);
    // The allocator took its own references to whatever it keeps.
    built.mesh->Release();
    if (skin) skin->Release();
    if (FAILED(hr)) {
        SetXFileError("the allocator failed to create a mesh container");
        return hr;
    }
    if (!container) return S_OK;
    LPD3DXMESHCONTAINER* tail = &frame->pMeshContainer;
    while (*tail) tail = &(*tail)->pNextMeshContainer;
    *tail = container;
    return S_OK;
}

HRESULT CreateFrame(LPD3DXALLOCATEHIERARCHY alloc, const char* name, const float* matrix, LPD3DXFRAME* out) {
    *out = nullptr;
    HRESULT hr = alloc->CreateFrame(name, out);
    if (FAILED(hr) || !*out) {
        SetXFileError("the allocator failed to create a frame");
        *out = nullptr;
        return FAILED(hr) ? hr : E_OUTOFMEMORY;
    }
    if (matrix)
        std::memcpy((*out)->TransformationMatrix.m, matrix, 16 * sizeof(float));
    else
        D3DXMatrixIdentity(&(*out)->TransformationMatrix);
    return S_OK;
}

// Builds the contents of an existing frame: its meshes, then its child frames in file order.
HRESULT FillFrame(const XFileScene& scene, const XFileFrame& f, DWORD options, LPDIRECT3DDEVICE9 device,
                  LPD3DXALLOCATEHIERARCHY alloc, LPD3DXFRAME frame);

// Creates a frame, links it at *tail (the end of its parent's child chain) and moves tail on.
HRESULT AddChildFrame(const XFileScene& scene, std::int32_t index, DWORD options, LPDIRECT3DDEVICE9 device,
                      LPD3DXALLOCATEHIERARCHY alloc, LPD3DXFRAME*& tail) {
    const XFileFrame& f = scene.frames[index];
    LPD3DXFRAME child = nullptr;
    HRESULT hr = CreateFrame(alloc, f.hasName ? f.name.c_str() : nullptr, f.matrix, &child);
    if (FAILED(hr)) return hr;
    *tail = child;
    tail = &child->pFrameSibling;
    return FillFrame(scene, f, options, device, alloc, child);
}

HRESULT FillFrame(const XFileScene& scene, const XFileFrame& f, DWORD options, LPDIRECT3DDEVICE9 device,
                  LPD3DXALLOCATEHIERARCHY alloc, LPD3DXFRAME frame) {
    HRESULT hr = S_OK;
    for (std::int32_t m : f.meshes)
        if (FAILED(hr = AddMeshContainer(scene.meshes[m], options, device, alloc, frame))) return hr;
    LPD3DXFRAME* tail = &frame->pFrameFirstChild;
    for (std::int32_t c : f.children)
        if (FAILED(hr = AddChildFrame(scene, c, options, device, alloc, tail))) return hr;
    return S_OK;
}

HRESULT BuildHierarchy(const XFileScene& scene, DWORD options, LPDIRECT3DDEVICE9 device,
                       LPD3DXALLOCATEHIERARCHY alloc, LPD3DXFRAME* root) {
    *root = nullptr;
    if (scene.rootFrames.empty() && scene.rootMeshes.empty()) {
        SetXFileError("the file holds no frames or meshes");
        return E_FAIL;
    }
    HRESULT hr;
    if (scene.rootFrames.size() == 1 && scene.rootMeshes.empty()) {
        const XFileFrame& f = scene.frames[scene.rootFrames[0]];
        if (FAILED(hr = CreateFrame(alloc, f.hasName ? f.name.c_str() : nullptr, f.matrix, root))) return hr;
        return FillFrame(scene, f, options, device, alloc, *root);
    }
    if (FAILED(hr = CreateFrame(alloc, nullptr, nullptr, root))) return hr;
    for (std::int32_t m : scene.rootMeshes)
        if (FAILED(hr = AddMeshContainer(scene.meshes[m], options, device, alloc, *root))) return hr;
    LPD3DXFRAME* tail = &(*root)->pFrameFirstChild;
    for (std::int32_t f : scene.rootFrames)
        if (FAILED(hr = AddChildFrame(scene, f, options, device, alloc, tail))) return hr;
    return S_OK;
}

}  // namespace

HRESULT WINAPI D3DXLoadMeshHierarchyFromXInMemory(LPCVOID Memory, DWORD SizeOfMemory, DWORD MeshOptions,
                                                  LPDIRECT3DDEVICE9 pDevice, LPD3DXALLOCATEHIERARCHY pAlloc,
                                                  LPD3DXLOADUSERDATA pUserDataLoader,
                                                  LPD3DXFRAME* ppFrameHierarchy,
                                                  LPD3DXANIMATIONCONTROLLER* ppAnimController) {
    if (ppFrameHierarchy) *ppFrameHierarchy = nullptr;
    if (ppAnimController) *ppAnimController = nullptr;
    if (!Memory || !pAlloc || !ppFrameHierarchy) {
        SetXFileError("no data, no allocator or no frame out pointer");
        return D3DERR_INVALIDCALL;
    }
    XFileScene scene;
    HRESULT hr = LoadSceneFromMemory(Memory, SizeOfMemory, scene);
    if (FAILED(hr)) return hr;
    LPD3DXFRAME root = nullptr;
    hr = BuildHierarchy(scene, MeshOptions, pDevice, pAlloc, &root);
    LPD3DXANIMATIONCONTROLLER controller = nullptr;
    if (SUCCEEDED(hr) && ppAnimController) hr = BuildAnimationController(scene, root, &controller);
    if (FAILED(hr)) {
        if (root) D3DXFrameDestroy(root, pAlloc);
        return hr;
    }
    *ppFrameHierarchy = root;
    if (ppAnimController) *ppAnimController = controller;
    return S_OK;
}

HRESULT WINAPI D3DXLoadMeshHierarchyFromXA(LPCSTR Filename, DWORD MeshOptions, LPDIRECT3DDEVICE9 pDevice,
                                           LPD3DXALLOCATEHIERARCHY pAlloc, LPD3DXLOADUSERDATA pUserDataLoader,
                                           LPD3DXFRAME* ppFrameHierarchy,
                                           LPD3DXANIMATIONCONTROLLER* ppAnimController) {
    KeptLease<XFileBytes> file(g_keptFileBytes);
    std::vector<std::uint8_t>& bytes = file->data;
    if (!ReadXFileBytes(Filename, bytes)) {
        if (ppFrameHierarchy) *ppFrameHierarchy = nullptr;
        if (ppAnimController) *ppAnimController = nullptr;
        return D3DERR_INVALIDCALL;
    }
    // An empty file still has an address, so that it is refused as too short, not as no data.
    static const std::uint8_t kNothing = 0;
    const void* data = bytes.empty() ? &kNothing : static_cast<const void*>(bytes.data());
    return D3DXLoadMeshHierarchyFromXInMemory(data, static_cast<DWORD>(bytes.size()), MeshOptions, pDevice,
                                              pAlloc, pUserDataLoader, ppFrameHierarchy, ppAnimController);
}

LPD3DXFRAME WINAPI D3DXFrameFind(const D3DXFRAME* pFrameRoot, LPCSTR Name) {
    for (const D3DXFRAME* f = pFrameRoot; f; f = f->pFrameSibling) {
        bool match = (f->Name && Name) ? std::strcmp(f->Name, Name) == 0 : (!f->Name && !Name);
        if (match) return const_cast<LPD3DXFRAME>(f);
        if (LPD3DXFRAME found = D3DXFrameFind(f->pFrameFirstChild, Name)) return found;
    }
    return nullptr;
}

HRESULT WINAPI D3DXFrameDestroy(LPD3DXFRAME pFrameRoot, LPD3DXALLOCATEHIERARCHY pAlloc) {
    if (!pFrameRoot || !pAlloc) return D3DERR_INVALIDCALL;
    // Siblings iteratively, children recursively: sibling chains can be long, depth is bounded.
    LPD3DXFRAME frame = pFrameRoot;
    while (frame) {
        LPD3DXFRAME next = frame->pFrameSibling;
        if (frame->pFrameFirstChild) D3DXFrameDestroy(frame->pFrameFirstChild, pAlloc);
        LPD3DXMESHCONTAINER container = frame->pMeshContainer;
        while (container) {
            LPD3DXMESHCONTAINER nextContainer = container->pNextMeshContainer;
            pAlloc->DestroyMeshContainer(container);
            container = nextContainer;
        }
        pAlloc->DestroyFrame(frame);
        frame = next;
    }
    return S_OK;
}
