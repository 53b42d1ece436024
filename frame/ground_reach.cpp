// Ground height below a point, the reach test of world objects and the chest step of the play
// frame (see ground_reach.h).
#include "frame/ground_reach.h"

#include <cmath>

#include "audio/sound_effects.h"
#include "frame/camera.h"
#include "frame/modes/game_state.h"
#include "input/state/mouse_mode.h"
#include "shell/state/settings.h"
#include "world/world_object.h"

WorldObject* g_currentChest = nullptr;
bool g_chestPromptShown = false;

// A miss returns this far below the origin so that the eye height, ground + 10, stays put.
static const float kMissDrop = 10.0f;

static const float kChestReach = 4.5f;
// The reach point is the one the third-person camera circles: 3 above the ground, 7 below the eye.
static const float kReachPointBelowEye = 7.0f;
static const int kChestView = 3;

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

bool WorldObject::IsWithinReach(float radius, float px, float py, float pz, bool select) {
    float dx = std::fabs(PositionX() - px);
    if (dx > radius) return false;
    float dy = std::fabs(PositionY() - py);
    if (dy > radius) return false;
    float dz = std::fabs(PositionZ() - pz);
    if (dz > radius) return false;
    float d = std::sqrt(dy * dy + dx * dx + dz * dz);
    if (d > radius) return false;
    if (select) g_currentChest = this;
    return true;
}

static void OpenChestView(WorldObject& chest) {
    g_lootOpen = true;
    g_lootView = kChestView;
    g_lootTabsShown = 0;
    SetMouseFree(true);
    g_debugMode = false;
    chest.Container->open = true;
    chest.Mode = PlayForwardOnce;  // the lid opens over the next frames
    PlaySound(g_chestOpenSound);
}

void ChestInteraction(bool fHeld) {
    if (g_playerModel != 1) return;
    // A chest without a container has nothing to open: its model did not load, so it is not in
    // the world at all.
    bool inReach = g_chest && g_chest->Container &&
                   g_chest->IsWithinReach(kChestReach, g_playerX, g_playerY - kReachPointBelowEye, g_playerZ, true);
    if (!inReach || OverlayOpen()) {
        g_chestPromptShown = false;
        return;
    }
    if (fHeld) OpenChestView(*g_chest);
    g_chestPromptShown = true;
}
