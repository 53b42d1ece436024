// The skeleton's pose: binding each bone of a skinned mesh to its frame's model-space matrix once,
// and recomputing those matrices down the frame tree (see world_object.h).
#include "world/world_object.h"

// Only the first container of a frame is bound (and drawn): further ones chained to it are not.
static void BindContainer(BoneMeshContainer& container, const BoneFrame* root) {
    ID3DXSkinInfo* skin = container.pSkinInfo;
    DWORD bones = skin->GetNumBones();
    container.BoneMatrixPtrs.assign(bones, nullptr);
    for (DWORD i = 0; i < bones; ++i) {
        LPCSTR boneName = skin->GetBoneName(i);
        BoneFrame* frame = boneName ? static_cast<BoneFrame*>(D3DXFrameFind(root, boneName)) : nullptr;
        if (frame) container.BoneMatrixPtrs[i] = &frame->CombinedTransform;
    }
}

void WorldObject::BindBoneMatrices(BoneFrame* frame) {
    for (BoneFrame* f = frame; f; f = static_cast<BoneFrame*>(f->pFrameSibling)) {
        BoneMeshContainer* container = static_cast<BoneMeshContainer*>(f->pMeshContainer);
        if (container && container->pSkinInfo) BindContainer(*container, Root);
        BindBoneMatrices(static_cast<BoneFrame*>(f->pFrameFirstChild));
    }
}

void WorldObject::UpdateCombinedMatrices(BoneFrame* frame, const D3DXMATRIX* parent) {
    for (BoneFrame* f = frame; f; f = static_cast<BoneFrame*>(f->pFrameSibling)) {
        D3DXMatrixMultiply(&f->CombinedTransform, &f->TransformationMatrix, parent);
        UpdateCombinedMatrices(static_cast<BoneFrame*>(f->pFrameFirstChild), &f->CombinedTransform);
    }
}
