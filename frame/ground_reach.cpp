// Ground height below a point and the chest step of the play frame (see ground_reach.h).
#include "frame/ground_reach.h"

#include "modes/modes.h"
#include "modes/player.h"
#include "world/world_object.h"

bool g_chestPromptShown = false;

// A miss returns this far below the origin so that the eye height, ground + 10, stays put.
static const float kMissDrop = 10.0f;

static const float kChestReach = 4.5f;

float GroundHeightBelow(D3DXVECTOR3 origin, D3DXVECTOR3 direction, ID3DXMesh* mesh, D3DXMATRIX world) {
    D3DXMATRIX inverse;
    if (!mesh || !D3DXMatrixInverse(&inverse, nullptr, &world)) return origin.y - kMissDrop;
    // Cast in the mesh's own space; the direction keeps its transformed length, so the distance
    // comes back in multiples of the world-space direction.
    D3DXVECTOR3 meshOrigin, meshDirection;
    D3DXVec3TransformCoord(&meshOrigin, &origin, &inverse);
    D3DXVec3TransformNormal(&meshDirection, &direction, &inverse);
    BOOL hit = FALSE;
    DWORD face = 0;
    float u = 0.0f, v = 0.0f, distance = 0.0f;
    HRESULT hr = D3DXIntersect(mesh, &meshOrigin, &meshDirection, &hit, &face, &u, &v, &distance, nullptr, nullptr);
    if (FAILED(hr) || !hit) return origin.y - kMissDrop;
    return origin.y - distance;
}

void ChestInteraction(bool fHeld) {
    if (g_playerModel != 1) return;
    // A chest without a container has nothing to open: its model did not load, so it is not in
    // the world at all.
    bool inReach = g_chest && g_chest->Container &&
                   g_chest->IsWithinReach(kChestReach, g_playerX, g_playerY - kOrbitPointBelowEye, g_playerZ, true);
    if (!inReach || OverlayOpen()) {
        g_chestPromptShown = false;
        return;
    }
    if (fHeld) OpenChestView(*g_chest);
    g_chestPromptShown = true;
}
