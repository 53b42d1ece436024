// The play frame's camera and walking: the camera is a spherical offset around the player, turned
// by the mouse and scaled by the wheel; the same offset gives the third-person eye, the first-
// person look direction and the walking directions, so W always walks where the camera looks.
// The frame driver calls the steps once per frame in the order they are declared here; the title
// frame calls UpdateTitleCamera instead. The console writes the player position and g_moveStep
// (modes/player.h). Nothing is scaled by elapsed time.
#pragma once

#include "d3dx/d3dx9.h"

extern float g_cameraYaw;          // azimuth of the camera offset, radians, never wrapped
extern float g_cameraPolar;        // angle of the offset from +y, radians, kept inside (0, pi)
extern float g_cameraZoom;         // scale of the offset in the third-person view
extern float g_cameraRadius;       // length of the offset (never changed)
extern float g_mouseSensitivity;   // radians per mouse count (never changed)
extern float g_fieldOfView;        // vertical field of view, degrees (never changed)
extern D3DXVECTOR3 g_cameraOffset; // (cx, cy, cz), recomputed every frame from the angles
extern D3DXMATRIX g_viewMatrix;        // current view transform; the Windows frame sets it
extern D3DXMATRIX g_projectionMatrix;  // current projection transform; the Windows frame sets it

// Where a projected point lands when it cannot be shown: beyond the far plane or behind the camera.
const float kOffScreenPoint = -1000.0f;

// World point to screen pixels with g_viewMatrix, g_projectionMatrix and the whole back buffer
// (g_screenWidth x g_screenHeight, depth 0..1) as viewport; (-1000, -1000) when its depth is
// beyond 1.
D3DXVECTOR2 ProjectToScreen(D3DXVECTOR3 point);

// World matrix of the terrain, rebuilt by every play frame before the terrain is drawn; all zero
// until the first one, so the walking frame before it finds no ground.
extern D3DXMATRIX g_mapWorldMatrix;

// sqrt(a*a + b*b), all in float.
float Length2D(float a, float b);

// Mouse motion turns the camera, the wheel zooms (kept within 0.2..1.2). Does nothing while an
// overlay is open.
void MouseLookAndZoom();

// Keeps the polar angle strictly inside (0, pi) and recomputes g_cameraOffset. Runs in every play
// and title frame, overlays or not.
void ClampPolarAndOffset();

// W, A, S, D (Left Shift runs from the next frame on) move the player along the camera's
// horizontal directions; two perpendicular keys are scaled back to about one key's distance. Then
// the eye height follows the terrain below the new position. Does nothing while an overlay is open.
void WalkAndFollowGround();

// g_viewMatrix for the third- or first-person view and g_projectionMatrix for the screen size.
void UpdateViewAndProjection();

// The title phase's orbit around the origin: the wheel zooms without limits (the next play frame
// that looks around clamps it), the angles stay, then clamp, offset, view and projection.
void UpdateTitleCamera();
