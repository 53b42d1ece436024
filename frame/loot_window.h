// The loot window: the player's inventory as a scrolling list of rows in a left-hand panel and,
// when a container is open, the container's rows in a right-hand panel beside it with its footer
// and the bulk buttons. Immediate mode: one call per frame draws a panel and handles all of its
// mouse input in the same pass. The inventory screen (frame/inventory_screen.h) calls it in the
// backpack and chest views, between BeginScene and EndScene, after the frame read the pointer.
// Windows only; what the clicks do is in items/loot_panel.h.
#pragma once

#include "items/inventory.h"
#include "text2d/button.h"

// Draws `inventory` as a panel whose bottom-left corner is (x, y), rows rowHeight high, with the
// given scroll arrows and slider. As the left-hand panel with another inventory it also draws
// that one as the right-hand panel (marking it so) and then handles "Store All"; as a right-hand
// panel it draws the footer with "Loot All". other may be null: the player's inventory alone.
void DrawInventoryPanel(Inventory& inventory, float x, float y, float width, float height, float rowHeight,
                        Button& upArrow, Button& downArrow, Button& slider, Inventory* other);
