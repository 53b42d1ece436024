// The scripted players' points file (tools/harness/loot-points.sh) against the loot window's
// layout record: every point and region it gives is computed here from the record for the
// 1280 x 800 screen the scripts play on, and the file must say exactly that. When the record
// changes, the test fails and leaves the file as it should now read beside itself, to copy over.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "items/loot_layout.h"

namespace {

// Only the width is needed: PlayerPanel takes nothing else, and the other places follow from the
// panel it returns.
const int kScriptScreenWidth = 1280;

// A place's y is its bottom edge, so the middle lies half a height above it. Halves are whole
// pixels: the left up arrow at (601, 222), 19 by 22, gives "610 211".
std::string Point(const WidgetPlace& p) {
    return std::to_string(static_cast<int>(p.x) + p.width / 2) + " " +
           std::to_string(static_cast<int>(p.y) - p.height / 2);
}

// Takes the top edge, unlike a place's y, so callers subtract the height first.
std::string Region(int width, int height, float x, float top) {
    return std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(static_cast<int>(x)) + "+" +
           std::to_string(static_cast<int>(top));
}

// The part of a panel's rows the cursor can hover: left of the scroll strip.
int RowsWidth(const PanelRect& p) { return static_cast<int>(p.width - kLootLayout.stripWidth) - 1; }
// A panel's y is its bottom edge as well: 700 - 500 for the player and 640 - 440 for the chest
// both give 200.
float Top(const PanelRect& p) { return p.y - p.height; }

// A row button placed on the panel's first row, where the window puts it while the row is hovered.
WidgetPlace OnFirstRow(WidgetPlace button, const PanelRect& panel) {
    // The record gives row buttons a y of 0, so the bottom edge is set here: the first row's
    // bottom, raised by the lift.
    button.y = Top(panel) + panel.rowHeight - kLootLayout.rowButtonLift;
    return button;
}

// The result is compared byte for byte, so the order of lines, the spacing and the trailing
// remarks all count.
std::string PointsFile() {
    const PanelRect left = PlayerPanel(kScriptScreenWidth), right = RightPanelOf(left);
    const WidgetPlace leftUp = UpArrowPlace(left), rightDown = DownArrowPlace(right);
    WidgetPlace lootAll = LootAllPlace(left), storeAll = StoreAllPlace(left);
    // The bulk buttons also come with y 0; both hang from the bottom of the chest's down arrow.
    lootAll.y = storeAll.y = rightDown.y + kLootLayout.bulkButtonDrop;
    WidgetPlace sliderAtTop = SliderPlace(left), sliderAtBottom = SliderPlace(left);
    // Travel values are bottom edges of the slider: 247 at the top puts its upper edge at 222,
    // where the up arrow ends.
    sliderAtTop.y = SliderTravelTop(left);
    sliderAtBottom.y = SliderTravelBottom(left);
    const int strip = static_cast<int>(kLootLayout.stripWidth);

    std::ostringstream f;
    f << "# The loot window's places on the 1280x800 screen the scripted players use, computed from its\n"
         "# layout record (items/loot_layout.h) by tests/items/loot_points_test.cpp, which fails when this\n"
         "# file and the record differ: change the record, not this file. Points are \"x y\" at a\n"
         "# widget's middle; regions are ImageMagick geometry, WxH+X+Y from the top-left corner.\n";
    f << "LOOT_LEFT_X=" << static_cast<int>(left.x) << "      # the player's panel's left edge\n";
    f << "LOOT_RIGHT_X=" << static_cast<int>(right.x) << "     # the chest's panel's left edge\n";
    // One value serves both panels because their tops are level.
    f << "LOOT_TOP=" << static_cast<int>(Top(left)) << "         # both panels' top edge\n";
    f << "LOOT_LEFT_BOTTOM=" << static_cast<int>(left.y) << " # their bottom edges\n";
    f << "LOOT_RIGHT_BOTTOM=" << static_cast<int>(right.y) << "\n";
    f << "LOOT_ROW_H=" << static_cast<int>(left.rowHeight) << "\n";
    f << "LOOT_LEFT_STRIP_X=" << static_cast<int>(leftUp.x) << " # the player's scroll strip\n";
    f << "LOOT_SLIDER_X=" << static_cast<int>(leftUp.x) + strip / 2 << "    # its middle\n";
    // Points hold a space, so the shell needs the quotes; regions have none and go without.
    f << "LOOT_LEFT_UP=\"" << Point(leftUp) << "\"\n";
    f << "LOOT_LEFT_DOWN=\"" << Point(DownArrowPlace(left)) << "\"\n";
    f << "LOOT_RIGHT_UP=\"" << Point(UpArrowPlace(right)) << "\"\n";
    f << "LOOT_RIGHT_DOWN=\"" << Point(rightDown) << "\"\n";
    f << "LOOT_LOOT_ALL=\"" << Point(lootAll) << "\"\n";
    f << "LOOT_STORE_ALL=\"" << Point(storeAll) << "\"\n";
    f << "# The row buttons on the first row; each further row is LOOT_ROW_H lower.\n";
    f << "LOOT_STORE_ROW0=\"" << Point(OnFirstRow(StorePlace(left), left)) << "\"\n";
    f << "LOOT_ABANDON_ROW0=\"" << Point(OnFirstRow(AbandonPlace(left), left)) << "\"\n";
    // Loot's x is worked out from the player's panel but falls inside the chest's (950, between
    // 660 and 1000), so its row is the chest's.
    f << "LOOT_LOOT_ROW0=\"" << Point(OnFirstRow(LootPlace(left), right)) << "\"\n";
    f << "LOOT_LEFT_ROWS=" << Region(RowsWidth(left), static_cast<int>(left.height), left.x, Top(left)) << "\n";
    f << "LOOT_LEFT_ROW0=" << Region(RowsWidth(left), static_cast<int>(left.rowHeight), left.x, Top(left)) << "\n";
    f << "LOOT_RIGHT_ROWS=" << Region(RowsWidth(right), static_cast<int>(right.height), right.x, Top(right)) << "\n";
    f << "LOOT_RIGHT_ROW0=" << Region(RowsWidth(right), static_cast<int>(right.rowHeight), right.x, Top(right)) << "\n";
    f << "LOOT_LEFT_STRIP=" << Region(strip, static_cast<int>(left.height), leftUp.x, Top(left)) << "\n";
    f << "LOOT_SLIDER_TOP=" << Region(strip, sliderAtTop.height, sliderAtTop.x, sliderAtTop.y - sliderAtTop.height)
      << "     # the player's slider at either end of its travel\n";
    f << "LOOT_SLIDER_BOTTOM="
      << Region(strip, sliderAtBottom.height, sliderAtBottom.x, sliderAtBottom.y - sliderAtBottom.height) << "\n";
    return f.str();
}

TEST(LootPoints, TheScriptsPointsFileSaysWhatTheLayoutRecordGives) {
    const std::string path = std::string(KESTRANE_SOURCE_DIR) + "/tools/harness/loot-points.sh";
    // Binary mode keeps line endings as they are, so a file with CRLF endings counts as different.
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "cannot read " << path;
    std::ostringstream committed;
    // An empty file sets the stream's fail bit but leaves an empty string, which still differs
    // from the expected text.
    committed << in.rdbuf();
    const std::string expected = PointsFile();
    if (committed.str() != expected) {
        // Written to the working directory, so the file in the source tree stays untouched until
        // someone copies this over it. The temporary stream closes at the end of the statement.
        std::ofstream("loot-points.sh", std::ios::binary) << expected;
        ADD_FAILURE() << path << " differs from the loot window's layout record; the file as it should read "
                      << "is loot-points.sh in this test's build folder:\n"
                      << expected;
    }
}

}  // namespace
