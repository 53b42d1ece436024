// The native build's stand-in for the game's device (see model_device.h): there is none, and
// models load without one.
#include "world/model_device.h"

IDirect3DDevice9* g_device = nullptr;
