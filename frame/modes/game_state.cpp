// Definitions of the frame driver's game state with their start values: the game starts in the
// play phase with its entry work pending, the player falling from 300 onto the terrain.
#include "frame/modes/game_state.h"

int g_gamePhase = 1;
bool g_phaseChanged = true;
bool g_menuOpen = false;
bool g_lootOpen = false;
int g_lootView = 0;
int g_lootTabsShown = 1;
int g_playerModel = 1;

float g_playerX = 0.0f;
float g_playerY = 300.0f;
float g_playerZ = 0.0f;
float g_moveStep = 0.025f;
bool g_thirdPerson = true;
