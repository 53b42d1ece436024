// What clicks on the title phase's, the menu's and the inventory screen's buttons do: the title
// buttons' shared pixel row, Resume in play and in the title phase, Quit Game, the greyed entries,
// the tabs (also the tab of the current view and hidden tabs) and the hammer view's way back.
// Buttons sit where start-up puts them on a 1280 x 800 screen; a click is the frame in which the
// left button went up at a point.
#include <gtest/gtest.h>

#include <string>

#include "common/settings.h"
#include "frame/screen_clicks.h"
#include "input/mouse_mode.h"
#include "input/pointer_state.h"
#include "modes/modes.h"
#include "modes/player.h"

namespace {

std::string g_mouseCalls;   // every SetMouseFree in order: 'F' free, 'C' captured
void RecordMouse(bool free) { g_mouseCalls += free ? 'F' : 'C'; }

Button MakeButton(float x, float y, int width, int height, bool enabled = true) {
    Button b;
    b.ButtonSetup(x, y, width, height, enabled, nullptr, "", 1, 0, 0, 0, 0);
    return b;
}

void ReleaseAt(int x, int y) {
    g_cursorPos.x = x;
    g_cursorPos.y = y;
    g_leftButtonDown = false;
    g_leftButtonReleased = true;
}

class ScreenClicks : public ::testing::Test {
protected:
    void SetUp() override {
        SetMouseModeHandler(RecordMouse);
        g_mouseCalls.clear();
        g_gamePhase = 1;
        g_phaseChanged = false;
        g_menuOpen = false;
        g_lootOpen = false;
        g_lootView = 0;
        g_lootTabsShown = 1;
        g_debugMode = false;
    }
    void TearDown() override {
        SetMouseModeHandler(nullptr);
        g_leftButtonReleased = false;
    }

    // The right-edge picture buttons: button00 covers y 200..239, button01 161..200.
    Button lower = MakeButton(1130, 239, 100, 39);
    Button upper = MakeButton(1130, 200, 100, 39);
    Button hammerTab = MakeButton(530, 120, 100, 100);
    Button backpackTab = MakeButton(650, 120, 100, 100);
    // The menu: Resume x 490..635, y 480..520; Quit Game 645..790; Settings 490..790 at y 230..270.
    Button resume = MakeButton(490, 520, 145, 40);
    Button quitGame = MakeButton(645, 520, 145, 40);
};

TEST_F(ScreenClicks, EitherTitleButtonStartsPlayAndTheSharedRowCountsForTheLowerOne) {
    struct Case {
        const char* name;
        int x, y;
        bool starts, upperAsked;
    } cases[] = {
        {"lower button", 1180, 220, true, false},
        {"upper button", 1180, 180, true, true},
        {"the row both share", 1180, 200, true, false},
        {"beside them", 1100, 200, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_gamePhase = 0;
        g_phaseChanged = false;
        upper.hovered = false;
        ReleaseAt(c.x, c.y);
        TitleClicks(lower, upper);
        EXPECT_EQ(g_gamePhase, c.starts ? 1 : 0);
        EXPECT_EQ(g_phaseChanged, c.starts);
        // An asked button records whether the cursor is over it; at y = 200 it would be.
        bool upperHovered = c.x >= 1130 && c.x <= 1230 && c.y >= 161 && c.y <= 200;
        EXPECT_EQ(upper.hovered, c.upperAsked && upperHovered);
    }
}

TEST_F(ScreenClicks, ResumeClosesTheMenuAndOnlyPlayCapturesTheMouseAgain) {
    struct Case {
        const char* name;
        int phase;
        bool console;
        const char* mouse;
        bool debug;
    } cases[] = {
        {"in play", 1, false, "C", true},
        {"in the title phase: the mouse stays free, no overlay", 0, false, "", false},
        {"with the console line open over the menu: the mouse stays free for it", 1, true, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_gamePhase = c.phase;
        g_consoleOpen = c.console;
        g_menuOpen = true;
        g_debugMode = false;
        g_mouseCalls.clear();
        ReleaseAt(560, 500);
        EXPECT_FALSE(MenuClicks(resume, quitGame));
        EXPECT_FALSE(g_menuOpen);
        EXPECT_EQ(g_mouseCalls, c.mouse);
        EXPECT_EQ(g_debugMode, c.debug);
        g_consoleOpen = false;
    }
}

TEST_F(ScreenClicks, QuitGameAsksToEndAndTheGreyedEntriesDoNothing) {
    struct Case {
        const char* name;
        int x, y;
        bool quits;
    } cases[] = {
        {"Quit Game", 700, 500, true},
        {"Settings", 640, 250, false},
        {"Save Game", 640, 350, false},
        {"Load Game", 640, 400, false},
        {"the veil", 100, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_menuOpen = true;
        g_mouseCalls.clear();
        ReleaseAt(c.x, c.y);
        EXPECT_EQ(MenuClicks(resume, quitGame), c.quits);
        EXPECT_TRUE(g_menuOpen);
        EXPECT_EQ(g_mouseCalls, "");
    }
}

TEST_F(ScreenClicks, TabsChooseTheirViewAndTheCurrentTabChangesNothing) {
    g_lootOpen = true;
    struct Step {
        const char* name;
        int x, y;
        int view;
        bool hammerEnabled, backpackEnabled;
    } steps[] = {
        {"hammer tab", 580, 70, 1, false, true},
        {"hammer tab again", 580, 70, 1, false, true},
        {"backpack tab", 700, 70, 2, true, false},
        {"backpack tab again", 700, 70, 2, true, false},
        {"between the tabs", 640, 70, 2, true, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ReleaseAt(s.x, s.y);
        LootTabClicks(hammerTab, backpackTab);
        EXPECT_EQ(g_lootView, s.view);
        EXPECT_EQ(hammerTab.enabled, s.hammerEnabled);
        EXPECT_EQ(backpackTab.enabled, s.backpackEnabled);
    }
}

TEST_F(ScreenClicks, HiddenTabsCannotChangeTheChestView) {
    g_lootOpen = true;
    g_lootView = 3;
    g_lootTabsShown = 0;
    ReleaseAt(580, 70);
    LootTabClicks(hammerTab, backpackTab);
    EXPECT_EQ(g_lootView, 3);
    EXPECT_TRUE(hammerTab.enabled);
}

TEST_F(ScreenClicks, TheHammerViewsUpperButtonLeadsBackUnlessTheLowerOneIsHitToo) {
    struct Case {
        const char* name;
        int x, y;
        int view;
    } cases[] = {
        {"upper button", 1180, 180, 0},
        {"the row both share", 1180, 200, 1},
        {"lower button", 1180, 220, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_lootView = 1;
        hammerTab.enabled = false;
        ReleaseAt(c.x, c.y);
        HammerViewClicks(lower, upper, hammerTab);
        EXPECT_EQ(g_lootView, c.view);
        EXPECT_EQ(hammerTab.enabled, c.view == 0);
    }
}

}  // namespace
