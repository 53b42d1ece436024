// The modes' flags and their openings and closings (see modes.h).
#include "modes/modes.h"

#include "common/settings.h"
#include "input/mouse_mode.h"
#include "world/chest.h"

// The game starts in the play phase with its entry work pending and no overlay open.
int g_gamePhase = kPlayPhase;
bool g_phaseChanged = true;
bool g_consoleOpen = false;
bool g_menuOpen = false;
bool g_lootOpen = false;
int g_lootView = kStartView;
int g_lootTabsShown = 1;

// Where a click puts a tab's pulse; the tabs start from it at every opening.
static const float kTabPulseStart = 0.02f;

void SetGamePhase(int phase) {
    g_gamePhase = phase;
    g_phaseChanged = true;
}

bool OverlayOpen() {
    return g_consoleOpen || g_lootOpen || g_menuOpen;
}

void OpenConsoleLine() {
    SetMouseFree(true);
    g_consoleOpen = true;
}

// Closing an overlay gives the mouse back to play only when nothing else wants the cursor: the
// title phase, or an overlay still open under the one that closed.
static void CaptureMouseUnlessWanted() {
    if (g_gamePhase != kTitlePhase && !OverlayOpen()) SetMouseFree(false);
}

void CloseConsoleLine() {
    g_consoleOpen = false;
    CaptureMouseUnlessWanted();
}

void OpenMenu() {
    SetMouseFree(true);
    g_menuOpen = true;
    g_debugMode = false;
}

void CloseMenu(MenuCloser closer) {
    g_menuOpen = false;
    CaptureMouseUnlessWanted();
    if (closer == MenuCloser::kEscape || g_gamePhase != kTitlePhase) g_debugMode = true;
}

void OpenInventory() {
    g_lootOpen = true;
    SetMouseFree(true);
    g_debugMode = false;
}

void OpenChestView(WorldObject& chest) {
    g_lootOpen = true;
    g_lootView = kChestView;
    g_lootTabsShown = 0;
    SetMouseFree(true);
    g_debugMode = false;
    OpenChest(chest);
}

void CloseLootWindow(Button& hammerTab, Button& backpackTab) {
    if (g_chest) CloseChest(*g_chest);
    g_lootOpen = false;
    CaptureMouseUnlessWanted();
    g_lootView = kStartView;
    g_lootTabsShown = 1;
    hammerTab.pulse = kTabPulseStart;
    backpackTab.pulse = kTabPulseStart;
    hammerTab.enabled = true;
    backpackTab.enabled = true;
    g_debugMode = true;
}
