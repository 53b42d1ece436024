// Shutdown's release after a full start-up on a real window under Wine: every drawing global ends
// null, the device, its Direct3D object and the audio engine have no reference left once ours is
// given back, and no D3DX object outlives it. Needs an X display.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>

#include "audio/audio_engine.h"
#include "common/paths.h"
#include "common/settings.h"
#include "d3dx/object.h"
#include "graphics/device.h"
#include "shell/release_graphics.h"
#include "shell/startup.h"
#include "shell/window.h"
#include "text2d/draw_2d.h"
#include "text2d/game_fonts.h"
#include "world/graphics_objects.h"
#include "world/meshes.h"
#include "world/chest.h"

namespace {

std::string Assets(const char* folder) { return std::string(KESTRANE_SOURCE_DIR) + "/assets/" + folder; }

// A reference of the test's own to an object; Left() gives it back and returns what the object's
// other owners still hold.
class Probe {
public:
    explicit Probe(IUnknown* object) : m_object(object) {
        if (m_object) m_object->AddRef();
    }
    unsigned long Left() {
        unsigned long left = m_object ? m_object->Release() : 0;
        m_object = nullptr;
        return left;
    }

private:
    IUnknown* m_object;
};

TEST(ReleaseGraphics, GivesBackEverythingStartUpMade) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display (DISPLAY is unset): see tools/harness";
    g_texturesDir = Assets("Materials/Textures");
    g_modelsDir = Assets("Models");
    g_shadersDir = Assets("Shaders");
    g_fontsDir = Assets("Fonts");
    g_soundsDir = Assets("Sounds");
    g_screenWidth = 320;
    g_screenHeight = 240;
    g_fullscreen = false;
    const long d3dxBefore = LiveD3DXObjects();

    ASSERT_TRUE(CreateMainWindow(GetModuleHandleA(nullptr), SW_SHOWNORMAL));
    ASSERT_TRUE(InitDirect3D(g_hWnd));
    LoadFonts();
    LoadSounds();
    // Start-up made what the release has to give back, "keys.png" among the textures.
    ASSERT_NE(g_chest, nullptr);
    ASSERT_NE(g_chest->Root, nullptr);
    ASSERT_NE(g_texKeys[0], nullptr);
    ASSERT_NE(g_mapMesh, nullptr);
    ASSERT_GT(LiveD3DXObjects(), d3dxBefore);

    Probe device(g_device), d3d(g_d3d), audio(g_xaudio2);
    g_sprite->Begin(0);  // a batch left open, as a frame cut short would leave it
    ReleaseGraphics();

    for (int i = 0; i < kTextureSetCount; ++i)
        for (int slot = 0; slot < kTextureSets[i].count; ++slot)
            EXPECT_EQ(kTextureSets[i].slots[slot], nullptr) << kTextureSets[i].files[slot];
    const struct {
        const char* name;
        const void* pointer;
    } globals[] = {
        {"g_device", g_device},         {"g_d3d", g_d3d},
        {"g_fontArial", g_fontArial},   {"g_fontCourier", g_fontCourier},
        {"g_fontColibri", g_fontColibri}, {"g_bitmapFont", g_bitmapFont},
        {"g_spareBitmapFont", g_spareBitmapFont}, {"g_characterMesh", g_characterMesh},
        {"g_crossMesh", g_crossMesh},   {"g_mapMesh", g_mapMesh},
        {"g_mapMaterialBuffer", g_mapMaterialBuffer}, {"g_mapMaterials", g_mapMaterials},
        {"g_fontEffect", g_fontEffect}, {"g_line", g_line},
        {"g_chest", g_chest},           {"g_xaudio2", g_xaudio2},
        {"g_masteringVoice", g_masteringVoice}, {"g_sprite", g_sprite},
    };
    for (const auto& global : globals) EXPECT_EQ(global.pointer, nullptr) << global.name;

    // The device goes first, since it holds a reference to its Direct3D object.
    EXPECT_EQ(device.Left(), 0u);
    EXPECT_EQ(d3d.Left(), 0u);
    EXPECT_EQ(audio.Left(), 0u);
    EXPECT_EQ(LiveD3DXObjects(), d3dxBefore);

    ReleaseGraphics();  // everything is null now: a second call finds nothing to give back
    DestroyWindow(g_hWnd);
}

}  // namespace
