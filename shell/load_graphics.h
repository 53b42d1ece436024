// Start-up's loading of every graphics object of the game (sprite, meshes, the chest, the effect,
// textures, buttons, line, screen fonts), once the device exists. Everything it creates lives
// until ReleaseGraphics (shell/release_graphics.h), its counterpart. Windows only.
#pragma once

// Creates the objects in a fixed order on g_device; also starts the debug overlay's CPU history
// and the player's inventory, which the first frame shows beside them.
void LoadGraphics();
