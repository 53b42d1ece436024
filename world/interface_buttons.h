// The 20 buttons of the 2D interface, set up once at start-up from one table (SetupButtons) and
// kept for the whole run: two buttons at the right edge, the loot window's tabs, arrows,
// sliders and actions, and the five entries of the in-game menu. Windows only.
#pragma once

#include "text2d/button.h"

extern Button g_button00;
extern Button g_button01;
extern Button g_hammerTab;
extern Button g_backpackTab;
extern Button g_leftScrollUp;
extern Button g_rightScrollUp;
extern Button g_leftScrollDown;
extern Button g_rightScrollDown;
extern Button g_leftSlider;
extern Button g_rightSlider;
extern Button g_storeButton;
extern Button g_abandonButton;
extern Button g_lootButton;
extern Button g_lootAllButton;
extern Button g_storeAllButton;
extern Button g_settingsButton;
extern Button g_saveGameButton;
extern Button g_loadGameButton;
extern Button g_resumeButton;
extern Button g_quitGameButton;

// Places every button for g_screenWidth x g_screenHeight (the loot window's from its layout
// record, items/loot_layout.h) and gives it its state images, caption and colours. Call after
// the textures are loaded.
void SetupButtons();
