// Camera angles, walking and the view and projection transforms (see camera.h).
#include "frame/camera.h"

#include <cmath>

#include "common/settings.h"
#include "frame/ground_height.h"
#include "input/input_state.h"
#include "modes/modes.h"
#include "modes/player.h"
#include "world/meshes.h"

float g_cameraYaw = 4.712389f;     // 3 pi / 2
float g_cameraPolar = 1.5707964f;  // pi / 2: level
float g_cameraZoom = 0.5f;
float g_cameraRadius = 30.0f;
float g_mouseSensitivity = 0.0026f;
float g_fieldOfView = 45.0f;
D3DXVECTOR3 g_cameraOffset = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
D3DXMATRIX g_viewMatrix = D3DXMATRIX();
D3DXMATRIX g_projectionMatrix = D3DXMATRIX();
D3DXMATRIX g_mapWorldMatrix = D3DXMATRIX();

// The wheel reports 120 per notch; this makes a notch about a twentieth of the zoom range.
static const float kZoomPerWheelUnit = 0.0004f;
static const float kMinZoom = 0.2f;
static const float kMaxZoom = 1.2f;

// Just inside pi and 0: at either pole the offset would have no horizontal part and the view's
// up vector would lie along the look direction.
static const float kPolarCeiling = 3.1415927f;
static const float kPolarBelowCeiling = 3.1414928f;
static const float kPolarFloor = 0.0001f;

static const float kWalkStep = 0.011f;
static const float kRunStep = 0.025f;
static const float kDiagonalScale = 0.7071f;  // 1 / sqrt(2)
// One key at a level camera walks exactly the limit; the float position arithmetic measures it a
// few units in the last place longer about half the time, which would scale every other step of
// straight walking back as if it were diagonal. A thousandth of slack covers the rounding of
// positions within a few thousand units of the origin and moves the diagonal threshold from
// sin(polar) > 0.70711 to > 0.70782.
static const float kLimitSlack = 1.001f;
static const float kEyeAboveGround = 10.0f;

static const float kDegreesToRadians = 0.017453292f;
static const float kNearPlane = 1.0f;
static const float kFarPlane = 1000.0f;

float Length2D(float a, float b) {
    return std::sqrt(a * a + b * b);
}

static void ZoomByWheel() {
    g_cameraZoom -= static_cast<float>(g_mouseState.lZ) * kZoomPerWheelUnit;
}

void MouseLookAndZoom() {
    if (OverlayOpen()) return;
    float dx = static_cast<float>(g_mouseState.lX);
    float dy = static_cast<float>(g_mouseState.lY);
    ZoomByWheel();
    if (g_cameraZoom < kMinZoom) g_cameraZoom = kMinZoom;
    if (g_cameraZoom > kMaxZoom) g_cameraZoom = kMaxZoom;
    // Right turns the view right; up (negative lY) raises the view and lowers the orbiting eye.
    g_cameraYaw += g_mouseSensitivity * dx;
    g_cameraPolar -= g_mouseSensitivity * dy;
}

void ClampPolarAndOffset() {
    if (g_cameraPolar >= kPolarCeiling) g_cameraPolar = kPolarBelowCeiling;
    if (g_cameraPolar <= 0.0f) g_cameraPolar = kPolarFloor;
    float r = g_cameraRadius;
    float sinPolar = std::sin(g_cameraPolar);
    g_cameraOffset.x = std::cos(g_cameraYaw) * r * sinPolar;
    g_cameraOffset.y = std::cos(g_cameraPolar) * r;
    g_cameraOffset.z = std::sin(g_cameraYaw) * r * sinPolar;
}

void WalkAndFollowGround() {
    if (OverlayOpen()) return;
    // This frame walks with the step chosen last frame (or set by the console).
    float step = g_moveStep;
    float a = step * g_cameraOffset.z;
    float b = -g_cameraOffset.x * step;
    float limit = step * g_cameraRadius;
    float oldX = g_playerX;
    float oldZ = g_playerZ;
    g_moveStep = IsKeyDown(kKeyLShift) ? kRunStep : kWalkStep;

    if (IsKeyDown(kKeyA)) { g_playerX -= a; g_playerZ += b; }
    if (IsKeyDown(kKeyD)) { g_playerX += a; g_playerZ -= b; }
    if (IsKeyDown(kKeyW)) { g_playerZ += a; g_playerX += b; }
    if (IsKeyDown(kKeyS)) { g_playerZ -= a; g_playerX -= b; }

    // Two perpendicular keys would walk sqrt(2) times as far as one.
    float dX = g_playerX - oldX;
    float dZ = g_playerZ - oldZ;
    if (Length2D(dX, dZ) > limit * kLimitSlack) {
        g_playerX = oldX + dX * kDiagonalScale;
        g_playerZ = oldZ + dZ * kDiagonalScale;
    }

    D3DXVECTOR3 origin(g_playerX, g_playerY, g_playerZ);
    D3DXVECTOR3 down(0.0f, -1.0f, 0.0f);
    g_playerY = GroundHeightBelow(origin, down, g_mapMesh, g_mapWorldMatrix) + kEyeAboveGround;
}

static void UpdateProjection() {
    float aspect = static_cast<float>(g_screenWidth) / static_cast<float>(g_screenHeight);
    D3DXMatrixPerspectiveFovLH(&g_projectionMatrix, g_fieldOfView * kDegreesToRadians, aspect, kNearPlane,
                               kFarPlane);
}

void UpdateViewAndProjection() {
    const D3DXVECTOR3& c = g_cameraOffset;
    D3DXVECTOR3 eye, target;
    if (g_thirdPerson) {
        float z = g_cameraZoom;
        eye = D3DXVECTOR3(g_playerX + z * c.x, g_playerY + z * c.y - kOrbitPointBelowEye, g_playerZ - z * c.z);
        target = D3DXVECTOR3(g_playerX, g_playerY - kOrbitPointBelowEye, g_playerZ);
    } else {
        eye = D3DXVECTOR3(g_playerX, g_playerY, g_playerZ);
        target = D3DXVECTOR3(g_playerX - c.x, g_playerY - c.y, g_playerZ + c.z);
    }
    D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(&g_viewMatrix, &eye, &target, &up);
    UpdateProjection();
}

void UpdateTitleCamera() {
    ZoomByWheel();
    ClampPolarAndOffset();
    float z = g_cameraZoom;
    D3DXVECTOR3 eye(z * g_cameraOffset.x, z * g_cameraOffset.y, z * g_cameraOffset.z);
    D3DXVECTOR3 target(0.0f, 0.0f, 0.0f);
    D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(&g_viewMatrix, &eye, &target, &up);
    UpdateProjection();
}

D3DXVECTOR2 ProjectToScreen(D3DXVECTOR3 point) {
    D3DVIEWPORT9 viewport = {0, 0, static_cast<DWORD>(g_screenWidth), static_cast<DWORD>(g_screenHeight), 0.0f, 1.0f};
    D3DXVECTOR3 projected;
    D3DXVec3Project(&projected, &point, &viewport, &g_projectionMatrix, &g_viewMatrix, nullptr);
    if (projected.z > 1.0f) return D3DXVECTOR2(kOffScreenPoint, kOffScreenPoint);
    return D3DXVECTOR2(projected.x, projected.y);
}
