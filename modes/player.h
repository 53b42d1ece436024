// The player's state that the console writes and the frame reads: the position, the walking step,
// the camera's person and whether the figure is in the world. The game's modes (phase, overlays,
// loot view) are in modes/modes.h. All live for the whole run.
#pragma once

extern int g_playerModel;     // 1: the figure is drawn and the chest can be reached

// Player and camera state written by the console.
extern float g_playerX;
extern float g_playerY;       // eye height: ground height + 10 after every walking frame
extern float g_playerZ;
extern float g_moveStep;      // length factor of one walking step
extern bool g_thirdPerson;    // third-person camera when true, first-person otherwise

// The point the third-person camera circles and the chest's reach is measured from lies this far
// below the eye: 3 above the ground.
const float kOrbitPointBelowEye = 7.0f;
