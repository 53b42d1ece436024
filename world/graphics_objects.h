// The drawing objects that start-up creates once (LoadGraphics) and shutdown releases once: the
// sprite, the font effect and the interface textures in their named sets. The line and the three
// screen fonts, which start-up makes too, belong to the 2D drawing (text2d/draw_2d.h); the meshes
// are in world/meshes.h, shared with platform-free code. Windows only.
#pragma once

#include "d3dx/d3dx9.h"
#include "text2d/draw_2d.h"

extern ID3DXSprite* g_sprite;
extern ID3DXEffect* g_fontEffect;  // KEPT: compiled at start-up (world/font_effect.h), never drawn with

// Texture sets: consecutive slots in file order. A button takes its state images from the first
// member of its set on; a set of two leaves a button's last two state images empty.
extern IDirect3DTexture9* g_texLit[1];
extern IDirect3DTexture9* g_texGround[1];
extern IDirect3DTexture9* g_texKeys[1];
extern IDirect3DTexture9* g_texBgFlip[1];
extern IDirect3DTexture9* g_texBgCircle[1];
extern IDirect3DTexture9* g_texButton00[4];
extern IDirect3DTexture9* g_texButton01[4];
extern IDirect3DTexture9* g_texArrowUp[4];
extern IDirect3DTexture9* g_texArrowDown[4];
extern IDirect3DTexture9* g_texLoot[2];
extern IDirect3DTexture9* g_texStore[2];
extern IDirect3DTexture9* g_texAbandon[2];
extern IDirect3DTexture9* g_texSlider[2];
extern IDirect3DTexture9* g_texScroll[4];
extern IDirect3DTexture9* g_texInvMenu[3];
extern IDirect3DTexture9* g_texTabs[4];
extern IDirect3DTexture9* g_texCoin[1];

// One row of the texture table: a set and its files in slot order.
struct TextureSet {
    IDirect3DTexture9** slots;
    int count;
    const char* files[4];
};
extern const TextureSet kTextureSets[];
extern const int kTextureSetCount;
