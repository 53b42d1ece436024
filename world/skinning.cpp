// Software skinning of a mesh container (see skinning.h).
#include "world/skinning.h"

static void ComputeBoneMatrices(BoneMeshContainer& c) {
    size_t bones = c.BoneMatrices.size();
    for (size_t i = 0; i < bones; ++i) {
        const D3DXMATRIX* combined = i < c.BoneMatrixPtrs.size() ? c.BoneMatrixPtrs[i] : nullptr;
        if (combined) {
            D3DXMatrixMultiply(&c.BoneMatrices[i], &c.BoneOffsetMatrices[i], combined);
        } else {
            D3DXMatrixIdentity(&c.BoneMatrices[i]);
        }
    }
}

void SkinMeshContainer(BoneMeshContainer& c) {
    if (!c.pSkinInfo || !c.SourceMesh || !c.MeshData.pMesh) return;
    ComputeBoneMatrices(c);
    void* source = nullptr;
    void* working = nullptr;
    if (FAILED(c.SourceMesh->LockVertexBuffer(D3DLOCK_READONLY, &source))) return;
    if (SUCCEEDED(c.MeshData.pMesh->LockVertexBuffer(0, &working))) {
        if (!c.BoneMatrices.empty()) c.pSkinInfo->UpdateSkinnedMesh(c.BoneMatrices.data(), nullptr, source, working);
        c.MeshData.pMesh->UnlockVertexBuffer();
    }
    c.SourceMesh->UnlockVertexBuffer();
}
