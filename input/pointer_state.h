// The mouse pointer as the frame driver reads it at the start of each frame: where the cursor is
// and what the left button did. The buttons of the 2D interface decide hover, click and hold from
// these alone, so that they can be tested without a window.
#pragma once

#include "d3dx/platform.h"

extern POINT g_cursorPos;          // cursor position read at the start of the frame
extern bool g_leftButtonDown;      // the left mouse button is held
extern bool g_leftButtonReleased;  // the button went up since the previous frame: one frame only
