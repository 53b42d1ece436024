// The game state that the frame driver owns: the phase, the overlay flags, the player position
// and the walking step. The window procedure, the typed line and the console change them between
// frames; the frame reads them. All live for the whole run.
#pragma once

extern int g_gamePhase;       // 0 title phase, 1 playing; other values draw no world
extern bool g_phaseChanged;   // the next frame applies the phase's entry work
extern bool g_menuOpen;       // the in-game menu is shown
extern bool g_lootOpen;       // the inventory/loot window is shown
extern int g_lootView;        // 0 start view, 1 hammer, 2 backpack, 3 chest view
extern int g_lootTabsShown;   // the hammer and backpack tabs are shown (used as a bool)
extern int g_playerModel;     // 1: the figure is drawn and the chest can be reached

// Player and camera state written by the console.
extern float g_playerX;
extern float g_playerY;       // eye height: ground height + 10 after every walking frame
extern float g_playerZ;
extern float g_moveStep;      // length factor of one walking step
extern bool g_thirdPerson;    // third-person camera when true, first-person otherwise
