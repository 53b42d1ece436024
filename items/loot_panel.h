// The loot window's panels without their drawing: how many rows fit, scrolling by the arrows and
// the slider, which row the cursor is over, what a click on a row or on its buttons does, the
// footer's bulk buttons, and the texts a row and the footer show. Platform-free: the loot window
// (frame/loot_window.h) calls these in its one drawing pass, in the order it draws, and the native
// tests drive them with buttons of their own.
#pragma once

#include <stdint.h>

#include "items/inventory.h"
#include "items/loot_layout.h"
#include "text2d/button.h"

// visibleRows and maxScroll for this panel's height, when the layout is marked for recomputing.
void UpdatePanelLayout(Inventory& inventory, const PanelRect& panel);

// More slots than rows fit: the arrows and the slider scroll the rows.
bool PanelScrolls(const Inventory& inventory);

// The rows the panel shows, from slot `scroll` on: visibleRows while it scrolls, else every slot.
int RowsShown(const Inventory& inventory);

// One frame of the arrows and the slider. While the panel scrolls: both arrows enabled, a click
// on one moves scroll by a row, the held slider follows the cursor within its travel and sets
// scroll, a released slider sits where scroll puts it; scroll always ends within 0..maxScroll.
// Otherwise scroll is 0 and both arrows are disabled. Returns whether the slider is shown.
bool ScrollPanel(Inventory& inventory, const PanelRect& panel, Button& upArrow, Button& downArrow, Button& slider);

// Bottom edge of the panel's row (0 = top row).
float RowBottom(const PanelRect& panel, int row);

// The row (0 = top) under the point among the first `rows`, or -1. A row takes its top pixel
// line but not its bottom one; the scroll strip at its right edge hovers no row.
int RowAt(const PanelRect& panel, int rows, float cx, float cy);

// The buttons a panel places while it draws: each row's and the footer's.
struct LootButtons {
    Button& abandon;
    Button& store;
    Button& loot;
    Button& lootAll;
    Button& storeAll;
};

// The row under the cursor, in inventory slot `slot`: a click selects it (clearing the other
// inventory's selection first), then its buttons are placed on the row (kLootLayout) and act. On
// the player's side "Abandon" throws away one unit of the selected row and, beside a container,
// "Store" moves one unit across; on the container's side "Loot" moves one unit to the player.
// Because the click that hits a row button selects that row first, Abandon takes from its own row.
void RowInput(Inventory& inventory, Inventory* other, int slot, float rowBottom, LootButtons& buttons);

// The footer's "Loot All" and "Store All" sit below the container's down arrow (kLootLayout).
void PlaceBulkButtons(float downArrowY, LootButtons& buttons);

// "Loot All" clicked on a container that allows it: its stacks into the player's inventory.
// "Store All" clicked beside a container that accepts it: the player's stacks into it.
// Both move nothing when the target has no free slot. Return the number of stacks moved.
int LootAllInput(Inventory& container, Inventory& player, Button& lootAll);
int StoreAllInput(Inventory& player, Inventory& container, Button& storeAll);

// Texts formatted into g_textBuffer (text2d/text_buffer.h), cut at its 63 characters however long
// the name or title is.
const char* FormatItemName(const Item& item);
// "8x" for a stack of 8, "" for a single item, "unlimited" for 0 or a count past 2^31 - 1.
const char* FormatItemCount(uint32_t count);
// "Chest: 11/20": title, occupied slots, slot count.
const char* FormatFooter(const Inventory& container);

// The quality colour of the item's name (packed ARGB); a class outside 0..7 is drawn like the
// everyday items, class 1.
uint32_t ItemNameColour(const Item& item);
