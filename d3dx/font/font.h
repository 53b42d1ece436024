// ID3DXFont and D3DXCreateFontA: text drawn with the device from glyphs that GDI rasterises.
//
// Used by the game's interface and console text (fonts "Arial", "Courier" and "Colibri"). The font
// is a GDI font in a memory device context; each character is drawn by GDI the first time it is
// needed and copied into a texture page of the font, from which DrawTextA draws pre-transformed,
// alpha-blended quads, saving and restoring the device states it changes. Characters are the
// bytes of the ANSI code page (the W calls convert to it). Windows only. Names, signatures and
// method order follow the D3DX 9 documentation.
#pragma once

#include "d3dx/platform.h"

#if defined(_WIN32)

// D3DXFONT_DESCA / W: what D3DXCreateFontA was given, face name included.
struct D3DXFONT_DESCA {
    INT Height;
    UINT Width;
    UINT Weight;
    UINT MipLevels;
    BOOL Italic;
    BYTE CharSet;
    BYTE OutputPrecision;
    BYTE Quality;
    BYTE PitchAndFamily;
    CHAR FaceName[LF_FACESIZE];
};
typedef D3DXFONT_DESCA* LPD3DXFONT_DESCA;

struct D3DXFONT_DESCW {
    INT Height;
    UINT Width;
    UINT Weight;
    UINT MipLevels;
    BOOL Italic;
    BYTE CharSet;
    BYTE OutputPrecision;
    BYTE Quality;
    BYTE PitchAndFamily;
    WCHAR FaceName[LF_FACESIZE];
};
typedef D3DXFONT_DESCW* LPD3DXFONT_DESCW;

// Declared by the sprite object; DrawTextA only accepts one (see there).
struct ID3DXSprite;
typedef ID3DXSprite* LPD3DXSPRITE;

struct ID3DXFont : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetDevice(LPDIRECT3DDEVICE9* ppDevice) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDescA(D3DXFONT_DESCA* pDesc) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDescW(D3DXFONT_DESCW* pDesc) = 0;
    virtual BOOL STDMETHODCALLTYPE GetTextMetricsA(TEXTMETRICA* pTextMetrics) = 0;
    virtual BOOL STDMETHODCALLTYPE GetTextMetricsW(TEXTMETRICW* pTextMetrics) = 0;
    // The memory device context holding the font, for measuring text with GDI.
    virtual HDC STDMETHODCALLTYPE GetDC() = 0;
    // Glyph indices are not what the cache is keyed by (characters are): E_NOTIMPL.
    virtual HRESULT STDMETHODCALLTYPE GetGlyphData(UINT Glyph, LPDIRECT3DTEXTURE9* ppTexture, RECT* pBlackBox,
                                                   POINT* pCellInc) = 0;
    // Characters First..Last (bytes of the code page) into the texture page.
    virtual HRESULT STDMETHODCALLTYPE PreloadCharacters(UINT First, UINT Last) = 0;
    virtual HRESULT STDMETHODCALLTYPE PreloadGlyphs(UINT First, UINT Last) = 0;
    virtual HRESULT STDMETHODCALLTYPE PreloadTextA(LPCSTR pString, INT Count) = 0;
    virtual HRESULT STDMETHODCALLTYPE PreloadTextW(LPCWSTR pString, INT Count) = 0;
    // Formats with DT_LEFT (0), DT_CENTER, DT_RIGHT, DT_TOP (0), DT_VCENTER, DT_BOTTOM,
    // DT_SINGLELINE, DT_NOCLIP, DT_CALCRECT; lines break at '\n' ("\r\n" counts once) unless
    // DT_SINGLELINE. Count -1: up to the terminating zero. Returns the text's height in pixels
    // (with DT_VCENTER or DT_BOTTOM, from the rectangle's top to the text's bottom), 0 on failure.
    // DT_CALCRECT draws nothing and moves pRect onto the text's box as it would be drawn. pRect
    // NULL: the text starts at (0, 0) unclipped. A sprite, when given, is not drawn through: the
    // text goes straight to the device all the same.
    virtual INT STDMETHODCALLTYPE DrawTextA(LPD3DXSPRITE pSprite, LPCSTR pString, INT Count, LPRECT pRect,
                                            DWORD Format, D3DCOLOR Color) = 0;
    virtual INT STDMETHODCALLTYPE DrawTextW(LPD3DXSPRITE pSprite, LPCWSTR pString, INT Count, LPRECT pRect,
                                            DWORD Format, D3DCOLOR Color) = 0;
    // The texture page is in the managed pool, which survives a device reset.
    virtual HRESULT STDMETHODCALLTYPE OnLostDevice() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnResetDevice() = 0;
};
typedef ID3DXFont* LPD3DXFONT;

// Parameters as CreateFontA takes them; width 0 lets GDI choose. MipLevels is only kept for
// GetDescA: the texture page has one level, as text is drawn at its own size.
HRESULT WINAPI D3DXCreateFontA(LPDIRECT3DDEVICE9 pDevice, INT Height, UINT Width, UINT Weight, UINT MipLevels,
                               BOOL Italic, DWORD CharSet, DWORD OutputPrecision, DWORD Quality,
                               DWORD PitchAndFamily, LPCSTR pFaceName, LPD3DXFONT* ppFont);
HRESULT WINAPI D3DXCreateFontIndirectA(LPDIRECT3DDEVICE9 pDevice, const D3DXFONT_DESCA* pDesc, LPD3DXFONT* ppFont);

#endif  // _WIN32
