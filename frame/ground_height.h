// Ground following: the player's eye keeps 10 above the terrain by a ray cast straight down from
// it every walking step.
#pragma once

#include "d3dx/d3dx9.h"

// Height below origin along direction on mesh placed by world: origin.y minus the distance to the
// nearest hit, measured in multiples of direction (so with (0, -1, 0) it is the ground's height).
// A miss gives origin.y - 10, which ground following's +10 cancels. No mesh (the terrain failed to
// load) and a world matrix that cannot be inverted (the frame before the terrain is first drawn)
// are misses. Ground above the origin is not found: a rise of more than 10 within one step is
// missed and the eye height stays below it.
float GroundHeightBelow(D3DXVECTOR3 origin, D3DXVECTOR3 direction, ID3DXMesh* mesh, D3DXMATRIX world);
