// The two pieces of world logic the play frame runs every frame besides the camera: ground
// following, which keeps the player's eye 10 above the terrain by casting a ray straight down,
// and the chest reach test with the F key, which decides whether the chest's caption shows and
// opens the chest view of the loot window. The world is entered only by proximity.
#pragma once

#include "d3dx/d3dx9.h"

// The chest's caption is shown in this frame.
extern bool g_chestPromptShown;

// Height below origin along direction on mesh placed by world: origin.y minus the distance to the
// nearest hit, measured in multiples of direction (so with (0, -1, 0) it is the ground's height).
// A miss gives origin.y - 10, which ground following's +10 cancels. No mesh (the terrain failed to
// load) and a world matrix that cannot be inverted (the frame before the terrain is first drawn)
// are misses. Ground above the origin is not found: a rise of more than 10 within one step is
// missed and the eye height stays below it.
float GroundHeightBelow(D3DXVECTOR3 origin, D3DXVECTOR3 direction, ID3DXMesh* mesh, D3DXMATRIX world);

// The chest step of the play frame, after the player figure is drawn; fHeld tells whether F is
// held (the frame reads it from the platform). When the point 3 above the ground under the player
// lies within 4.5 of the chest and no overlay is open, the caption shows, and F opens the chest
// view: loot window in chest view without tabs, free mouse, debug overlay off, container marked
// open and the lid's opening animation started. Runs only while g_playerModel is 1 (the figure is
// drawn); otherwise, and with no chest or a chest without a container (its model did not load),
// nothing is reached.
void ChestInteraction(bool fHeld);
