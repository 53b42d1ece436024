// World captions: projection and layout (see world_label.h).
#include "frame/world_label.h"

#include <cstring>

#include "common/settings.h"
#include "frame/camera.h"
#include "frame/chest.h"
#include "text2d/text_buffer.h"
#include "world/world_object.h"

static const float kCaptionAbove = 1.2f;     // units above the object's position
static const float kPixelsPerHalfChar = 5.0f;
static const float kTextAboveCentre = 7.0f;

D3DXVECTOR2 ProjectToScreen(D3DXVECTOR3 point) {
    D3DVIEWPORT9 viewport = {0, 0, static_cast<DWORD>(g_screenWidth), static_cast<DWORD>(g_screenHeight), 0.0f, 1.0f};
    D3DXVECTOR3 projected;
    D3DXVec3Project(&projected, &point, &viewport, &g_projectionMatrix, &g_viewMatrix, nullptr);
    if (projected.z > 1.0f) return D3DXVECTOR2(kOffScreen, kOffScreen);
    return D3DXVECTOR2(projected.x, projected.y);
}

CaptionLayout LayOutCaption(const WorldObject& object) {
    CaptionLayout c = {};
    D3DXVECTOR2 s =
        ProjectToScreen(D3DXVECTOR3(object.PositionX(), object.PositionY() + kCaptionAbove, object.PositionZ()));
    // A chest names the key that opens it.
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
