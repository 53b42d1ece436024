// ID3DXLine and D3DXCreateLine: polylines in screen pixels drawn straight with the device.
//
// Used by the game's debug and interface drawing. Width 1 draws a line strip of pre-transformed
// vertices; wider lines draw each segment as a quad of that width. Begin saves the device states
// the line changes and End puts them back; Draw outside Begin/End does both itself. Between Begin
// and End the Draws are gathered: consecutive ones of one kind (thin or wide, antialiased or not)
// reach the device as one draw, at the next change of kind or at End, so the device is asked once
// per run instead of once per line. Anything else drawn before End lands under the lines still
// gathered. Windows only (the native build has no device to draw with). Names, signatures and
// method order follow the D3DX 9 documentation.
#pragma once

#include "d3dx/platform.h"
#include "d3dx/d3dx9math.h"

#if defined(_WIN32)

struct ID3DXLine : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetDevice(LPDIRECT3DDEVICE9* ppDevice) = 0;
    virtual HRESULT STDMETHODCALLTYPE Begin() = 0;
    // Vertices in screen pixels (the viewport's origin is not added, as pre-transformed vertices).
    virtual HRESULT STDMETHODCALLTYPE Draw(const D3DXVECTOR2* pVertexList, DWORD dwVertexListCount,
                                           D3DCOLOR Color) = 0;
    // Vertices through pTransform into clip space, then to the viewport's pixels; a segment with
    // an end behind the eye (w <= 0) is left out. No depth test, as Draw.
    virtual HRESULT STDMETHODCALLTYPE DrawTransform(const D3DXVECTOR3* pVertexList, DWORD dwVertexListCount,
                                                    const D3DXMATRIX* pTransform, D3DCOLOR Color) = 0;
    // The stipple pattern and its scale are kept and returned; lines are always drawn solid.
    virtual HRESULT STDMETHODCALLTYPE SetPattern(DWORD dwPattern) = 0;
    virtual DWORD STDMETHODCALLTYPE GetPattern() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPatternScale(FLOAT fPatternScale) = 0;
    virtual FLOAT STDMETHODCALLTYPE GetPatternScale() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetWidth(FLOAT fWidth) = 0;
    virtual FLOAT STDMETHODCALLTYPE GetWidth() = 0;
    // Turns on the device's antialiased lines (D3DRS_ANTIALIASEDLINEENABLE) for width-1 lines.
    virtual HRESULT STDMETHODCALLTYPE SetAntialias(BOOL bAntialias) = 0;
    virtual BOOL STDMETHODCALLTYPE GetAntialias() = 0;
    // Kept and returned; both kinds of line are drawn the same way.
    virtual HRESULT STDMETHODCALLTYPE SetGLLines(BOOL bGLLines) = 0;
    virtual BOOL STDMETHODCALLTYPE GetGLLines() = 0;
    virtual HRESULT STDMETHODCALLTYPE End() = 0;
    // The line keeps nothing on the device, so a reset has nothing to drop or rebuild.
    virtual HRESULT STDMETHODCALLTYPE OnLostDevice() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnResetDevice() = 0;
};
typedef ID3DXLine* LPD3DXLINE;

HRESULT WINAPI D3DXCreateLine(LPDIRECT3DDEVICE9 pDevice, LPD3DXLINE* ppLine);

#endif  // _WIN32
