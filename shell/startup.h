// The device's part of start-up, right after the window is shown: it reaches into every layer
// below (the device, the audio engine, the graphics assets, the typed line), so it lives at the
// top, beside WinMain and beside what undoes it (ReleaseGraphics, shell/release_graphics.h).
// Windows only.
#pragma once

#include <windows.h>

// Creates the Direct3D object and the device on the window, queues the device's first draw
// (StartFirstDraw) so that its one-time work overlaps the loading, initialises COM and creates the
// audio engine with its mastering voice, loads every graphics asset (LoadGraphics), applies the
// device's fixed states (lighting, the light, the material, the blend and sampler states), makes
// the screens' first draws (MakeFirstDraws), and resets the typed line, logging each step.
// Returns false when the Direct3D object or the device could not be created: nothing can be
// drawn then. The thread's last error holds the device's failure code
// in that case. Any other step's failure surfaces later, in the frame.
bool InitDirect3D(HWND window);
