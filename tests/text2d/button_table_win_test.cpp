// The 20 interface buttons as start-up sets them up from their table: places measured from the
// screen's edges and middle (integer halves), sizes, captions, enable flags, colours, and state
// images taken four at a time from their texture sets, a set of two leaving the last two empty.
// Needs no device: the texture sets are filled with stand-in handles.
#include <gtest/gtest.h>

#include <cstdint>

#include "common/settings.h"
#include "world/graphics_objects.h"
#include "world/interface_buttons.h"

namespace {

IDirect3DTexture9* Handle(std::uintptr_t n) { return reinterpret_cast<IDirect3DTexture9*>(n); }

class ButtonTable : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 4; ++i) {
            g_texButton00[i] = Handle(0x100 + i);
            g_texTabs[i] = Handle(0x200 + i);
        }
        g_texLoot[0] = Handle(0x300);
        g_texLoot[1] = Handle(0x301);
    }
    void TearDown() override {
        for (int i = 0; i < 4; ++i) g_texButton00[i] = g_texTabs[i] = nullptr;
        g_texLoot[0] = g_texLoot[1] = nullptr;
    }
};

TEST_F(ButtonTable, PlacesAreMeasuredFromTheEdgesAndTheIntegerMiddle) {
    struct Case {
        int width, height;
        const Button* button;
        float x, y;
    } cases[] = {
        {1280, 800, &g_resumeButton, 490.0f, 520.0f},     // spans x 490-635, y 480-520
        {1281, 800, &g_resumeButton, 490.0f, 520.0f},     // 1281 / 2 is 640, not 640.5
        {1281, 801, &g_quitGameButton, 645.0f, 520.0f},
        {1280, 800, &g_settingsButton, 490.0f, 270.0f},
        {1280, 800, &g_button00, 1130.0f, 239.0f},
        {1024, 768, &g_button01, 874.0f, 200.0f},
        {1280, 800, &g_rightScrollDown, 981.0f, 640.0f},
        {1280, 800, &g_leftScrollDown, 601.0f, 700.0f},
        {1280, 800, &g_lootAllButton, 668.0f, 0.0f},
    };
    for (const Case& c : cases) {
        g_screenWidth = c.width;
        g_screenHeight = c.height;
        SetupButtons();
        EXPECT_EQ(c.button->x, c.x) << c.button->caption << " at " << c.width << "x" << c.height;
        EXPECT_EQ(c.button->y, c.y) << c.button->caption << " at " << c.width << "x" << c.height;
    }
    g_screenWidth = 1280;
    g_screenHeight = 800;
    SetupButtons();
    EXPECT_EQ(g_resumeButton.width, 145);
    EXPECT_EQ(g_resumeButton.height, 40);
}

TEST_F(ButtonTable, MenuEntriesArePanelsAndTheRestArePictures) {
    SetupButtons();
    EXPECT_EQ(g_resumeButton.caption, "Resume");
    EXPECT_TRUE(g_resumeButton.enabled);
    EXPECT_EQ(g_resumeButton.textColour, 0xFFFFFFFFu);
    EXPECT_EQ(g_resumeButton.borderWidth, 2);
    EXPECT_EQ(g_resumeButton.borderColour, 0xFF00B8F5u);
    EXPECT_FLOAT_EQ(g_resumeButton.fillColour.b, 245.0f / 255.0f);
    EXPECT_FALSE(g_saveGameButton.enabled);
    EXPECT_EQ(g_saveGameButton.textColour, 0xFF9B9B9Bu);
    EXPECT_EQ(g_storeAllButton.caption, "Store All");
    EXPECT_EQ(g_storeAllButton.borderWidth, 0);
    EXPECT_EQ(g_storeAllButton.fillColour.a, 0.0f);
    for (const Button* b : {&g_button00, &g_resumeButton, &g_hammerTab}) {
        EXPECT_EQ(b->font, 1);
        EXPECT_FLOAT_EQ(b->pulse, 0.02f);
    }
}

TEST_F(ButtonTable, StateImagesComeFourAtATimeFromTheirSet) {
    SetupButtons();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g_button00.textures[i], Handle(0x100 + i));
        // Both tabs take the whole set; each draws its own pair of it.
        EXPECT_EQ(g_hammerTab.textures[i], Handle(0x200 + i));
        EXPECT_EQ(g_backpackTab.textures[i], Handle(0x200 + i));
    }
    EXPECT_EQ(g_lootButton.textures[0], Handle(0x300));
    EXPECT_EQ(g_lootButton.textures[1], Handle(0x301));
    EXPECT_EQ(g_lootButton.textures[2], nullptr) << "a set of two leaves the last two empty";
    EXPECT_EQ(g_lootButton.textures[3], nullptr);
    EXPECT_EQ(g_resumeButton.textures[0], nullptr);
}

}  // namespace
