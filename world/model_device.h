// The device world objects load their models on: g_device, the game's one rendering device. On
// Windows it comes from the graphics device module; the native build has no device (meshes there
// are made without one) and keeps a null g_device of its own (native_device.cpp).
#pragma once

#include "d3dx/d3dx9.h"

#if defined(_WIN32)
#include "graphics/device.h"
#else
extern IDirect3DDevice9* g_device;
#endif
