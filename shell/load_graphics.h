// Start-up loading of every graphics object of the game (sprite, meshes, textures, buttons, line,
// screen fonts). Called once by InitDirect3D once the device exists; everything it creates lives
// until ReleaseGraphics.
#pragma once

#include <vector>

#include "items/item_catalogue.h"

// The chest's start contents on their way into its container: empty before and after LoadGraphics.
extern std::vector<Item> g_chestStartItems;

void LoadGraphics();
