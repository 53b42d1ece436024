// The Direct3D 9 object and the game's one rendering device, with the render states, sampler
// states, light and material that hold for the whole run unless the frame loop changes them.
//
// Start-up (InitDirect3D, shell/startup.h) runs the steps below once, right after the window is
// shown; every drawing module then draws through g_device. All four globals live until
// ReleaseGraphics at shutdown.
#pragma once

#include "d3dx/d3dx9.h"   // D3DXMATRIX; brings windows.h and d3d9.h

extern IDirect3D9* g_d3d;                     // null until InitDirect3D created it
extern IDirect3DDevice9* g_device;            // null until InitDirect3D created it
extern D3DPRESENT_PARAMETERS g_presentParams; // what the device was created with
extern D3DXMATRIX g_identityMatrix;           // parent transform of the chest's animation step

// Creates the Direct3D object and the device on the window and switches lighting on, logging
// each step. Returns false when the Direct3D object or the device could not be created: nothing
// can be drawn then. The thread's last error holds the device's failure code in that case.
bool CreateDirect3DDevice(HWND window);

// Draws one tiny triangle, so that the device's one-time work for its first draw starts now and
// runs beside the loading that follows rather than in the first frame. Changes no state.
void StartFirstDraw();

// Sets the global ambient colour, the directional light 0 and the initial material.
void InitLights();

// The identity matrix, the blend states and sampler 0's filters that hold for the whole run.
void SetFixedStates();
