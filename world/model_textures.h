// The one place where a model's material textures meet the platform: the hierarchy loader asks
// for a texture by file name and gives its reference back at teardown. On Windows the texture
// comes from our D3DX texture loader out of the textures folder; the native build has no textures
// to load, so every material there is untextured.
#pragma once

#include "d3dx/d3dx9.h"

// The texture named by a model's material, read from g_texturesDir on device; null when the
// name is null, too long for a path, or its file is missing or unreadable.
IDirect3DTexture9* LoadModelTexture(IDirect3DDevice9* device, const char* file);

// Gives back the reference LoadModelTexture returned (a null texture is left alone).
void ReleaseModelTexture(IDirect3DTexture9* texture);
