// D3DXCreateTextureFromFileA and D3DXCreateTextureFromFileExA: textures from image files.
//
// The image is decoded by the platform's Windows Imaging Component (PNG, and whatever else it
// decodes: BMP, JPEG, GIF, TIFF, ICO, DDS), converted to 32-bit BGRA, fitted to the texture's
// size with the chosen filter and its mip levels made with the mip filter (image.h). Names,
// signatures, defaults and result codes follow the D3DX 9 documentation. The texture is always
// D3DFMT_A8R8G8B8, or D3DFMT_X8R8G8B8 when that is asked for (D3DX, too, may return another
// format than the one asked). The filter values are platform-free; the functions are Windows only.
// Used by the start-up texture loading (LoadGraphics).
#pragma once

#include "d3dx/platform.h"
#include "d3dx/d3dx9mesh.h"  // D3DX_DEFAULT

// Sizes and counts taken from the file as they are, without rounding to powers of two.
#define D3DX_DEFAULT_NONPOW2 ((UINT)-2)
#define D3DX_FROM_FILE ((UINT)-3)

// Image filters (D3DX_FILTER): the low byte picks the filter, the high bits are modifiers.
#define D3DX_FILTER_NONE (1 << 0)
#define D3DX_FILTER_POINT (2 << 0)
#define D3DX_FILTER_LINEAR (3 << 0)
#define D3DX_FILTER_TRIANGLE (4 << 0)
#define D3DX_FILTER_BOX (5 << 0)
#define D3DX_FILTER_MIRROR_U (1 << 16)
#define D3DX_FILTER_MIRROR_V (2 << 16)
#define D3DX_FILTER_MIRROR_W (4 << 16)
#define D3DX_FILTER_MIRROR (7 << 16)
#define D3DX_FILTER_DITHER (1 << 19)

#ifndef D3DXERR_INVALIDDATA
#define D3DXERR_INVALIDDATA ((HRESULT)0x88760B59L)
#endif

#if defined(_WIN32)

#define D3DFMT_FROM_FILE ((D3DFORMAT)-3)

enum D3DXIMAGE_FILEFORMAT {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
    D3DXIFF_PPM = 5,
    D3DXIFF_DIB = 6,
    D3DXIFF_HDR = 7,
    D3DXIFF_PFM = 8,
    D3DXIFF_FORCE_DWORD = 0x7fffffff
};

struct D3DXIMAGE_INFO {
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;  // D3DFMT_A8R8G8B8 for images with alpha, D3DFMT_X8R8G8B8 otherwise
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;  // D3DXIFF_BMP for containers D3DX has no value for
};

// The same as the Ex form with D3DX_DEFAULT sizes, mip levels and filters, usage 0,
// D3DFMT_UNKNOWN, D3DPOOL_MANAGED and no colour key: each side rounded up to a power of two, a
// full mip chain, the image stretched with the triangle filter and the levels made with the box
// filter. A missing, unreadable or undecodable file gives D3DXERR_INVALIDDATA; a path of
// MAX_PATH characters or more gives D3DERR_INVALIDCALL. *ppTexture is NULL after any failure.
HRESULT WINAPI D3DXCreateTextureFromFileA(LPDIRECT3DDEVICE9 pDevice, LPCSTR pSrcFile, LPDIRECT3DTEXTURE9* ppTexture);

// Width, Height: 0 or D3DX_DEFAULT round the file's size up to a power of two, D3DX_DEFAULT_NONPOW2
// keeps it where the device allows other sizes, D3DX_FROM_FILE keeps it; anything else is used.
// MipLevels: 0 or D3DX_DEFAULT a full chain, D3DX_FROM_FILE one level, otherwise at most that many.
// Filter: D3DX_DEFAULT is D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER; MipFilter: D3DX_DEFAULT is
// D3DX_FILTER_BOX (see ResizePixels for what each does). ColorKey 0 keys nothing. Any pool; a
// D3DPOOL_DEFAULT texture without D3DUSAGE_DYNAMIC is filled through a system-memory copy.
// pSrcInfo and pPalette may be NULL; pPalette is left untouched (no palettised formats).
HRESULT WINAPI D3DXCreateTextureFromFileExA(LPDIRECT3DDEVICE9 pDevice, LPCSTR pSrcFile, UINT Width, UINT Height,
                                            UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                            DWORD Filter, DWORD MipFilter, D3DCOLOR ColorKey,
                                            D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
                                            LPDIRECT3DTEXTURE9* ppTexture);

// Why the last texture load of this layer failed (empty after a success). Not part of D3DX: the
// game's start-up loading uses it to say what was wrong with an image.
const char* D3DXGetLastTextureError();

#endif  // _WIN32
