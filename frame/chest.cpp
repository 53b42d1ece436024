// The chest's key, reach and prompt in the play frame (see chest.h).
#include "frame/chest.h"

#include <cstring>

#include "common/settings.h"
#include "frame/camera.h"
#include "modes/modes.h"
#include "modes/player.h"
#include "text2d/text_buffer.h"
#include "world/chest.h"

bool g_chestPromptShown = false;
WorldObject* g_currentChest = nullptr;

static const float kCaptionAbove = 1.2f;     // units above the object's position
static const float kPixelsPerHalfChar = 5.0f;
static const float kTextAboveCentre = 7.0f;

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

CaptionLayout LayOutCaption(const WorldObject& object) {
    CaptionLayout c = {};
    D3DXVECTOR2 s =
        ProjectToScreen(D3DXVECTOR3(object.PositionX(), object.PositionY() + kCaptionAbove, object.PositionZ()));
    c.text = object.Kind == kChestObject ? FormatText("%s (%c)", object.Name.c_str(), kChestKey)
                                         : FormatText("%s", object.Name.c_str());
    float halfWidth = kPixelsPerHalfChar * static_cast<float>(std::strlen(c.text));
    // Truncation toward zero, as the integer conversion does (also for the off-screen point).
    c.barLeft = static_cast<int>(s.x - halfWidth);
    c.barRight = static_cast<int>(s.x + halfWidth);
    c.barY = static_cast<int>(s.y);
    c.textLeft = c.barLeft;
    c.textTop = static_cast<int>(s.y - kTextAboveCentre);
    c.textRight = c.barRight;
    c.textBottom = g_screenHeight;
    return c;
}
