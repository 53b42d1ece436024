// What a click on the title phase's, the in-game menu's and the inventory screen's buttons does to
// the game state. Platform-free: the screens (frame/title_screen.h, frame/menu_screen.h,
// frame/inventory_screen.h) pass the interface buttons after drawing them, and the native tests
// pass buttons of their own. Every click is a Button Update in click mode, which sees the frame
// in which the left button went up.
#pragma once

#include "text2d/button.h"

// Either picture button starts play from the next frame. The two share the pixel row y = 200;
// a click there counts for `lower` (g_button00), and `upper` is then not even asked.
void TitleClicks(Button& lower, Button& upper);

// "Resume" closes the menu and, outside the title phase, captures the mouse again and turns the
// overlay back on. Returns true when "Quit Game" was clicked: the caller ends the game. The
// disabled entries (Settings, Save Game, Load Game) are never asked.
bool MenuClicks(Button& resume, Button& quitGame);

// While the tabs are shown, a tab switches to its view (hammer 1, backpack 2) and is disabled,
// and the other tab becomes choosable again.
void LootTabClicks(Button& hammerTab, Button& backpackTab);

// In the hammer view the title's picture buttons reappear: the upper one, unless the click also
// hit the lower one, goes back to the start view and makes the hammer tab choosable again.
void HammerViewClicks(Button& lower, Button& upper, Button& hammerTab);
