// Definitions of the player's state with their start values: the player falls from 300 onto the
// terrain.
#include "modes/player.h"

int g_playerModel = 1;

float g_playerX = 0.0f;
float g_playerY = 300.0f;
float g_playerZ = 0.0f;
float g_moveStep = 0.025f;
bool g_thirdPerson = true;
