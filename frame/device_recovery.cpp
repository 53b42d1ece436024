// ReadyToDraw and RecoverDevice (see device_recovery.h): the order of a reset across the layers
// that keep something on the device.
#include "frame/device_recovery.h"

#include "graphics/device.h"
#include "graphics/device_loss.h"
#include "modes/modes.h"
#include "world/graphics_reset.h"

bool RecoverDevice() {
    OnLostGraphics();
    // After a failed reset the objects stay released; the next try releases nothing twice.
    if (FAILED(ResetDevice())) return false;
    OnResetGraphics();
    // The title phase draws without mip maps; the reset brought the start-up filter back.
    if (g_gamePhase == kTitlePhase) g_device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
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
