// The object drawing step of the play frame (see world_object_draw.h): playback, model, caption.
#include "frame/world_object_draw.h"

#include "frame/chest.h"
#include "graphics/device.h"
#include "text2d/draw_2d.h"
#include "world/world_object.h"

// The caption's bar: black at 68/255 alpha, 20 pixels high, in screen font 2 over it.
static const int kCaptionBarHeight = 20;
static const float kCaptionBarAlpha = 68.0f / 255.0f;
static const D3DCOLOR kCaptionTextColour = 0xFFFFFFFF;

void DrawWorldObject(WorldObject& object, float dt, bool showLabel) {
    // An object whose model did not load is not in the world: nothing to see, nothing to name.
    if (!object.Root) return;
    if (object.CurrentAnimation != -1) object.UpdateAnimation(g_identityMatrix, dt);
    object.DrawFrame(nullptr, object.World);
    if (!showLabel) return;
    CaptionLayout c = LayOutCaption(object);
    DrawLine2D(c.barLeft, c.barY, c.barRight, c.barY, kCaptionBarHeight, 0.0f, 0.0f, 0.0f, kCaptionBarAlpha);
    DrawText2D(c.text, kCourierFont, c.textLeft, c.textTop, kCaptionTextColour, DT_CENTER, 0, c.textRight,
               c.textBottom);
}
