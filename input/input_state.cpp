// Definitions of the devices' immediate state (see input_state.h).
#include "input/input_state.h"

std::uint8_t g_keyState[256] = {};
MouseState g_mouseState = {};
