// Creating a world object from its model file: Create, and LoadModel, which brings in the skinned
// hierarchy and animation controller posed as the file gives it and ready for playback and
// drawing (see world_object.h). Both load on the game's device.
#include <string>

#include "common/diagnostics.h"
#include "common/paths.h"
#include "world/model_device.h"
#include "world/world_object.h"

static const UINT kSphereSlices = 10;
static const UINT kSphereStacks = 10;

bool WorldObject::Create(const char* modelFile, D3DXMATRIX world, D3DXVECTOR3 anchorOffset, std::int8_t slots,
                         std::string name, ObjectKind kind, const std::vector<Item>* source) {
    // The count arrives as a signed byte: 128 and above have wrapped negative by now, and an
    // inventory is never sized from such a value.
    if (slots < 1) return false;
    ReleaseModel();
    AnimationNames.clear();
    AnimationPeriod = 0.0;
    AnimationTime = 0.0;
    delete Container;
    Container = nullptr;

    LoadModel(JoinPath(g_modelsDir, modelFile), 0.0f);
    if (CollectAnimationNames(AnimationNames) && !AnimationNames.empty()) {
        SelectAnimation(0);
    } else {
        CurrentAnimation = -1;
    }
    // Without a model there is nothing to see or reach, so the object gets no items either.
    if (Root) CreateContainer(slots, name, source);
    PlaceAt(world, anchorOffset);
    Name = name;
    Kind = kind;
    Mode = InitialMode(kind);
    return Root && Container;
}

void WorldObject::LoadModel(const char* path, float sphereRadius) {
    BoneHierarchyLoader loader;
    LPD3DXFRAME root = nullptr;
    // A file that does not load leaves both null: the object then has no model and no animation.
    // The loader's texture lookups reuse JoinPath's buffer, so the path is kept for the report.
    std::string file = path ? path : "";
    if (FAILED(D3DXLoadMeshHierarchyFromXA(path, D3DXMESH_MANAGED, g_device, &loader, nullptr, &root,
                                           &AnimController)))
        ReportLoadFailure(file.c_str(), D3DXGetLastXFileError());
    Root = static_cast<BoneFrame*>(root);
    if (Root) {
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        BindBoneMatrices(Root);
        UpdateCombinedMatrices(Root, &identity);
    }
    D3DXCreateSphere(g_device, sphereRadius, kSphereSlices, kSphereStacks, &Sphere, nullptr);  // KEPT: never drawn
}
