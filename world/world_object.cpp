// World objects' items, placement and reach, and their teardown (see world_object.h).
#include "world/world_object.h"

#include <cmath>

#include "d3dx/release.h"

WorldObject::~WorldObject() {
    delete Container;
    ReleaseModel();
}

void WorldObject::ReleaseModel() {
    ReleaseAndClear(CurrentAnimationSet);
    ReleaseAndClear(AnimController);
    ReleaseAndClear(Sphere);
    if (Root) {
        BoneHierarchyLoader loader;
        D3DXFrameDestroy(Root, &loader);
        Root = nullptr;
    }
}

void WorldObject::CreateContainer(std::int8_t slots, const std::string& name, const std::vector<Item>* source) {
    delete Container;
    Container = new Inventory();
    InitInventory(*Container, slots, source);
    Container->title = name;
}

void WorldObject::PlaceAt(const D3DXMATRIX& world, D3DXVECTOR3 anchorOffset) {
    World = world;
    AnchorOffset = anchorOffset;
    D3DXMATRIX offset;
    D3DXMatrixTranslation(&offset, anchorOffset.x, anchorOffset.y, anchorOffset.z);
    D3DXMatrixMultiply(&Anchor, &offset, &world);
}

bool WorldObject::IsWithinReach(float radius, float px, float py, float pz) const {
    float dx = std::fabs(PositionX() - px);
    if (dx > radius) return false;
    float dy = std::fabs(PositionY() - py);
    if (dy > radius) return false;
    float dz = std::fabs(PositionZ() - pz);
    if (dz > radius) return false;
    float d = std::sqrt(dy * dy + dx * dx + dz * dz);
    return d <= radius;
}
