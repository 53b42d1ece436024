// The records of a loaded skinned model and the allocator that builds them: BoneFrame (a D3DX
// frame with its model-space matrix), BoneMeshContainer (a mesh container with the materials,
// textures, working mesh and bone arrays that posing and drawing need) and BoneHierarchyLoader,
// which D3DXLoadMeshHierarchyFromXA and D3DXFrameDestroy call back for every frame and container.
// Used by the world objects' model loading, posing, skinning, drawing and release.
#pragma once

#include <vector>

#include "d3dx/d3dx9.h"

struct BoneFrame : public D3DXFRAME {
    // This frame's transform in model space, written by every pose pass; bone matrices point here.
    D3DXMATRIX CombinedTransform;
};

// Ownership: one reference to each of SourceMesh, the working mesh (MeshData.pMesh) and
// pSkinInfo, one to every non-null entry of Textures. Without skin information the working mesh
// is SourceMesh itself, and the container holds two references to it, one per field.
// Name, pMaterials, pEffects, NumMaterials and pAdjacency stay null / 0: the lists below hold
// what the model keeps.
struct BoneMeshContainer : public D3DXMESHCONTAINER {
    ID3DXMesh* SourceMesh;                      // the mesh as loaded: the bind pose
    std::vector<D3DMATERIAL9> Materials;        // one per material, in file order
    std::vector<IDirect3DTexture9*> Textures;   // same order; null where there is no texture
    DWORD NumAttributeGroups;                   // skinned meshes only
    std::vector<D3DXATTRIBUTERANGE> AttributeTable;  // the working mesh's, skinned meshes only
    std::vector<D3DXMATRIX*> BoneMatrixPtrs;    // per bone: its frame's CombinedTransform, or null
    std::vector<D3DXMATRIX> BoneOffsetMatrices; // per bone: the skin's offset matrix
    std::vector<D3DXMATRIX> BoneMatrices;       // per bone, per draw: offset x combined
    std::vector<BYTE> BindPoseVertices;         // SourceMesh's vertices, read at the first skinning
    std::vector<BYTE> DrawnVertices;            // what the working mesh holds since the last skinning
};

// The allocator of one load or one teardown; it keeps nothing itself, so a temporary on the
// stack serves. Every operation returns S_OK except when memory runs out (E_OUTOFMEMORY, with
// nothing left allocated), which makes the library give back what the load built so far.
class BoneHierarchyLoader : public ID3DXAllocateHierarchy {
public:
    HRESULT STDMETHODCALLTYPE CreateFrame(LPCSTR name, LPD3DXFRAME* newFrame) override;
    // The material textures are read from the textures folder; a material without a file name, a
    // name too long for a path or a file that does not load gets a null texture (drawn untextured).
    HRESULT STDMETHODCALLTYPE CreateMeshContainer(LPCSTR name, const D3DXMESHDATA* meshData,
                                                  const D3DXMATERIAL* materials,
                                                  const D3DXEFFECTINSTANCE* effectInstances, DWORD numMaterials,
                                                  const DWORD* adjacency, LPD3DXSKININFO skinInfo,
                                                  LPD3DXMESHCONTAINER* newMeshContainer) override;
    HRESULT STDMETHODCALLTYPE DestroyFrame(LPD3DXFRAME frame) override;
    HRESULT STDMETHODCALLTYPE DestroyMeshContainer(LPD3DXMESHCONTAINER meshContainer) override;
};
