// The loot window's layout record: the places it gives on a 1280 x 800 screen where the game has
// always shown them, and the ways its numbers depend on each other, which a changed record must
// keep: the arrows at both ends of each strip, the slider's travel exactly between them, the row
// buttons on the part of a row that the cursor hovers, the bulk buttons under the chest's rows.
#include <gtest/gtest.h>

#include "items/loot_layout.h"

namespace {

const PanelRect kLeft = PlayerPanel(1280);
const PanelRect kRight = RightPanelOf(kLeft);

TEST(LootLayout, PlacesOnA1280ScreenAreWhereTheGameShowsThem) {
    struct Case {
        const char* widget;
        WidgetPlace place;
        float x, y;
        int width, height;
    } cases[] = {
        {"left up arrow", UpArrowPlace(kLeft), 601, 222, 19, 22},
        {"left down arrow", DownArrowPlace(kLeft), 601, 700, 19, 22},
        {"left slider", SliderPlace(kLeft), 601, 0, 19, 25},
        {"right up arrow", UpArrowPlace(kRight), 981, 222, 19, 22},
        {"right down arrow", DownArrowPlace(kRight), 981, 640, 19, 22},
        {"Store", StorePlace(kLeft), 548, 0, 20, 20},
        {"Abandon", AbandonPlace(kLeft), 568, 0, 20, 20},
        {"Loot", LootPlace(kLeft), 950, 0, 20, 20},
        {"Loot All", LootAllPlace(kLeft), 668, 0, 30, 30},
        {"Store All", StoreAllPlace(kLeft), 703, 0, 30, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widget);
        EXPECT_EQ(c.x, c.place.x);
        EXPECT_EQ(c.y, c.place.y);
        EXPECT_EQ(c.width, c.place.width);
        EXPECT_EQ(c.height, c.place.height);
    }
    EXPECT_EQ(280.0f, kLeft.x);
    EXPECT_EQ(660.0f, kRight.x);
    EXPECT_EQ(440.0f, kRight.height);
    EXPECT_EQ(247.0f, SliderTravelTop(kLeft));
    EXPECT_EQ(678.0f, SliderTravelBottom(kLeft)) << "500 + 178";
    EXPECT_EQ(618.0f, SliderTravelBottom(kRight)) << "440 + 178";
    EXPECT_EQ(PlayerPanel(1281).x, kLeft.x) << "measured from the integer middle";
}

TEST(LootLayout, EachStripHasItsArrowsAtItsEndsAndTheSliderBetween) {
    for (const PanelRect& p : {kLeft, kRight}) {
        SCOPED_TRACE(p.x);
        const WidgetPlace up = UpArrowPlace(p), down = DownArrowPlace(p), slider = SliderPlace(p);
        EXPECT_EQ(p.x + p.width, up.x + up.width) << "the strip ends at the panel's right edge";
        EXPECT_EQ(up.x, down.x);
        EXPECT_EQ(up.x, slider.x);
        EXPECT_EQ(p.y - p.height, up.y - up.height) << "the up arrow under the panel's top";
        EXPECT_EQ(p.y, down.y) << "the down arrow on its bottom";
        EXPECT_EQ(up.y, SliderTravelTop(p) - slider.height) << "the slider's top end touches the up arrow";
        EXPECT_EQ(down.y - down.height, SliderTravelBottom(p)) << "its bottom end the down arrow";
        EXPECT_LT(SliderTravelTop(p), SliderTravelBottom(p));
    }
    EXPECT_EQ(kLeft.y - kLeft.height, kRight.y - kRight.height) << "both panels' tops are level";
    EXPECT_GT(kRight.x, kLeft.x + kLeft.width) << "the panels do not overlap";
}

// A row button takes a click only while its row is hovered, and a row is hovered left of the
// strip: a click at the button's middle must also be on its row.
TEST(LootLayout, RowButtonsLieOnTheHoveredPartOfTheirRow) {
    struct Case {
        const char* button;
        WidgetPlace place;
        PanelRect panel;
    } cases[] = {
        {"Store", StorePlace(kLeft), kLeft},
        {"Abandon", AbandonPlace(kLeft), kLeft},
        {"Loot", LootPlace(kLeft), kRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_GE(c.place.x, c.panel.x);
        EXPECT_LE(c.place.x + c.place.width, c.panel.x + c.panel.width - kLootLayout.stripWidth);
        // The button's middle, a row's bottom minus the lift and half the button, on that row.
        const float middleAboveRowBottom = kLootLayout.rowButtonLift + c.place.height / 2.0f;
        EXPECT_GT(middleAboveRowBottom, 0.0f);
        EXPECT_LE(middleAboveRowBottom, c.panel.rowHeight);
    }
    EXPECT_LE(StorePlace(kLeft).x + StorePlace(kLeft).width, AbandonPlace(kLeft).x) << "side by side";
}

TEST(LootLayout, BulkButtonsSitUnderTheChestsRowsSideBySide) {
    const float bottom = DownArrowPlace(kRight).y + kLootLayout.bulkButtonDrop;
    for (const WidgetPlace& b : {LootAllPlace(kLeft), StoreAllPlace(kLeft)}) {
        EXPECT_GT(bottom - b.height, kRight.y) << "below the last row";
        EXPECT_GE(b.x, kRight.x);
        EXPECT_LE(b.x + b.width, kRight.x + kRight.width);
    }
    EXPECT_LE(LootAllPlace(kLeft).x + LootAllPlace(kLeft).width, StoreAllPlace(kLeft).x);
}

}  // namespace
