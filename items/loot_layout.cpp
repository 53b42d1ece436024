// The loot window's layout record and the places computed from it (see loot_layout.h).
#include "items/loot_layout.h"

// Keeps the loot window's measurements in one constant record and turns them into rectangles by
// plain arithmetic. PlayerPanel starts from the screen width, RightPanelOf derives the container's
// panel from the result, and the widget places are offsets from a panel. The initialiser is
// positional, so its values must stay in the order of LootLayout's fields.
const LootLayout kLootLayout = {
    360,            // panelFromMiddle
    700.0f,         // panelBottom
    340.0f, 500.0f, 20.0f,  // panelWidth, panelHeight, rowHeight
    40.0f, 60.0f,   // containerGap, containerShorter
    19.0f,          // stripWidth
    22, 25,         // arrowHeight, sliderHeight
    268.0f, 288.0f, // storeFromPanel, abandonFromPanel
    290.0f,         // lootFromPanel
    20, 2.0f,       // rowButtonSize, rowButtonLift
    8.0f, 43.0f,    // lootAllFromPanel, storeAllFromPanel
    30, 52.0f,      // bulkButtonSize, bulkButtonDrop
};

static const LootLayout& L = kLootLayout;

PanelRect PlayerPanel(int screenWidth) {
    // Integer halves, truncated, as the other buttons are placed: on a 1281-pixel screen the middle is 640.
    float x = static_cast<float>(screenWidth / 2 - L.panelFromMiddle);
    return {x, L.panelBottom, L.panelWidth, L.panelHeight, L.rowHeight};
}

// Taking containerShorter off both the bottom and the height keeps the tops level: bottom 700 and
// height 500 become 640 and 440, and both tops are at 200.
PanelRect RightPanelOf(const PanelRect& left) {
    return {left.x + left.width + L.containerGap, left.y - L.containerShorter, left.width,
            left.height - L.containerShorter, left.rowHeight};
}

static float StripLeft(const PanelRect& panel) { return panel.x + panel.width - L.stripWidth; }
static float PanelTop(const PanelRect& panel) { return panel.y - panel.height; }

WidgetPlace UpArrowPlace(const PanelRect& panel) {
    return {StripLeft(panel), PanelTop(panel) + static_cast<float>(L.arrowHeight), static_cast<int>(L.stripWidth),
            L.arrowHeight};
}

WidgetPlace DownArrowPlace(const PanelRect& panel) {
    return {StripLeft(panel), panel.y, static_cast<int>(L.stripWidth), L.arrowHeight};
}

WidgetPlace SliderPlace(const PanelRect& panel) {
    return {StripLeft(panel), 0.0f, static_cast<int>(L.stripWidth), L.sliderHeight};
}

// One slider height below the up arrow's bottom edge, so the two do not overlap: 222 + 25 = 247
// for the player's panel.
float SliderTravelTop(const PanelRect& panel) {
    return UpArrowPlace(panel).y + static_cast<float>(L.sliderHeight);
}

// The down arrow's top edge: 700 - 22 = 678, which leaves 431 pixels of travel.
float SliderTravelBottom(const PanelRect& panel) {
    return DownArrowPlace(panel).y - static_cast<float>(L.arrowHeight);
}

static WidgetPlace RowButton(float x) { return {x, 0.0f, L.rowButtonSize, L.rowButtonSize}; }
static WidgetPlace BulkButton(float x) { return {x, 0.0f, L.bulkButtonSize, L.bulkButtonSize}; }

WidgetPlace StorePlace(const PanelRect& player) { return RowButton(player.x + L.storeFromPanel); }
WidgetPlace AbandonPlace(const PanelRect& player) { return RowButton(player.x + L.abandonFromPanel); }
// Derives the container's panel itself, so it must be given the player's; the container's own
// would put the button one panel too far right.
WidgetPlace LootPlace(const PanelRect& player) { return RowButton(RightPanelOf(player).x + L.lootFromPanel); }
WidgetPlace LootAllPlace(const PanelRect& player) { return BulkButton(RightPanelOf(player).x + L.lootAllFromPanel); }
WidgetPlace StoreAllPlace(const PanelRect& player) { return BulkButton(RightPanelOf(player).x + L.storeAllFromPanel); }
