// Puts every global the play frame's world logic reads or writes back to its start-up value, so
// that each test begins from the game's first play frame: camera and player, overlays, keys and
// mouse, terrain, chest and the mouse-mode recorder. Shared by the tests in tests/frame.
#pragma once

#include <cstring>
#include <vector>

#include "common/settings.h"
#include "console/typed_line.h"
#include "frame/camera.h"
#include "frame/chest.h"
#include "input/input_state.h"
#include "input/mouse_mode.h"
#include "modes/modes.h"
#include "modes/player.h"
#include "world/meshes.h"
#include "world/world_object.h"

// Every SetMouseFree call since the last reset, in order.
inline std::vector<bool>& MouseModeCalls() {
    static std::vector<bool> calls;
    return calls;
}

inline void RecordMouseMode(bool free) { MouseModeCalls().push_back(free); }

inline void ResetPlayState() {
    g_cameraYaw = 4.712389f;
    g_cameraPolar = 1.5707964f;
    g_cameraZoom = 0.5f;
    g_cameraRadius = 30.0f;
    g_mouseSensitivity = 0.0026f;
    g_fieldOfView = 45.0f;
    g_cameraOffset = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    g_viewMatrix = D3DXMATRIX();
    g_projectionMatrix = D3DXMATRIX();
    g_mapWorldMatrix = D3DXMATRIX();

    g_playerX = 0.0f;
    g_playerY = 300.0f;
    g_playerZ = 0.0f;
    g_moveStep = 0.025f;
    g_thirdPerson = true;
    g_playerModel = 1;

    g_consoleOpen = false;
    g_menuOpen = false;
    g_lootOpen = false;
    g_lootView = 0;
    g_lootTabsShown = 1;
    g_debugMode = true;
    g_screenWidth = 1280;
    g_screenHeight = 800;

    std::memset(g_keyState, 0, sizeof g_keyState);
    g_mouseState = MouseState();
    g_mapMesh = nullptr;

    g_currentChest = nullptr;
    g_chestPromptShown = false;

    MouseModeCalls().clear();
    SetMouseModeHandler(RecordMouseMode);
}

inline void HoldKey(int code, bool down) { g_keyState[code] = down ? 0x80 : 0x00; }
