// Software skinning of a mesh container (see skinning.h).
#include "world/skinning.h"

#include <cstring>
#include <vector>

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

// Every lock of a buffer the device has drawn from waits until the device has caught up with all
// that was queued before it, which takes away the overlap of the game's thread with the device's:
// the bind pose never changes, so its vertices are read once.
static bool ReadBindPose(BoneMeshContainer& c) {
    if (!c.BindPoseVertices.empty()) return true;
    const size_t bytes = static_cast<size_t>(c.SourceMesh->GetNumVertices()) * c.SourceMesh->GetNumBytesPerVertex();
    void* source = nullptr;
    if (bytes == 0 || FAILED(c.SourceMesh->LockVertexBuffer(D3DLOCK_READONLY, &source)) || !source) return false;
    const BYTE* from = static_cast<const BYTE*>(source);
    c.BindPoseVertices.assign(from, from + bytes);
    c.SourceMesh->UnlockVertexBuffer();
    return true;
}

// The skinned vertices of this pass; one buffer serves every container in turn.
static std::vector<BYTE> s_skinned;

void SkinMeshContainer(BoneMeshContainer& c) {
    if (!c.pSkinInfo || !c.SourceMesh || !c.MeshData.pMesh) return;
    ComputeBoneMatrices(c);
    if (c.BoneMatrices.empty() || !ReadBindPose(c)) return;
    s_skinned.resize(c.BindPoseVertices.size());
    if (FAILED(c.pSkinInfo->UpdateSkinnedMesh(c.BoneMatrices.data(), nullptr, c.BindPoseVertices.data(),
                                              s_skinned.data())))
        return;
    // A pose at rest (the closed chest, nearly always) skins to what the working mesh holds already,
    // and its lock is saved.
    if (s_skinned == c.DrawnVertices) return;
    void* working = nullptr;
    if (FAILED(c.MeshData.pMesh->LockVertexBuffer(0, &working)) || !working) return;
    std::memcpy(working, s_skinned.data(), s_skinned.size());
    c.MeshData.pMesh->UnlockVertexBuffer();
    c.DrawnVertices = s_skinned;
}
