// OnLostGraphics and OnResetGraphics (see graphics_reset.h) over the D3DX objects that follow
// the device through a reset. A failed load leaves an object null; it is passed over.
#include "world/graphics_reset.h"

#include "text2d/draw_2d.h"
#include "world/graphics_objects.h"

template <typename Object>
static void Lose(Object* object) {
    if (object) object->OnLostDevice();
}

template <typename Object>
static void Restore(Object* object) {
    if (object) object->OnResetDevice();
}

void OnLostGraphics() {
    Lose(g_sprite);
    Lose(g_line);
    Lose(g_fontArial);
    Lose(g_fontCourier);
    Lose(g_fontColibri);
    Lose(g_fontEffect);
}

void OnResetGraphics() {
    Restore(g_sprite);
    Restore(g_line);
    Restore(g_fontArial);
    Restore(g_fontCourier);
    Restore(g_fontColibri);
    Restore(g_fontEffect);
}
