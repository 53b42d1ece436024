// ReleaseGraphics (see release_graphics.h). The device goes early, right after the textures: every
// object made on it (fonts, meshes, line, sprite, the chest's meshes and textures) holds its own
// reference to it, so the device itself lives until the last of them is released below.
#include "world/release_graphics.h"

#include "audio/audio_engine.h"
#include "graphics/device.h"
#include "text2d/draw_2d.h"
#include "text2d/game_fonts.h"
#include "world/graphics_objects.h"
#include "world/meshes.h"
#include "world/world_object.h"

template <typename T>
static void ReleaseOne(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

static void ReleaseSet(IDirect3DTexture9** slots, int count) {
    for (int i = 0; i < count; ++i) ReleaseOne(slots[i]);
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
    ReleaseOne(g_characterMesh);
    ReleaseOne(g_crossMesh);
    ReleaseOne(g_mapMesh);
    ReleaseOne(g_mapMaterialBuffer);
    ReleaseOne(g_fontEffect);
    delete[] g_mapMaterials;
    g_mapMaterials = nullptr;
    g_mapMaterialCount = 0;
}

void ReleaseGraphics() {
    ReleaseTextures();
    ReleaseOne(g_device);
    ReleaseOne(g_d3d);
    ReleaseOne(g_fontArial);
    ReleaseOne(g_fontCourier);
    ReleaseOne(g_fontColibri);
    DestroyBitmapFonts();
    ReleaseMeshes();
    ReleaseOne(g_line);
    // The chest's destructor gives back its items, its animation and its whole frame hierarchy.
    delete g_chest;
    g_chest = nullptr;
    g_currentChest = nullptr;
    ReleaseAudio();
    if (g_sprite) g_sprite->End();  // refused harmlessly when no batch is open
    ReleaseOne(g_sprite);
}
