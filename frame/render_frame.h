// The frame driver: one call of RenderFrame per pass of the main loop when the message queue is
// empty, right after PollInput. It owns the click state and the presentation flag, and the two
// drawing helpers the play frame and the screens share. Windows only.
#pragma once

#include "d3dx/d3dx9.h"
#include "input/state/pointer_state.h"

extern bool g_skipPresent;         // skip the next Present once (the very first frame)
extern D3DXMATRIX g_litSpriteTransform;

void RenderFrame();

// One quad over the fixed 1280 x 800 canvas, corners top-left, top-right, bottom-right,
// bottom-left.
void DrawGradientQuad(D3DCOLOR c0, D3DCOLOR c1, D3DCOLOR c2, D3DCOLOR c3, IDirect3DDevice9* device);

// One texture with the shared sprite under a 2D transform; the filter applies to this draw only.
void DrawTransformedSprite(ID3DXSprite* sprite, const D3DXMATRIX& transform, IDirect3DTexture9* texture,
                           D3DXVECTOR3 position, DWORD filter, IDirect3DDevice9* device);
