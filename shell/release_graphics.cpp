// ReleaseGraphics (see release_graphics.h). The device goes early, right after the textures: every
// object made on it (fonts, meshes, line, sprite, the chest's meshes and textures) holds its own
// reference to it, so the device itself lives until the last of them is released below.
#include "shell/release_graphics.h"

#include "audio/audio_engine.h"
#include "d3dx/release.h"
#include "frame/chest.h"
#include "graphics/device.h"
#include "text2d/draw_2d.h"
#include "text2d/game_fonts.h"
#include "world/chest.h"
#include "world/graphics_objects.h"
#include "world/meshes.h"

static void ReleaseSet(IDirect3DTexture9** slots, int count) {
    for (int i = 0; i < count; ++i) ReleaseAndClear(slots[i]);
}

// The three single images that start-up loads before the interface sets go last.
static bool IsLateSet(IDirect3DTexture9** slots) {
    return slots == g_texKeys || slots == g_texBgFlip || slots == g_texBgCircle;
}

static void ReleaseTextures() {
    for (int i = 0; i < kTextureSetCount; ++i)
        if (!IsLateSet(kTextureSets[i].slots)) ReleaseSet(kTextureSets[i].slots, kTextureSets[i].count);
    ReleaseSet(g_texKeys, 1);
    ReleaseSet(g_texBgFlip, 1);
    ReleaseSet(g_texBgCircle, 1);
}

static void ReleaseMeshes() {
    ReleaseAndClear(g_characterMesh);
    ReleaseAndClear(g_crossMesh);
    ReleaseAndClear(g_mapMesh);
    ReleaseAndClear(g_mapMaterialBuffer);
    ReleaseAndClear(g_fontEffect);
    delete[] g_mapMaterials;
    g_mapMaterials = nullptr;
    g_mapMaterialCount = 0;
}

void ReleaseGraphics() {
    ReleaseTextures();
    ReleaseAndClear(g_device);
    ReleaseAndClear(g_d3d);
    ReleaseAndClear(g_fontArial);
    ReleaseAndClear(g_fontCourier);
    ReleaseAndClear(g_fontColibri);
    DestroyBitmapFonts();
    ReleaseMeshes();
    ReleaseAndClear(g_line);
    // The chest's destructor gives back its items, its animation and its whole frame hierarchy.
    delete g_chest;
    g_chest = nullptr;
    g_currentChest = nullptr;
    ReleaseAudio();
    if (g_sprite) g_sprite->End();  // refused harmlessly when no batch is open
    ReleaseAndClear(g_sprite);
}
