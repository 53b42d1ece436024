// RenderFrame and the play frame: click state, the phase's work between BeginScene and EndScene,
// the overlays that are open, and presentation. Nothing is scaled by elapsed time: every frame
// advances the world by the same amount.
#include "frame/render_frame.h"

#include <ctime>

#include "common/settings.h"
#include "console/typed_line.h"
#include "frame/camera.h"
#include "frame/chest.h"
#include "frame/console_line.h"
#include "frame/debug_overlay.h"
#include "frame/frame_stats.h"
#include "frame/inventory_screen.h"
#include "frame/menu_screen.h"
#include "frame/title_screen.h"
#include "frame/world_object_draw.h"
#include "graphics/device.h"
#include "graphics/device_loss.h"
#include "input/key_presses.h"
#include "input/mouse_mode.h"
#include "input/pointer_state.h"
#include "modes/modes.h"
#include "modes/player.h"
#include "text2d/draw_2d.h"
#include "world/chest.h"
#include "world/graphics_objects.h"
#include "world/meshes.h"

bool g_skipPresent = true;
D3DXMATRIX g_litSpriteTransform = {};

static const D3DCOLOR kSkyColour = 0xFF4D79FF;

// The process clock in milliseconds, which times the frame-rate window.
static long ClockMs() { return static_cast<long>(std::clock() * 1000.0 / CLOCKS_PER_SEC); }

// Down now, or pressed and released since the last frame: a tap shorter than a frame still counts.
static bool KeyHeld(int virtualKey) { return GetKeyState(virtualKey) < 0 || KeyPressedSinceLastFrame(virtualKey); }

// The button state as the window system reports it; a release is seen in exactly one frame. The
// frames that see a press start or a release read the pointer where that happened.
static void ReadClickState() {
    POINT cursor;
    GetCursorPos(&cursor);
    bool held = KeyHeld(VK_LBUTTON);
    bool pressStarts = held && !g_leftButtonDown;
    bool releases = !held && g_leftButtonDown;
    g_cursorPos = FramePointerPlace(cursor, pressStarts, releases);
    g_leftButtonDown = held;
    if (releases) g_leftButtonReleased = true;
}

// A lit-sprite image that keeps its place relative to the player: the player's point plus a fixed
// offset, projected, then nudged into screen pixels. The terrain drawn after it covers it.
static void DrawLitSprite() {
    D3DXMATRIX scaling, translation, m;
    D3DXMatrixScaling(&scaling, 0.5f, 0.5f, 0.5f);
    D3DXMatrixTranslation(&translation, g_playerX + 100.0f, g_playerY + 50.0f, g_playerZ + 5.0f);
    D3DXVECTOR2 scalingCentre(100.0f, 100.0f), scale(0.5f, 0.5f), offset(-130.0f, -135.0f);
    D3DXMatrixTransformation2D(&g_litSpriteTransform, &scalingCentre, 0.0f, &scale, nullptr, 0.0f, &offset);
    m = scaling * translation * g_viewMatrix * g_projectionMatrix;
    D3DXVECTOR3 origin(0.0f, 0.0f, 0.0f), p;
    D3DXVec3TransformCoord(&p, &origin, &m);
    D3DXVECTOR3 position((p.x + 1.035f) * g_screenWidth, (1.055f - p.y) * g_screenHeight, p.z);
    g_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    DrawTransformedSprite(g_sprite, g_litSpriteTransform, g_texLit[0], position, D3DTEXF_ANISOTROPIC, g_device);
    g_device->SetRenderState(D3DRS_ZENABLE, TRUE);
}

// Only subset 0 of the terrain is drawn, with its first material and the ground texture.
static void DrawTerrain() {
    D3DXMATRIX scaling, translation;
    D3DXMatrixScaling(&scaling, 600.0f, 600.0f, 600.0f);
    D3DXMatrixTranslation(&translation, 0.0f, 0.0f, 0.0f);
    g_mapWorldMatrix = scaling * translation;
    g_device->SetTransform(D3DTS_WORLD, &g_mapWorldMatrix);
    if (g_mapMaterialCount > 0) g_device->SetMaterial(&g_mapMaterials[0]);
    g_device->SetTexture(0, g_texGround[0]);
    if (g_mapMesh) g_mapMesh->DrawSubset(0);
}

// The figure is never rotated; it keeps the terrain's material and is drawn untextured.
static void DrawPlayerFigure() {
    D3DXMATRIX scaling, translation, world;
    D3DXMatrixScaling(&scaling, 1.0f, 1.0f, 1.0f);
    D3DXMatrixTranslation(&translation, g_playerX, g_playerY - 10.0f, g_playerZ);
    world = scaling * translation;
    g_device->SetTransform(D3DTS_WORLD, &world);
    g_device->SetTexture(0, nullptr);
    if (g_characterMesh) g_characterMesh->DrawSubset(0);
}

static void PlayFrame() {
    g_device->Clear(0, nullptr, D3DCLEAR_TARGET, kSkyColour, 1.0f, 0);
    g_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, kSkyColour, 1.0f, 0);
    if (!OverlayOpen() && KeyHeld('E')) OpenInventory();
    if (!OverlayOpen()) MouseLookAndZoom();
    ClampPolarAndOffset();  // also while an overlay is open
    if (!OverlayOpen()) WalkAndFollowGround();
    DrawVersionCaption();
    if (g_debugMode) DrawDebugOverlay();
    UpdateViewAndProjection();
    g_device->SetTransform(D3DTS_VIEW, &g_viewMatrix);
    g_device->SetTransform(D3DTS_PROJECTION, &g_projectionMatrix);
    DrawLitSprite();
    DrawTerrain();
    if (g_playerModel != 1) return;
    DrawPlayerFigure();
    ChestInteraction(KeyHeld(kChestKey));
    if (g_chest) DrawWorldObject(*g_chest, kObjectAnimationStep, g_chestPromptShown);
}

// The first frame of the play phase only captures the mouse and sets the mip filter: no clear and
// no world, so it draws the open overlays over whatever the back buffer held.
static void EnterPlayPhase() {
    SetMouseFree(false);
    g_phaseChanged = false;
    g_device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_ANISOTROPIC);
}

void RenderFrame() {
    ReadClickState();
    CountFrame(ClockMs());
    g_device->BeginScene();
    if (g_gamePhase == kTitlePhase) {
        DrawTitleFrame();
    } else if (g_gamePhase == kPlayPhase) {
        if (g_phaseChanged) {
            EnterPlayPhase();
        } else {
            PlayFrame();
        }
    }
    if (g_consoleOpen) DrawConsoleLine(g_typedLine, 10, 10, g_screenWidth - 20);
    if (g_menuOpen) DrawMenu();
    if (g_lootOpen) DrawInventoryScreen();
    g_device->EndScene();
    if (g_skipPresent) {
        g_skipPresent = false;
    } else {
        NotePresentResult(g_device->Present(nullptr, nullptr, nullptr, nullptr));
    }
    g_leftButtonReleased = false;
    ForgetKeyPresses();
    ForgetPointerNotes();
    SampleCpuStatistics();
}
