// ID3DXSprite and D3DXCreateSprite: textured screen-space quads in batches.
//
// Between Begin and End, Draw queues one quad per call in render-target pixels, placed by the
// sprite's transform and tinted by its colour; Flush and End draw the queue, consecutive quads
// with the same texture in one draw call. Begin sets the render, texture-stage and sampler states
// the D3DX documentation lists and saves what it changes, End puts it all back. Names, signatures
// and the order of the methods follow the D3DX 9 documentation. Windows only (nothing to draw
// with natively). Used by the frame drawing (frame/render_frame.cpp) and the screens.
#pragma once

#include "d3dx/platform.h"
#include "d3dx/d3dx9math.h"

#if defined(_WIN32)

// Begin flags (D3DXSPRITE). The layer draws with 0, D3DXSPRITE_ALPHABLEND and
// D3DXSPRITE_DONOTSAVESTATE; Begin refuses the others with D3DERR_INVALIDCALL.
#define D3DXSPRITE_DONOTSAVESTATE (1 << 0)
#define D3DXSPRITE_DONOTMODIFY_RENDERSTATE (1 << 1)
#define D3DXSPRITE_OBJECTSPACE (1 << 2)
#define D3DXSPRITE_BILLBOARD (1 << 3)
#define D3DXSPRITE_ALPHABLEND (1 << 4)
#define D3DXSPRITE_SORT_TEXTURE (1 << 5)
#define D3DXSPRITE_SORT_DEPTH_FRONTTOBACK (1 << 6)
#define D3DXSPRITE_SORT_DEPTH_BACKTOFRONT (1 << 7)
#define D3DXSPRITE_DO_NOT_ADDREF_TEXTURE (1 << 8)

struct ID3DXSprite : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetDevice(LPDIRECT3DDEVICE9* ppDevice) = 0;
    // The sprite transform, identity at creation; applied to every quad drawn after it is set.
    virtual HRESULT STDMETHODCALLTYPE GetTransform(D3DXMATRIX* pTransform) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetTransform(const D3DXMATRIX* pTransform) = 0;
    // Only billboards and object-space sprites use these, and Begin refuses both: no effect here.
    virtual HRESULT STDMETHODCALLTYPE SetWorldViewRH(const D3DXMATRIX* pWorld, const D3DXMATRIX* pView) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetWorldViewLH(const D3DXMATRIX* pWorld, const D3DXMATRIX* pView) = 0;
    // ALPHABLEND: blending SRCALPHA / INVSRCALPHA, and the alpha test (alpha > 0) where the
    // device can compare. Without it both are off. Call between BeginScene and EndScene.
    virtual HRESULT STDMETHODCALLTYPE Begin(DWORD Flags) = 0;
    // Corner (x, y) of the source rectangle (NULL: the whole texture) lands at
    // ((x, y, 0) - center + position) * transform, in pixels of the render target from the
    // viewport's corner, texels exactly on pixels. Texture colours are multiplied by Color.
    // pCenter and pPosition may be NULL (the origin). A NULL texture draws nothing and fails.
    virtual HRESULT STDMETHODCALLTYPE Draw(LPDIRECT3DTEXTURE9 pTexture, const RECT* pSrcRect,
                                           const D3DXVECTOR3* pCenter, const D3DXVECTOR3* pPosition,
                                           D3DCOLOR Color) = 0;
    virtual HRESULT STDMETHODCALLTYPE Flush() = 0;
    virtual HRESULT STDMETHODCALLTYPE End() = 0;
    // The sprite holds no device resource between frames, so a device reset needs nothing.
    virtual HRESULT STDMETHODCALLTYPE OnLostDevice() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnResetDevice() = 0;
};
typedef ID3DXSprite* LPD3DXSPRITE;

HRESULT WINAPI D3DXCreateSprite(LPDIRECT3DDEVICE9 pDevice, LPD3DXSPRITE* ppSprite);

#endif  // _WIN32
