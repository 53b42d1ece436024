// Where a font's page images meet the platform. The loaders build a page's path from the
// descriptor's own path and hand it to g_pageTextureLoader; on Windows that is
// LoadPageTextureFile (D3DXCreateTextureFromFileA on the font's device), in the native build a
// loader that has no textures to make. fntinfo and the tests put their own loader in its place
// to see which pages a descriptor asks for without a device.
#pragma once

#include "d3dx/d3dx9.h"

// Makes the texture of page `pageId` from the file at `path`; null when it cannot.
typedef IDirect3DTexture9* (*PageTextureLoader)(IDirect3DDevice9* device, int pageId, const char* path);

// The platform's page loader (font_pages_win.cpp or font_pages_native.cpp).
IDirect3DTexture9* LoadPageTextureFile(IDirect3DDevice9* device, int pageId, const char* path);

// Gives back a page's reference; a null page is left alone. Every BitmapFont releases its pages
// through this, whichever loader made them.
void ReleasePageTexture(IDirect3DTexture9* texture);

// The loader every page goes through; LoadPageTextureFile unless someone replaced it.
extern PageTextureLoader g_pageTextureLoader;
