// The screens' click handling (see screen_clicks.h).
#include "frame/screen_clicks.h"

#include "frame/modes/game_state.h"
#include "input/state/mouse_mode.h"
#include "shell/state/settings.h"

static const int kClick = 0;   // Button::Update's click mode

enum LootView { kStartView = 0, kHammerView = 1, kBackpackView = 2 };

void TitleClicks(Button& lower, Button& upper) {
    if (lower.Update(kClick) || upper.Update(kClick)) {
        g_gamePhase = 1;
        g_phaseChanged = true;
    }
}

bool MenuClicks(Button& resume, Button& quitGame) {
    if (resume.Update(kClick)) {
        g_menuOpen = false;
        // The title phase keeps its free mouse and no overlay.
        if (g_gamePhase != 0) {
            SetMouseFree(false);
            g_debugMode = true;
        }
    }
    return quitGame.Update(kClick);
}

static void ChooseTab(int view, Button& chosen, Button& otherTab) {
    g_lootView = view;
    chosen.enabled = false;
    otherTab.enabled = true;
}

void LootTabClicks(Button& hammerTab, Button& backpackTab) {
    if (!g_lootTabsShown) return;
    if (hammerTab.Update(kClick)) ChooseTab(kHammerView, hammerTab, backpackTab);
    if (backpackTab.Update(kClick)) ChooseTab(kBackpackView, backpackTab, hammerTab);
}

void HammerViewClicks(Button& lower, Button& upper, Button& hammerTab) {
    if (!lower.Update(kClick) && upper.Update(kClick)) {
        g_lootView = kStartView;
        hammerTab.enabled = true;
    }
}
