// Definitions of the pointer state (see pointer_state.h); the frame driver writes them.
#include "input/pointer_state.h"

POINT g_cursorPos = {0, 0};
bool g_leftButtonDown = false;
bool g_leftButtonReleased = false;
