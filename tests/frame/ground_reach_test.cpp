// Ground height below a point on small level meshes (hits, misses and the matrices that count as
// misses), ground following across a step that rises more or less than the eye height, the reach
// test's radius boundaries, and the chest step of the play frame with and without overlays.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/frame/mesh_fixture.h"
#include "tests/frame/play_state.h"

namespace {

D3DXMATRIX Scaling(float s) {
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, s, s, s);
    return m;
}

D3DXMATRIX Translation(float x, float y, float z) {
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

// ---- GroundHeightBelow -------------------------------------------------------------------------

TEST(GroundHeightBelow, FindsTheNearestGroundBelowOrMisses) {
    // Level ground at 0.1 over x, z in -1..1 of the mesh's own space.
    ID3DXMesh* mesh = MakeLevelMesh({{-1.0f, 1.0f, -1.0f, 1.0f, 0.1f}});
    ASSERT_NE(nullptr, mesh);
    struct Case {
        const char* what;
        D3DXMATRIX world;
        D3DXVECTOR3 origin, direction;
        float height;
    };
    const D3DXMATRIX scaled = Scaling(600.0f);
    const D3DXMATRIX scaledAndRaised = Scaling(2.0f) * Translation(0.0f, 5.0f, 0.0f);
    const D3DXVECTOR3 down(0.0f, -1.0f, 0.0f);
    const Case cases[] = {
        {"terrain scale, hit", scaled, {0.0f, 300.0f, 0.0f}, down, 60.0f},
        {"terrain scale, near a corner", scaled, {-599.0f, 61.0f, 598.0f}, down, 60.0f},
        {"beside the ground: miss", scaled, {700.0f, 300.0f, 0.0f}, down, 290.0f},
        {"ground above the origin: miss", scaled, {0.0f, 50.0f, 0.0f}, down, 40.0f},
        {"scaled and moved up", scaledAndRaised, {1.5f, 20.0f, -1.5f}, down, 5.2f},
        {"moved: outside the scaled ground", scaledAndRaised, {2.5f, 20.0f, 0.0f}, down, 10.0f},
        {"longer direction: distance in its multiples", scaled, {0.0f, 300.0f, 0.0f}, {0.0f, -2.0f, 0.0f}, 180.0f},
        {"all-zero world: miss", D3DXMATRIX(), {0.0f, 300.0f, 0.0f}, down, 290.0f},
        {"flattened world: miss", D3DXMATRIX(600, 0, 0, 0, 0, 0, 0, 0, 0, 0, 600, 0, 0, 0, 0, 1),
         {0.0f, 300.0f, 0.0f}, down, 290.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.height, GroundHeightBelow(c.origin, c.direction, mesh, c.world), 1e-3);
    }
    mesh->Release();
}

// The terrain failed to load: every ray misses and the eye height stays.
TEST(GroundHeightBelow, NoMeshIsAMiss) {
    EXPECT_FLOAT_EQ(290.0f, GroundHeightBelow({0.0f, 300.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, nullptr, Scaling(600.0f)));
    ResetPlayState();
    g_mapWorldMatrix = Scaling(600.0f);
    HoldKey(kKeyW, true);
    ClampPolarAndOffset();
    for (int frame = 0; frame < 3; ++frame) WalkAndFollowGround();
    EXPECT_FLOAT_EQ(300.0f, g_playerY);
    EXPECT_LT(g_playerZ, -1.0f) << "but walking goes on";
}

// Walking in one frame from low ground onto ground `rise` higher: the ray starts at the eye, 10
// above the low ground, so a rise above 10 lies over the origin and is not found.
TEST(GroundFollowing, ARiseOfMoreThanTheEyeHeightInOneStepIsNotFound) {
    struct Case {
        float rise, eye;
    };
    const Case cases[] = {
        {-30.0f, -20.0f},  // a drop is always found
        {9.0f, 19.0f},
        {9.9f, 19.9f},
        {10.1f, 10.0f},    // the eye stays, now below the ground
        {25.0f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rise);
        ID3DXMesh* mesh = MakeLevelMesh({{-100.0f, 0.0f, -100.0f, 100.0f, 0.0f}, {0.0f, 100.0f, -100.0f, 100.0f, c.rise}});
        ASSERT_NE(nullptr, mesh);
        ResetPlayState();
        g_mapMesh = mesh;
        D3DXMatrixIdentity(&g_mapWorldMatrix);
        g_cameraYaw = 3.1415927f;  // W walks along +x
        g_playerX = -0.1f;
        g_playerY = 10.0f;
        g_moveStep = 0.011f;
        HoldKey(kKeyW, true);
        ClampPolarAndOffset();
        WalkAndFollowGround();
        EXPECT_GT(g_playerX, 0.0f);
        EXPECT_NEAR(c.eye, g_playerY, 1e-4);
        mesh->Release();
        g_mapMesh = nullptr;
    }
}

// ---- reach -------------------------------------------------------------------------------------

class ReachTest : public ::testing::Test {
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

// Every comparison fails only on a strictly greater distance: 4.5 away along any axis is within
// reach, the next float beyond 4.5 is not, and a point within 4.5 on every axis can still be too far.
TEST_F(ReachTest, ExactlyTheRadiusAwayIsWithin) {
    // Coordinates small enough that every sum below is exact in float.
    const float o[3] = {2.0f, 1.0f, -3.0f};
    WorldObject object;
    object.PlaceAt(Translation(o[0], o[1], o[2]), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    const float beyond = std::nextafter(4.5f, 5.0f);
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            SCOPED_TRACE(::testing::Message() << "axis " << axis << " sign " << sign);
            float at[3] = {o[0], o[1], o[2]};
            float past[3] = {o[0], o[1], o[2]};
            at[axis] += sign * 4.5f;
            past[axis] += sign * beyond;
            ASSERT_EQ(4.5f, std::fabs(o[axis] - at[axis]));
            ASSERT_GT(std::fabs(o[axis] - past[axis]), 4.5f);
            EXPECT_TRUE(object.IsWithinReach(4.5f, at[0], at[1], at[2], false));
            EXPECT_FALSE(object.IsWithinReach(4.5f, past[0], past[1], past[2], false));
        }
    }
    EXPECT_TRUE(object.IsWithinReach(4.5f, o[0] + 2.5f, o[1] + 2.5f, o[2] - 2.5f, false)) << "4.33 away";
    EXPECT_FALSE(object.IsWithinReach(4.5f, o[0] + 3.2f, o[1] - 3.2f, o[2], false)) << "4.53 away";
    EXPECT_FALSE(object.IsWithinReach(4.5f, o[0] + 3.0f, o[1] + 3.0f, o[2] + 3.0f, false)) << "5.20 away";
}

TEST_F(ReachTest, SelectionRemembersTheLastObjectReached) {
    EXPECT_FALSE(chest_.IsWithinReach(4.5f, 20.0f, 8.0f, -4.0f, true));
    EXPECT_EQ(nullptr, g_currentChest) << "a miss selects nothing";
    EXPECT_TRUE(chest_.IsWithinReach(4.5f, 2.0f, 8.0f, -4.0f, false));
    EXPECT_EQ(nullptr, g_currentChest) << "a hit without selection selects nothing";
    EXPECT_TRUE(chest_.IsWithinReach(4.5f, 2.0f, 8.0f, -4.0f, true));
    EXPECT_EQ(&chest_, g_currentChest);
    EXPECT_FALSE(chest_.IsWithinReach(4.5f, 20.0f, 8.0f, -4.0f, true));
    EXPECT_EQ(&chest_, g_currentChest) << "walking away keeps the selection";
}

// ---- chest step of the play frame ---------------------------------------------------------------

// The reach point is 3 above the ground: 7 below the eye, with the chest's 4.5 around it.
TEST_F(ReachTest, ChestIsReachedFromThePointSevenBelowTheEye) {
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

TEST_F(ReachTest, FWithAnOverlayOpenDoesNothingAndHidesTheCaption) {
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

TEST_F(ReachTest, FWithinReachOpensTheChestViewInTheSameFrame) {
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

TEST_F(ReachTest, FOutOfReachOrReleasedOnlyDecidesTheCaption) {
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
TEST_F(ReachTest, WithoutTheFigureNothingIsReached) {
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

TEST_F(ReachTest, NoChestIsNeverInReach) {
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
