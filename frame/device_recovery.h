// Whether a frame can be drawn now, and bringing the device back when it was lost. What the
// player had (place, camera, open screens, the chest, the inventory, the typed line, the
// overlay's figures) lives outside the device and is left as it was. Windows only.
#pragma once

#include "d3dx/d3dx9.h"   // HRESULT

// True when a frame can be drawn. While the device is lost it is false; as soon as the device can
// be reset, RecoverDevice runs and, when it succeeds, this is true again.
bool ReadyToDraw();

// The whole reset: the drawing objects let go of their default-pool resources, the device is
// reset with g_presentParams and its fixed states applied again, the objects make their
// resources again, and the phase's sampler state is put back. Returns whether the reset worked,
// with the reset's result in *why when given; a failed one leaves the device lost, to be tried
// again later.
bool RecoverDevice(HRESULT* why = nullptr);
