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
extern D3DPRESENT_PARAMETERS g_presentParams; // what the device was made or last reset with
extern D3DXMATRIX g_identityMatrix;           // parent transform of the chest's animation step

// Creates the Direct3D object and the device on the window, logging each step, and keeps the
// asked size (g_screenWidth by g_screenHeight) for AskedScreenSize. A full-screen size the display
// cannot show falls back to full screen at the desktop's size, then to a window of the asked size:
// g_screenWidth, g_screenHeight, g_fullscreen and the window's size follow what was made, and the
// debug channel says which and why. Returns false when the Direct3D object or no device at all
// could be made: nothing can be drawn then. The thread's last error holds the device's failure
// code in that case.
bool CreateDirect3DDevice(HWND window);

// A device failure code in a player's words with its number ("the display does not offer it,
// 0x8876086A"), in a shared buffer valid until the next call.
const char* DeviceErrorText(HRESULT result);

// Draws one tiny triangle, so that the device's one-time work for its first draw starts now and
// runs beside the loading that follows rather than in the first frame. Changes no state.
void StartFirstDraw();

// One render or sampler state and the value the game keeps in it.
struct RenderStateValue {
    D3DRENDERSTATETYPE state;
    DWORD value;
};
struct SamplerStateValue {
    D3DSAMPLERSTATETYPE state;
    DWORD value;
};

// The render states and sampler 0's states that hold for the whole run unless the frame loop
// changes them, as ApplyFixedStates sets them.
extern const RenderStateValue kFixedRenderStates[];
extern const int kFixedRenderStateCount;
extern const SamplerStateValue kFixedSamplerStates[];
extern const int kFixedSamplerStateCount;

// Sets everything the device keeps for the game: the render states above (lighting, blending,
// the global ambient colour, specular highlights), the directional light 0 and the initial
// material, sampler 0's filters and the identity matrix. Start-up calls it once the graphics are
// loaded; a reset, which puts every state back to the device's defaults, calls it again.
void ApplyFixedStates();

// The size start-up was asked to play at, before any fallback: the size of a window that full
// screen is switched to.
void AskedScreenSize(int* width, int* height);

// The size full screen plays at, chosen as start-up chooses it: the asked size where the display
// offers it in the back buffer's format, otherwise the desktop's own size.
void FullScreenSize(int* width, int* height);

// Fills g_presentParams for full screen or a window of the given size; the next reset makes it.
void SetPresentMode(bool fullscreen, int width, int height);
