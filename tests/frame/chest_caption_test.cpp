// The chest's caption and the chest without its model: where an object's caption lands (text by
// kind, a bar of 10 pixels per character centred on the projected point 1.2 above the object, the
// text rectangle over it), the point behind the camera that puts it off screen, and a chest whose
// model file is missing, which F cannot open and which shows no caption.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/paths.h"
#include "frame/camera.h"
#include "frame/chest.h"
#include "modes/modes.h"
#include "tests/frame/play_state.h"
#include "world/chest.h"

namespace {

// A camera at the origin looking down +z at a 1280 x 800 screen; an object at (x, y, z) with
// the anchor at its origin.
class Caption : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPlayState();
        D3DXVECTOR3 eye(0, 0, 0), at(0, 0, 1), up(0, 1, 0);
        D3DXMatrixLookAtLH(&g_viewMatrix, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&g_projectionMatrix, 0.7853982f, 1280.0f / 800.0f, 1.0f, 1000.0f);
    }
    void Place(WorldObject& object, float x, float y, float z) {
        D3DXMATRIX world;
        D3DXMatrixTranslation(&world, x, y, z);
        object.PlaceAt(world, D3DXVECTOR3(0, 0, 0));
    }
};

TEST_F(Caption, ProjectionUsesTheWholeScreenAndHidesWhatIsBehind) {
    struct Case {
        const char* what;
        D3DXVECTOR3 point;
        float x, y;
    };
    const Case cases[] = {
        {"straight ahead: the centre", {0, 0, 10}, 640, 400},
        {"up the edge of the view: the top", {0, 10 * 0.41421356f, 10}, 640, 0},
        {"beyond the far plane", {0, 0, 2000}, kOffScreenPoint, kOffScreenPoint},
        {"behind the camera", {0, 0, -10}, kOffScreenPoint, kOffScreenPoint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        D3DXVECTOR2 s = ProjectToScreen(c.point);
        EXPECT_NEAR(c.x, s.x, 0.05f);
        EXPECT_NEAR(c.y, s.y, 0.05f);
    }
    g_screenWidth = 640;
    g_screenHeight = 400;
    EXPECT_NEAR(320.0f, ProjectToScreen(D3DXVECTOR3(0, 0, 10)).x, 0.05f) << "the viewport follows the screen size";
}

TEST_F(Caption, TheChestsCaptionIsCentredAboveIt) {
    WorldObject chest;
    chest.Name = "Chest";
    chest.Kind = kChestObject;
    Place(chest, 0.0f, -1.2f, 10.0f);  // 1.2 above it is the screen's centre
    CaptionLayout c = LayOutCaption(chest);
    EXPECT_STREQ("Chest (F)", c.text);
    EXPECT_EQ(640 - 45, c.barLeft) << "9 characters, 10 pixels each";
    EXPECT_EQ(640 + 45, c.barRight);
    EXPECT_EQ(400, c.barY);
    EXPECT_EQ(c.barLeft, c.textLeft);
    EXPECT_EQ(c.barRight, c.textRight);
    EXPECT_EQ(400 - 7, c.textTop);
    EXPECT_EQ(800, c.textBottom);
}

TEST_F(Caption, KindDecidesTheTextAndTheLengthTheBar) {
    struct Case {
        const char* name;
        ObjectKind kind;
        const char* text;
    };
    const Case cases[] = {{"Chest", kStillObject, "Chest"},
                          {"Barrel", kLoopingObject, "Barrel"},
                          {"Box", kChestObject, "Box (F)"},
                          {"", kChestObject, " (F)"}};
    for (const Case& k : cases) {
        WorldObject object;
        object.Name = k.name;
        object.Kind = k.kind;
        Place(object, 0.0f, -1.2f, 10.0f);
        CaptionLayout c = LayOutCaption(object);
        EXPECT_STREQ(k.text, c.text);
        EXPECT_EQ(static_cast<int>(10 * std::strlen(k.text)), c.barRight - c.barLeft) << k.text;
    }
    // A name longer than the caption buffer is cut at 63 characters, never written past it.
    WorldObject longName;
    longName.Name = std::string(100, 'x');
    longName.Kind = kChestObject;
    EXPECT_EQ(63u, std::strlen(LayOutCaption(longName).text));
}

// Truncation toward zero, on both sides of 0 (off screen the point is negative).
TEST_F(Caption, BehindTheCameraTheCaptionIsFarOffScreen) {
    WorldObject chest;
    chest.Name = "Chest";
    chest.Kind = kChestObject;
    Place(chest, 0.0f, 0.0f, -10.0f);
    CaptionLayout c = LayOutCaption(chest);
    EXPECT_EQ(-1045, c.barLeft);
    EXPECT_EQ(-955, c.barRight);
    EXPECT_EQ(-1000, c.barY);
    EXPECT_EQ(-1007, c.textTop);
}

// The chest's model file is missing: start-up's Create leaves it without items, so standing on
// its spot with F held opens nothing and shows no caption.
TEST(ChestWithoutModel, FDoesNothing) {
    ResetPlayState();
    std::string savedModelsDir = g_modelsDir;
    g_modelsDir = "./no_such_folder";
    WorldObject chest;
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 2.0f, 8.0f, -4.0f);
    EXPECT_FALSE(chest.Create("chest.x", world, D3DXVECTOR3(0, 0, 0), 20, "Chest", kChestObject, nullptr));
    g_modelsDir = savedModelsDir;
    WorldObject* savedChest = g_chest;
    g_chest = &chest;
    g_playerX = 2.0f;
    g_playerY = 15.0f;  // the reach point, 7 below the eye, is the chest's own position
    g_playerZ = -4.0f;
    ChestInteraction(true);
    g_chest = savedChest;
    EXPECT_FALSE(g_chestPromptShown);
    EXPECT_FALSE(g_lootOpen);
    EXPECT_EQ(0, g_lootView);
    EXPECT_EQ(nullptr, g_currentChest);
    EXPECT_TRUE(MouseModeCalls().empty());
    EXPECT_EQ(Stopped, chest.Mode);
}

}  // namespace
