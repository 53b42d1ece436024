// The screens' click handling (see screen_clicks.h).
#include "frame/screen_clicks.h"

#include "frame/modes/modes.h"

static const int kClick = 0;   // Button::Update's click mode

void TitleClicks(Button& lower, Button& upper) {
    if (lower.Update(kClick) || upper.Update(kClick)) {
        g_gamePhase = kPlayPhase;
        g_phaseChanged = true;
    }
}

bool MenuClicks(Button& resume, Button& quitGame) {
    if (resume.Update(kClick)) CloseMenu(MenuCloser::kResume);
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
