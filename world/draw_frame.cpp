// Drawing a world object's model with fixed-function state: every frame's first mesh container,
// subset by subset, each with its material and texture. Skinned meshes are skinned anew at every
// draw and drawn in model space with the object's world matrix; rigid meshes are placed with
// their frame's CombinedTransform x world. The two agree because every pose pass uses the
// identity parent. Windows only (see world_object.h).
#include "graphics/device.h"
#include "world/skinning.h"
#include "world/world_object.h"

// Every drawn material is lit by the ambient light at 244/255 grey, whatever the file said; the
// stored material keeps that colour.
static const D3DCOLORVALUE kModelAmbient = {0.9568628f, 0.9568628f, 0.9568628f, 1.0f};

static void DrawSubsetWith(ID3DXMesh* mesh, D3DMATERIAL9& material, IDirect3DTexture9* texture, DWORD subset,
                           const D3DXMATRIX& world) {
    g_device->SetTransform(D3DTS_WORLD, &world);
    material.Ambient = kModelAmbient;
    g_device->SetMaterial(&material);
    g_device->SetTexture(0, texture);
    mesh->DrawSubset(subset);
}

static void DrawSkinned(BoneMeshContainer& c, const D3DXMATRIX& world) {
    SkinMeshContainer(c);
    for (DWORD j = 0; j < c.NumAttributeGroups; ++j) {
        DWORD a = c.AttributeTable[j].AttribId;
        if (a >= c.Materials.size()) continue;  // a subset without a material of its own is not drawn
        DrawSubsetWith(c.MeshData.pMesh, c.Materials[a], c.Textures[a], a, world);
    }
}

// The bind-pose mesh itself is drawn: its vertices are never locked here.
static void DrawRigid(BoneMeshContainer& c, const BoneFrame& frame, const D3DXMATRIX& world) {
    D3DXMATRIX placed = frame.CombinedTransform * world;
    for (DWORD i = 0; i < c.Materials.size(); ++i) DrawSubsetWith(c.SourceMesh, c.Materials[i], c.Textures[i], i, placed);
}

void WorldObject::DrawFrame(BoneFrame* frame, D3DXMATRIX world) {
    BoneFrame* f = frame ? frame : Root;
    if (!f) return;
    BoneMeshContainer* c = static_cast<BoneMeshContainer*>(f->pMeshContainer);
    if (c && c->pSkinInfo) {
        DrawSkinned(*c, world);
    } else if (c) {
        DrawRigid(*c, *f, world);
    }
    if (f->pFrameSibling) DrawFrame(static_cast<BoneFrame*>(f->pFrameSibling), world);
    if (f->pFrameFirstChild) DrawFrame(static_cast<BoneFrame*>(f->pFrameFirstChild), world);
}
