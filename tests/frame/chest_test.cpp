// The chest step of the play frame: the point the chest is reached from, which chest stays the
// current one, and what its key does with and without overlays, out of reach, without the player
// figure and without a chest.
#include <gtest/gtest.h>

#include "frame/chest.h"
#include "tests/frame/play_state.h"
#include "world/chest.h"

namespace {

D3DXMATRIX Translation(float x, float y, float z) {
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

// ---- reach -------------------------------------------------------------------------------------

class ChestStep : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPlayState();
        savedChest_ = g_chest;
        g_chest = &chest_;
        chest_.PlaceAt(Translation(2.0f, 8.0f, -4.0f), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        chest_.CreateContainer(20, "Chest", nullptr);
    }
    void TearDown() override {
        g_chest = savedChest_;
        g_currentChest = nullptr;
    }

    // Puts the player's eye so that the reach point (7 below it) is (x, y, z).
    void ReachPointAt(float x, float y, float z) {
        g_playerX = x;
        g_playerY = y + 7.0f;
        g_playerZ = z;
    }

    WorldObject chest_;
    WorldObject* savedChest_ = nullptr;
};

// The chest reached stays the current one after the player walks away, so the chest view goes on
// showing its container; the reach test itself selects nothing.
TEST_F(ChestStep, TheLastChestReachedStaysCurrent) {
    EXPECT_TRUE(chest_.IsWithinReach(4.5f, 2.0f, 8.0f, -4.0f));
    EXPECT_EQ(nullptr, g_currentChest) << "the reach test is a question only";
    ReachPointAt(20.0f, 8.0f, -4.0f);
    ChestInteraction(false);
    EXPECT_EQ(nullptr, g_currentChest) << "out of reach selects nothing";
    ReachPointAt(2.0f, 8.0f, -4.0f);
    ChestInteraction(false);
    EXPECT_EQ(&chest_, g_currentChest);
    ReachPointAt(20.0f, 8.0f, -4.0f);
    ChestInteraction(false);
    EXPECT_EQ(&chest_, g_currentChest) << "walking away keeps it";
    EXPECT_FALSE(g_chestPromptShown);
}

// The reach point is 3 above the ground: 7 below the eye, with the chest's 4.5 around it.
TEST_F(ChestStep, ChestIsReachedFromThePointSevenBelowTheEye) {
    struct Case {
        const char* what;
        float eyeAboveChest, sideways;
        bool shown;
    };
    const Case cases[] = {
        {"eye 7 above the chest", 7.0f, 0.0f, true},
        {"eye 11.5 above", 11.5f, 0.0f, true},
        {"eye 11.6 above", 11.6f, 0.0f, false},
        {"eye 2.5 above", 2.5f, 0.0f, true},
        {"eye 2.4 above", 2.4f, 0.0f, false},
        {"4.4 to the side", 7.0f, 4.4f, true},
        {"4.6 to the side", 7.0f, 4.6f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_chestPromptShown = !c.shown;
        g_currentChest = nullptr;
        g_playerX = 2.0f + c.sideways;
        g_playerY = 8.0f + c.eyeAboveChest;
        g_playerZ = -4.0f;
        ChestInteraction(false);
        EXPECT_EQ(c.shown, g_chestPromptShown);
        EXPECT_EQ(c.shown ? &chest_ : nullptr, g_currentChest);
        EXPECT_FALSE(g_lootOpen) << "F is not held";
    }
}

// Nothing of the chest view has happened: flags, mouse, debug overlay, container and lid.
void ExpectChestViewUntouched(const WorldObject& chest, bool lootOpen) {
    EXPECT_EQ(lootOpen, g_lootOpen);
    EXPECT_EQ(0, g_lootView);
    EXPECT_EQ(1, g_lootTabsShown);
    EXPECT_TRUE(MouseModeCalls().empty());
    EXPECT_TRUE(g_debugMode);
    EXPECT_FALSE(chest.Container->open);
    EXPECT_EQ(Stopped, chest.Mode);
}

TEST_F(ChestStep, FWithAnOverlayOpenDoesNothingAndHidesTheCaption) {
    bool* overlays[] = {&g_consoleOpen, &g_menuOpen, &g_lootOpen};
    for (bool* overlay : overlays) {
        ResetPlayState();
        *overlay = true;
        g_chestPromptShown = true;
        ReachPointAt(2.0f, 8.0f, -4.0f);
        ChestInteraction(true);
        EXPECT_FALSE(g_chestPromptShown);
        ExpectChestViewUntouched(chest_, overlay == &g_lootOpen);
        EXPECT_EQ(&chest_, g_currentChest) << "the reach test itself still runs";
    }
}

TEST_F(ChestStep, FWithinReachOpensTheChestViewInTheSameFrame) {
    ReachPointAt(3.0f, 9.0f, -2.0f);
    ChestInteraction(true);
    EXPECT_TRUE(g_chestPromptShown) << "the caption shows in the frame F opened the chest";
    EXPECT_TRUE(g_lootOpen);
    EXPECT_EQ(3, g_lootView);
    EXPECT_EQ(0, g_lootTabsShown);
    EXPECT_EQ(std::vector<bool>{true}, MouseModeCalls()) << "the mouse is freed once";
    EXPECT_FALSE(g_debugMode);
    EXPECT_TRUE(chest_.Container->open);
    EXPECT_EQ(PlayForwardOnce, chest_.Mode);
    EXPECT_EQ(&chest_, g_currentChest);

    // The next frame has the loot window open: F held on changes nothing more.
    MouseModeCalls().clear();
    ChestInteraction(true);
    EXPECT_FALSE(g_chestPromptShown);
    EXPECT_TRUE(MouseModeCalls().empty());
}

TEST_F(ChestStep, FOutOfReachOrReleasedOnlyDecidesTheCaption) {
    struct Case {
        const char* what;
        float x;
        bool fHeld, shown;
    };
    const Case cases[] = {
        {"in reach, F up", 2.0f, false, true},
        {"out of reach, F held", 7.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetPlayState();
        g_chestPromptShown = !c.shown;
        ReachPointAt(c.x, 8.0f, -4.0f);
        ChestInteraction(c.fHeld);
        EXPECT_EQ(c.shown, g_chestPromptShown);
        ExpectChestViewUntouched(chest_, false);
    }
}

// Without the player figure the chest cannot be reached: the caption keeps its last value.
TEST_F(ChestStep, WithoutTheFigureNothingIsReached) {
    for (bool shownBefore : {false, true}) {
        ResetPlayState();
        g_playerModel = 0;
        g_chestPromptShown = shownBefore;
        ReachPointAt(2.0f, 8.0f, -4.0f);
        ChestInteraction(true);
        EXPECT_EQ(shownBefore, g_chestPromptShown);
        EXPECT_EQ(nullptr, g_currentChest);
        ExpectChestViewUntouched(chest_, false);
    }
}

TEST_F(ChestStep, NoChestIsNeverInReach) {
    g_chest = nullptr;
    g_chestPromptShown = true;
    ReachPointAt(2.0f, 8.0f, -4.0f);
    ChestInteraction(true);
    EXPECT_FALSE(g_chestPromptShown);
    EXPECT_EQ(nullptr, g_currentChest);
    EXPECT_FALSE(g_lootOpen);
    EXPECT_TRUE(MouseModeCalls().empty());
    EXPECT_TRUE(g_debugMode);
}

}  // namespace
