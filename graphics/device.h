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
// each step. A full-screen size the display cannot show falls back to full screen at the
// desktop's size, then to a window of the asked size: g_screenWidth, g_screenHeight, g_fullscreen
// and the window's size follow what was made, and the debug channel says which and why. Returns
// false when the Direct3D object or no device at all could be made: nothing can be drawn then.
// The thread's last error holds the device's failure code in that case.
bool CreateDirect3DDevice(HWND window);

// A device failure code in a player's words with its number ("the display does not offer it,
// 0x8876086A"), in a shared buffer valid until the next call.
const char* DeviceErrorText(HRESULT result);

// Draws one tiny triangle, so that the device's one-time work for its first draw starts now and
// runs beside the loading that follows rather than in the first frame. Changes no state.
void StartFirstDraw();

// Sets the global ambient colour, the directional light 0 and the initial material.
void InitLights();

// The identity matrix, the blend states and sampler 0's filters that hold for the whole run.
void SetFixedStates();
