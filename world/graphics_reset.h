// The drawing objects' part of a device reset: before the device is reset, each D3DX object that
// start-up made (the sprite, the line, the three screen fonts, the effect) lets go of what it
// keeps in the default pool; afterwards it makes it again. Textures, meshes and the bitmap font's
// pages live in the managed pool, which the device restores by itself. Windows only.
#pragma once

// Before the device's Reset.
void OnLostGraphics();

// After a successful Reset.
void OnResetGraphics();
