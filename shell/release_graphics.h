// Shutdown's release of everything start-up made for drawing and sound (InitDirect3D with
// LoadGraphics, shell/startup.h and shell/load_graphics.h): the interface textures, the device and
// its Direct3D object, the screen and bitmap fonts, the meshes, the line, the chest with its model
// and items, the audio engine and the sprite. Runs once, after the last frame and before the input
// devices go; nothing draws after it. Windows only.
#pragma once

// Gives back the program's one reference to each object and leaves every pointer null, so that
// a second call does nothing. Release results are not examined: the process is ending.
void ReleaseGraphics();
