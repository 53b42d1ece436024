// The screens' click handling (see screen_clicks.h).
#include "frame/screen_clicks.h"

#include "modes/modes.h"

void TitleClicks(Button& lower, Button& upper) {
    if (lower.Update(kClickUpdate) || upper.Update(kClickUpdate)) SetGamePhase(kPlayPhase);
}

bool MenuClicks(Button& resume, Button& quitGame) {
    if (resume.Update(kClickUpdate)) CloseMenu(MenuCloser::kResume);
    return quitGame.Update(kClickUpdate);
}

static void ChooseTab(int view, Button& chosen, Button& otherTab) {
    g_lootView = view;
    chosen.enabled = false;
    otherTab.enabled = true;
}

void LootTabClicks(Button& hammerTab, Button& backpackTab) {
    if (!g_lootTabsShown) return;
    if (hammerTab.Update(kClickUpdate)) ChooseTab(kHammerView, hammerTab, backpackTab);
    if (backpackTab.Update(kClickUpdate)) ChooseTab(kBackpackView, backpackTab, hammerTab);
}

void HammerViewClicks(Button& lower, Button& upper, Button& hammerTab) {
    if (!lower.Update(kClickUpdate) && upper.Update(kClickUpdate)) {
        g_lootView = kStartView;
        hammerTab.enabled = true;
    }
}
