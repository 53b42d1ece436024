// LoadGraphics: creates every graphics object of the game once, at start-up, in a fixed order.
// A file that is missing or broken leaves its object null and start-up goes on; the drawing code
// treats a null object as nothing to draw (an untextured mesh, no sprite image, no text). Each
// such file gets one line on the debug channel with the loader's reason.
#include "shell/load_graphics.h"

#include "common/cpu_meter.h"
#include "common/diagnostics.h"
#include "common/paths.h"
#include "graphics/device.h"
#include "items/inventory.h"
#include "world/chest.h"
#include "world/font_effect.h"
#include "world/graphics_objects.h"
#include "world/interface_buttons.h"
#include "world/meshes.h"


// The terrain keeps its materials, each lit by the ambient light as by the diffuse one. Without
// a material buffer (no file) there is nothing to copy and the count stays 0.
static void LoadTerrain() {
    const char* path = JoinPath(g_modelsDir, "map.x");
    if (FAILED(D3DXLoadMeshFromXA(path, D3DXMESH_SYSTEMMEM, g_device, nullptr, &g_mapMaterialBuffer, nullptr,
                                  &g_mapMaterialCount, &g_mapMesh)))
        ReportLoadFailure(path, D3DXGetLastXFileError());
    if (!g_mapMaterialBuffer) {
        g_mapMaterialCount = 0;
        return;
    }
    const D3DXMATERIAL* materials =
        static_cast<const D3DXMATERIAL*>(g_mapMaterialBuffer->GetBufferPointer());
    g_mapMaterials = new D3DMATERIAL9[g_mapMaterialCount];
    for (DWORD i = 0; i < g_mapMaterialCount; ++i) {
        g_mapMaterials[i] = materials[i].MatD3D;
        g_mapMaterials[i].Ambient = g_mapMaterials[i].Diffuse;
    }
}

// The loot window shows the player's inventory as its left panel beside the chest's: both exist,
// empty or filled, before the first frame.
static void CreateInventories() {
    if (g_chest) CreateChest(*g_chest);
    InitInventory(g_playerInventory, kPlayerInventorySlots, nullptr);
    g_playerInventory.isRightPanel = false;
}

// A plain mesh drawn untextured: no materials, no adjacency.
static void LoadPlainMesh(const char* file, ID3DXMesh** mesh) {
    const char* path = JoinPath(g_modelsDir, file);
    if (FAILED(D3DXLoadMeshFromXA(path, D3DXMESH_SYSTEMMEM, g_device, nullptr, nullptr, nullptr, nullptr, mesh)))
        ReportLoadFailure(path, D3DXGetLastXFileError());
}

static void LoadTextures() {
    for (int set = 0; set < kTextureSetCount; ++set) {
        for (int slot = 0; slot < kTextureSets[set].count; ++slot) {
            const char* path = JoinPath(g_texturesDir, kTextureSets[set].files[slot]);
            if (FAILED(D3DXCreateTextureFromFileA(g_device, path, &kTextureSets[set].slots[slot])))
                ReportLoadFailure(path, D3DXGetLastTextureError());
        }
    }
}

// The screen fonts 1, 2 and 3 of the 2D text calls.
struct ScreenFont {
    ID3DXFont** font;
    const char* face;
    INT height;
    UINT weight;
    DWORD quality;
    DWORD pitchAndFamily;
};

static const ScreenFont kScreenFonts[] = {
    {&g_fontArial, "Arial", 24, 400, 1, 0},
    {&g_fontCourier, "Courier", 10, 400, 0, 1},
    {&g_fontColibri, "Colibri", 20, 500, 0, 1},
};

// Every text the screens show and the typed line takes is printable ASCII. A character's first
// draw puts it into its font's glyph page, a lock of the page that waits for the device: the
// first chest view met dozens at once, and its frame took some 4 ms longer for them. So they are
// all put in now, under one lock of each page.
static const UINT kFirstScreenCharacter = ' ', kLastScreenCharacter = '~';

static void CreateScreenFonts() {
    for (const ScreenFont& f : kScreenFonts) {
        // Width 0 (the face's own), one mip level, upright, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS.
        D3DXCreateFontA(g_device, f.height, 0, f.weight, 1, FALSE, 1, 0, f.quality, f.pitchAndFamily,
                        f.face, f.font);
        if (*f.font) (*f.font)->PreloadCharacters(kFirstScreenCharacter, kLastScreenCharacter);
    }
}

void LoadGraphics() {
    // The debug overlay's CPU graph is drawn from the first frame on, so its history starts here,
    // all zero, with the rest of what the first frame draws.
    g_cpuHistory.assign(kCpuHistoryLength, 0);
    D3DXCreateSprite(g_device, &g_sprite);
    LoadTerrain();
    LoadPlainMesh("chara_PH.x", &g_characterMesh);
    LoadPlainMesh("cross.x", &g_crossMesh);   // KEPT: never drawn
    CreateInventories();
    LoadFontEffect();   // KEPT: nothing draws with it
    LoadTextures();
    SetupButtons();
    D3DXCreateLine(g_device, &g_line);
    if (g_line) {
        g_line->SetAntialias(FALSE);
        g_line->SetGLLines(TRUE);
    }
    CreateScreenFonts();
}
