// The loot window's layout: one record of where its panels, scroll strips, arrows, sliders and
// buttons sit, and the places computed from it. The buttons' places at start-up, the panels the
// frame draws, the slider's travel and the click points of the scripted players
// (tools/harness/loot-points.sh, written by tools/lootpoints) all come from here. Screen pixels,
// x to the right, y down; every rectangle by its bottom-left corner, like the 2D drawing's.
#pragma once

// A panel's place: x its left edge, y its BOTTOM edge; rows rowHeight high run from its top edge
// (y - height) down.
struct PanelRect {
    float x, y, width, height, rowHeight;
};

// A widget's rectangle: x its left edge, y its bottom edge. A widget the window moves while it
// draws (the sliders, the row and bulk buttons) starts at y 0.
struct WidgetPlace {
    float x, y;
    int width, height;
};

struct LootLayout {
    int panelFromMiddle;      // the player's panel's left edge, left of the screen's middle
    float panelBottom;        // the player's panel's bottom edge
    float panelWidth, panelHeight, rowHeight;
    float containerGap;       // the container's panel starts this far right of the player's
    float containerShorter;   // and ends this much higher, its top level with the player's
    float stripWidth;         // the scroll strip at a panel's right edge, which no row reaches into
    int arrowHeight;          // the arrows fill the strip's width; the up arrow sits under the top
    int sliderHeight;         // the slider travels between the two arrows
    float storeFromPanel, abandonFromPanel;  // the player's row buttons, from the panel's left edge
    float lootFromPanel;                     // the container's row button, from its left edge
    int rowButtonSize;
    float rowButtonLift;      // a row's buttons sit this far above the row's bottom edge
    float lootAllFromPanel, storeAllFromPanel;  // the footer's bulk buttons, from the container's left edge
    int bulkButtonSize;
    float bulkButtonDrop;     // the bulk buttons' bottom edge, below the container's down arrow
};

extern const LootLayout kLootLayout;

// The player's panel on a screen this wide (measured from the integer middle), and the
// container's beside it.
PanelRect PlayerPanel(int screenWidth);
PanelRect RightPanelOf(const PanelRect& left);

// The widgets of one panel: the arrows at the top and bottom of its strip, and its slider.
WidgetPlace UpArrowPlace(const PanelRect& panel);
WidgetPlace DownArrowPlace(const PanelRect& panel);
WidgetPlace SliderPlace(const PanelRect& panel);

// The slider's bottom edge travels from just below the up arrow to just above the down arrow.
float SliderTravelTop(const PanelRect& panel);
float SliderTravelBottom(const PanelRect& panel);

// The row buttons ("Store" and "Abandon" on the player's panel, "Loot" on the container's) and
// the footer's "Loot All" and "Store All", given the player's panel.
WidgetPlace StorePlace(const PanelRect& player);
WidgetPlace AbandonPlace(const PanelRect& player);
WidgetPlace LootPlace(const PanelRect& player);
WidgetPlace LootAllPlace(const PanelRect& player);
WidgetPlace StoreAllPlace(const PanelRect& player);
