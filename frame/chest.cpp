// The chest's key, reach and prompt in the play frame (see chest.h).
#include "frame/chest.h"

#include "modes/modes.h"
#include "modes/player.h"
#include "world/chest.h"

bool g_chestPromptShown = false;
WorldObject* g_currentChest = nullptr;

// A chest without a container has nothing to open: its model did not load, so it is not in the
// world at all.
static bool ChestInReach() {
    return g_chest && g_chest->Container &&
           g_chest->IsWithinReach(kChestReach, g_playerX, g_playerY - kOrbitPointBelowEye, g_playerZ);
}

void ChestInteraction(bool keyHeld) {
    if (g_playerModel != 1) return;
    bool inReach = ChestInReach();
    if (inReach) g_currentChest = g_chest;
    if (!inReach || OverlayOpen()) {
        g_chestPromptShown = false;
        return;
    }
    if (keyHeld) OpenChestView(*g_chest);
    g_chestPromptShown = true;
}
