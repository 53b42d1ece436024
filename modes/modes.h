// The game's modes in one place: the phase, the overlays that take the keys and the mouse, and
// the view the loot window shows, with the one function that changes the phase and the one that
// opens or closes each overlay, so that the mouse, the flags, the tabs and the chest change
// together every time.
// The window procedure, the typed line and the console change the modes between frames, the
// frame's E and F keys and the screens' buttons within one; the frame reads them. All live for
// the whole run. Platform-free: the mouse switches through the mouse-mode seam.
//
// The overlays, in order from highest priority to lowest:
//   console line  takes every key while open (Escape then only closes the line); opens over any
//   menu          Escape opens it while nothing else is open and closes it again
//   loot window   opened by E (inventory) or F at the chest (chest view); Escape closes it
// With none open, play (or the title phase) has the keys and, in play, a captured mouse.
#pragma once

#include "text2d/button.h"

class WorldObject;

// Values of g_gamePhase. The console stores any number there; a phase with no name draws no world.
enum GamePhase { kTitlePhase = 0, kPlayPhase = 1 };

// Values of g_lootView: what the inventory/loot window shows under its tabs.
enum LootView { kStartView = 0, kHammerView = 1, kBackpackView = 2, kChestView = 3 };

// Kept as numbers: the console's \phase and \gamephase store whatever number they are given.
extern int g_gamePhase;       // a GamePhase; kPlayPhase at start
extern bool g_phaseChanged;   // the next frame applies the phase's entry work
extern bool g_consoleOpen;    // the console line is shown and takes the keys
extern bool g_menuOpen;       // the in-game menu is shown
extern bool g_lootOpen;       // the inventory/loot window is shown
extern int g_lootView;        // a LootView
extern int g_lootTabsShown;   // the hammer and backpack tabs are shown (used as a bool)

// The one way the phase changes (the title's buttons, the console's \phase): stores any number
// and marks the phase changed, so that the next frame does the phase's entry work, also when the
// number is the phase already shown. The frame clears g_phaseChanged once that work is done.
void SetGamePhase(int phase);

// The console line, the menu or the loot window is open: walking, looking and the E and F keys
// act only while none is.
bool OverlayOpen();

// Backslash: frees the mouse and opens the line (the key's character then starts it).
void OpenConsoleLine();
// Enter or Escape typed into the line: closes it, and captures the mouse again unless the title
// phase, the menu or the loot window still wants the cursor. The typed line runs the command
// first, so a command that switches the phase decides.
void CloseConsoleLine();

// Escape with nothing open: frees the mouse, shows the menu, hides the debug overlay.
void OpenMenu();
// Escape closes the menu and turns the debug overlay back on in every phase; Resume does so only
// outside the title phase. Either way the mouse is captured again only as the console line's
// closing does: not in the title phase, nor for a loot window still open.
enum class MenuCloser { kEscape, kResume };
void CloseMenu(MenuCloser closer);

// E in play: the loot window in the view it had, with a free mouse and no debug overlay.
void OpenInventory();
// F at the chest: the loot window in the chest view without tabs, a free mouse, no debug
// overlay, and the chest opens (world/chest.h, OpenChest). The chest must have a container.
void OpenChestView(WorldObject& chest);
// Escape with the loot window open: an open chest (g_chest) closes (CloseChest); the mouse is
// captured again (not in the title phase, where \phase 0 typed over the window may have left it),
// the view goes back to the start view, both tabs are shown, choosable and pulse from the start,
// and the debug overlay comes back.
void CloseLootWindow(Button& hammerTab, Button& backpackTab);
