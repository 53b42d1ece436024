// BoneHierarchyLoader: what each frame and mesh container of a loaded model holds, and how it is
// given back (see bone_hierarchy.h).
#include "world/bone_hierarchy.h"

#include <cstring>
#include <new>

#include "world/model_textures.h"

HRESULT BoneHierarchyLoader::CreateFrame(LPCSTR name, LPD3DXFRAME* newFrame) {
    *newFrame = nullptr;
    BoneFrame* frame = new (std::nothrow) BoneFrame();  // zero-filled: no name, mesh or links
    if (!frame) return E_OUTOFMEMORY;
    if (name) {
        // A frame without a name keeps a null Name, never an empty string: bone lookups tell
        // the two apart.
        size_t length = std::strlen(name) + 1;
        frame->Name = new (std::nothrow) char[length];
        if (!frame->Name) {
            delete frame;
            return E_OUTOFMEMORY;
        }
        std::memcpy(frame->Name, name, length);
    }
    D3DXMatrixIdentity(&frame->TransformationMatrix);
    D3DXMatrixIdentity(&frame->CombinedTransform);
    *newFrame = frame;
    return S_OK;
}

// The materials in file order, each with its texture (null when it names none or it failed).
static void AddMaterials(BoneMeshContainer& container, IDirect3DDevice9* device, const D3DXMATERIAL* materials,
                         DWORD numMaterials) {
    container.Materials.reserve(numMaterials);
    container.Textures.reserve(numMaterials);
    for (DWORD i = 0; i < numMaterials; ++i) {
        container.Materials.push_back(materials[i].MatD3D);
        container.Textures.push_back(LoadModelTexture(device, materials[i].pTextureFilename));
    }
}

// A skinned mesh is drawn from a managed copy that every draw rewrites from the bind pose, so
// the working mesh becomes a clone and gives back the reference it took to the loaded mesh.
static HRESULT PrepareSkin(BoneMeshContainer& container, ID3DXSkinInfo* skinInfo, IDirect3DDevice9* device) {
    container.pSkinInfo = skinInfo;
    skinInfo->AddRef();
    ID3DXMesh* working = nullptr;
    HRESULT hr = container.SourceMesh->CloneMeshFVF(D3DXMESH_MANAGED, container.SourceMesh->GetFVF(), device, &working);
    if (FAILED(hr)) return hr;
    container.MeshData.pMesh->Release();
    container.MeshData.pMesh = working;

    DWORD groups = 0;
    working->GetAttributeTable(nullptr, &groups);
    container.AttributeTable.resize(groups);
    if (groups) working->GetAttributeTable(container.AttributeTable.data(), &groups);
    container.NumAttributeGroups = groups;

    DWORD bones = skinInfo->GetNumBones();
    container.BoneOffsetMatrices.resize(bones);
    container.BoneMatrices.resize(bones);
    for (DWORD i = 0; i < bones; ++i) container.BoneOffsetMatrices[i] = *skinInfo->GetBoneOffsetMatrix(i);
    return S_OK;
}

HRESULT BoneHierarchyLoader::CreateMeshContainer(LPCSTR, const D3DXMESHDATA* meshData, const D3DXMATERIAL* materials,
                                                 const D3DXEFFECTINSTANCE*, DWORD numMaterials, const DWORD*,
                                                 LPD3DXSKININFO skinInfo, LPD3DXMESHCONTAINER* newMeshContainer) {
    *newMeshContainer = nullptr;
    BoneMeshContainer* container = new (std::nothrow) BoneMeshContainer();  // zero-filled, empty lists
    if (!container) return E_OUTOFMEMORY;
    ID3DXMesh* mesh = meshData->pMesh;
    container->MeshData.Type = meshData->Type;
    container->SourceMesh = mesh;
    mesh->AddRef();
    container->MeshData.pMesh = mesh;
    mesh->AddRef();

    // The textures go onto the mesh's own device (the game's device); the clone too.
    IDirect3DDevice9* device = nullptr;
    mesh->GetDevice(&device);
    HRESULT hr = S_OK;
    try {
        if (materials) AddMaterials(*container, device, materials, numMaterials);
        if (skinInfo) hr = PrepareSkin(*container, skinInfo, device);
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    }
    if (device) device->Release();
    if (FAILED(hr)) {
        DestroyMeshContainer(container);
        return hr;
    }
    *newMeshContainer = container;
    return S_OK;
}

HRESULT BoneHierarchyLoader::DestroyFrame(LPD3DXFRAME frame) {
    BoneFrame* bone = static_cast<BoneFrame*>(frame);
    delete[] bone->Name;
    delete bone;
    return S_OK;
}

HRESULT BoneHierarchyLoader::DestroyMeshContainer(LPD3DXMESHCONTAINER meshContainer) {
    BoneMeshContainer* container = static_cast<BoneMeshContainer*>(meshContainer);
    for (IDirect3DTexture9* texture : container->Textures) ReleaseModelTexture(texture);
    // For a rigid mesh the first and last release are the same mesh: one per reference taken.
    if (container->MeshData.pMesh) container->MeshData.pMesh->Release();
    if (container->pSkinInfo) container->pSkinInfo->Release();
    if (container->SourceMesh) container->SourceMesh->Release();
    delete container;
    return S_OK;
}
