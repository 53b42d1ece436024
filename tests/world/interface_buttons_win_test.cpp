// The 20 interface buttons as start-up sets them up from their table: the loot window's widgets
// where its layout record puts them, the others measured from the screen's edges and middle
// (integer halves), each screen's buttons apart from each other and on the screen, menu entries
// as panels whose disabled ones look greyed, and state images taken four at a time from their
// texture sets, a set of two leaving the last two empty. Needs no device: the texture sets are
// filled with stand-in handles.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/settings.h"
#include "items/loot_layout.h"
#include "world/graphics_objects.h"
#include "world/interface_buttons.h"

namespace {

IDirect3DTexture9* Handle(std::uintptr_t n) { return reinterpret_cast<IDirect3DTexture9*>(n); }

struct Screen {
    int width, height;
};
const Screen kScreens[] = {{1280, 800}, {1281, 801}, {1024, 768}, {1920, 1080}};

class InterfaceButtons : public ::testing::Test {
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
        SetUpFor({1280, 800});
    }
    static void SetUpFor(Screen s) {
        g_screenWidth = s.width;
        g_screenHeight = s.height;
        SetupButtons();
    }
};

TEST_F(InterfaceButtons, TheLootWindowsWidgetsSitWhereItsLayoutPutsThem) {
    for (const Screen& s : kScreens) {
        SetUpFor(s);
        const PanelRect left = PlayerPanel(s.width), right = RightPanelOf(left);
        const struct {
            const Button* button;
            WidgetPlace place;
        } cases[] = {
            {&g_leftScrollUp, UpArrowPlace(left)},     {&g_leftScrollDown, DownArrowPlace(left)},
            {&g_leftSlider, SliderPlace(left)},        {&g_rightScrollUp, UpArrowPlace(right)},
            {&g_rightScrollDown, DownArrowPlace(right)}, {&g_rightSlider, SliderPlace(right)},
            {&g_storeButton, StorePlace(left)},        {&g_abandonButton, AbandonPlace(left)},
            {&g_lootButton, LootPlace(left)},          {&g_lootAllButton, LootAllPlace(left)},
            {&g_storeAllButton, StoreAllPlace(left)},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.button->caption << " at " << s.width << "x" << s.height);
            EXPECT_EQ(c.place.x, c.button->x);
            EXPECT_EQ(c.place.y, c.button->y);
            EXPECT_EQ(c.place.width, c.button->width);
            EXPECT_EQ(c.place.height, c.button->height);
        }
    }
}

// The menu and the tabs keep their places relative to the screen's middle, the title's picture
// buttons to its right edge and its top, whatever the size; an odd size's middle is truncated.
TEST_F(InterfaceButtons, OthersAreMeasuredFromTheMiddleOrTheRightEdge) {
    const std::vector<const Button*> fromMiddle = {&g_hammerTab,    &g_backpackTab,    &g_settingsButton,
                                                   &g_saveGameButton, &g_loadGameButton, &g_resumeButton,
                                                   &g_quitGameButton};
    const std::vector<const Button*> fromRight = {&g_button00, &g_button01};
    SetUpFor({1280, 800});
    std::vector<Button> base;
    for (const Button* b : fromMiddle) base.push_back(*b);
    for (const Button* b : fromRight) base.push_back(*b);
    for (const Screen& s : kScreens) {
        SetUpFor(s);
        const float dx = static_cast<float>(s.width / 2 - 640), dxRight = static_cast<float>(s.width - 1280);
        const float dyMiddle = static_cast<float>(s.height / 2 - 400);
        size_t i = 0;
        for (const Button* b : fromMiddle) {
            SCOPED_TRACE(::testing::Message() << b->caption << " at " << s.width << "x" << s.height);
            EXPECT_EQ(base[i].x + dx, b->x);
            // The tabs hang from the top; the menu sits around the middle.
            const bool tab = b == &g_hammerTab || b == &g_backpackTab;
            EXPECT_EQ(base[i].y + (tab ? 0.0f : dyMiddle), b->y);
            ++i;
        }
        for (const Button* b : fromRight) {
            EXPECT_EQ(base[i].x + dxRight, b->x) << s.width;
            EXPECT_EQ(base[i].y, b->y) << s.height;
            ++i;
        }
    }
}

bool Overlap(const Button& a, const Button& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y - a.height < b.y && b.y - b.height < a.y;
}

// A click can only mean one button of a screen, and every button can be reached on the
// smallest screen as on the largest.
TEST_F(InterfaceButtons, EachScreensButtonsLieApartAndOnTheScreen) {
    const std::vector<std::vector<const Button*>> screens = {
        {&g_settingsButton, &g_saveGameButton, &g_loadGameButton, &g_resumeButton, &g_quitGameButton},
        {&g_button00, &g_button01},
        {&g_hammerTab, &g_backpackTab},
        // The row and bulk buttons are placed while the window draws (tests/items/loot_layout_test.cpp).
        {&g_leftScrollUp, &g_leftScrollDown, &g_rightScrollUp, &g_rightScrollDown},
    };
    for (const Screen& s : {Screen{1024, 768}, Screen{1920, 1080}}) {
        SetUpFor(s);
        for (const auto& buttons : screens) {
            for (size_t i = 0; i < buttons.size(); ++i) {
                const Button& a = *buttons[i];
                SCOPED_TRACE(::testing::Message() << "button " << i << " of " << buttons.size() << " at " << s.width);
                EXPECT_GE(a.x, 0.0f);
                EXPECT_LE(a.x + a.width, s.width);
                EXPECT_GE(a.y - a.height, 0.0f);
                EXPECT_LE(a.y, s.height);
                for (size_t j = i + 1; j < buttons.size(); ++j) EXPECT_FALSE(Overlap(a, *buttons[j])) << "and " << j;
            }
        }
    }
}

TEST_F(InterfaceButtons, MenuEntriesArePanelsWhoseDisabledOnesLookGreyed) {
    SetUpFor({1280, 800});
    const Button* enabled[] = {&g_resumeButton, &g_quitGameButton};
    const Button* disabled[] = {&g_settingsButton, &g_saveGameButton, &g_loadGameButton};
    for (const Button* b : enabled) {
        EXPECT_TRUE(b->enabled) << b->caption;
        EXPECT_NE(b->textColour, disabled[0]->textColour) << b->caption;
    }
    for (const Button* b : disabled) {
        EXPECT_FALSE(b->enabled) << b->caption;
        EXPECT_EQ(b->textColour, disabled[0]->textColour) << b->caption;
    }
    for (const Button* b : {&g_settingsButton, &g_resumeButton}) {
        EXPECT_GT(b->borderWidth, 0) << b->caption;
        EXPECT_EQ(b->fillColour.a, 1.0f) << b->caption << ": an opaque panel";
        EXPECT_EQ(nullptr, b->textures[0]);
    }
    // The pictures draw no panel: no border, a clear fill, and their captions only as tooltips.
    for (const Button* b : {&g_button00, &g_hammerTab, &g_storeAllButton, &g_leftScrollUp}) {
        EXPECT_EQ(b->borderWidth, 0) << b->caption;
        EXPECT_EQ(b->fillColour.a, 0.0f) << b->caption;
        EXPECT_TRUE(b->enabled) << b->caption;
    }
    for (const Button* b : {&g_button00, &g_resumeButton, &g_hammerTab}) {
        EXPECT_EQ(b->font, 1);
        EXPECT_FLOAT_EQ(b->pulse, 0.02f);
    }
}

TEST_F(InterfaceButtons, StateImagesComeFourAtATimeFromTheirSet) {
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
