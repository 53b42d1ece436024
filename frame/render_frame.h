// The frame driver: one call of RenderFrame per pass of the main loop when the message queue is
// empty, right after PollInput. It writes the click state (input/pointer_state.h) and owns the
// presentation flag. Windows only.
#pragma once

#include "d3dx/d3dx9.h"
#include "input/pointer_state.h"

extern bool g_skipPresent;         // skip the next Present once (the very first frame)
extern D3DXMATRIX g_litSpriteTransform;

void RenderFrame();
