// ReadyToDraw and RecoverDevice (see device_recovery.h): the order of a reset across the layers
// that keep something on the device, and the table of what a reset lets go of and makes again.
#include "frame/device_recovery.h"

#include "frame/phase_sampler.h"
#include "graphics/device_loss.h"
#include "text2d/draw_2d.h"
#include "world/graphics_objects.h"

enum class ResetSide { kLetGo, kRemake };

// One D3DX object start-up made that keeps something in the default pool, which a reset throws
// away: before the reset it lets go of it, afterwards it makes it again. A failed load left the
// object null; it is passed over.
template <typename Object, Object** global>
static void FollowReset(ResetSide side) {
    Object* object = *global;
    if (!object) return;
    if (side == ResetSide::kLetGo) object->OnLostDevice();
    else object->OnResetDevice();
}

// Everything a reset lets go of and makes again. Textures, meshes and the bitmap font's pages
// live in the managed pool, which the device restores by itself, so they are not here.
static void (*const kDefaultPoolObjects[])(ResetSide) = {
    FollowReset<ID3DXSprite, &g_sprite>,
    FollowReset<ID3DXLine, &g_line>,
    FollowReset<ID3DXFont, &g_fontArial>,
    FollowReset<ID3DXFont, &g_fontCourier>,
    FollowReset<ID3DXFont, &g_fontColibri>,
    FollowReset<ID3DXEffect, &g_fontEffect>,
};

static void FollowResetAll(ResetSide side) {
    for (auto follow : kDefaultPoolObjects) follow(side);
}

bool RecoverDevice(HRESULT* why) {
    FollowResetAll(ResetSide::kLetGo);
    // After a failed reset the objects stay released; the next try releases nothing twice.
    const HRESULT result = ResetDevice();
    if (why) *why = result;
    if (FAILED(result)) return false;
    FollowResetAll(ResetSide::kRemake);
    ApplyPhaseSamplerState();
    return true;
}

bool ReadyToDraw() {
    if (!DeviceLost()) return true;
    switch (CheckDevice()) {
    case DeviceState::Ready:
        return true;
    case DeviceState::NeedsReset:
        return RecoverDevice();
    case DeviceState::Lost:
        break;
    }
    return false;
}
