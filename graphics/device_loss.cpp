// The device's side of a loss (see device_loss.h): noticing it, asking when a reset may be made,
// and making it with the states start-up applies.
#include "graphics/device_loss.h"

#include "graphics/device.h"

static bool s_lost = false;

static bool IsLossResult(HRESULT result) {
    return result == D3DERR_DEVICELOST || result == D3DERR_DEVICENOTRESET;
}

void NotePresentResult(HRESULT result) {
    if (IsLossResult(result)) s_lost = true;
}

bool DeviceLost() { return s_lost; }

DeviceState CheckDevice() {
    HRESULT result = g_device->TestCooperativeLevel();
    if (result == D3DERR_DEVICENOTRESET) return DeviceState::NeedsReset;
    if (result == D3DERR_DEVICELOST) return DeviceState::Lost;
    s_lost = false;
    return DeviceState::Ready;
}

HRESULT ResetDevice() {
    // Reset may change the parameters it is given (a zero back-buffer count becomes one), and the
    // next reset must ask for what start-up asked for.
    D3DPRESENT_PARAMETERS parameters = g_presentParams;
    // A light still switched on when the device is reset is never given back to the pool of the
    // eight lights Wine's device can hold: the eighth reset left the sun dark for good. Off
    // first, it is freed; the reset switches every light off anyway.
    g_device->LightEnable(0, FALSE);
    HRESULT result = g_device->Reset(&parameters);
    // A device whose reset failed is lost until a later reset works, whatever it was before.
    s_lost = FAILED(result);
    if (FAILED(result)) return result;
    ApplyFixedStates();
    return result;
}
