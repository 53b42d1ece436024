// Inventories: a fixed number of item slots plus the loot window's display state for them, and
// the four operations through which items enter and leave (add with stacking, remove, clear,
// clear selection). Money never takes a slot; it is the counter g_money.
// Used by start-up (the player's and the chest's inventory), the loot window and the console.
#pragma once

#include <stdint.h>
#include <string>
#include <vector>

#include "items/item_catalogue.h"

// RemoveItem's amount for "the whole stack, whatever its count".
const uint32_t kWholeStack = 0xFFFFFFFFu;

// Slot indices are walked with a signed 8-bit counter by the loot window's bulk transfers.
const int kMaxInventorySlots = 127;

struct Inventory {
    std::vector<Item> slots;       // fixed in number after InitInventory
    int32_t scroll = 0;            // first visible row (loot window)
    float grabOffset = 0.0f;       // cursor-to-slider distance while dragging (loot window)
    bool sliderReleased = false;   // the slider is not being dragged (loot window)
    bool layoutDirty = false;      // visibleRows must be recomputed at the next draw (loot window)
    int32_t visibleRows = 0;       // rows that fit in the panel (loot window)
    int32_t maxScroll = 0;         // slot count - visibleRows (loot window)
    bool isRightPanel = false;     // drawn as the loot window's container panel
    std::string title;             // footer name of a container panel: "Chest"; empty for the player
    int32_t occupied = 0;          // number of non-empty slots
    bool storeAllEnabled = false;  // the loot window's Store All may fill it
    bool lootAllEnabled = false;   // the loot window's Loot All may empty it
    bool open = false;             // the container is open in the loot window
};

// Player state, created empty before start-up and given its 50 slots by start-up; lives for the
// whole run. g_money is only ever changed by AddItem.
const int kPlayerInventorySlots = 50;
extern Inventory g_playerInventory;
extern int32_t g_money;

// Gives the inventory slotCount free slots and copies contents (if any) into the first of them;
// entries beyond slotCount are dropped. Selects slot 0 and marks the panel layout for recomputing.
void InitInventory(Inventory& inventory, int slotCount, const std::vector<Item>* contents);

// Adds amount of item (its own count is ignored): money into g_money, anything else onto the first
// slot that carries the same name or is free, whichever comes first. False, and nothing changed,
// for the empty item, an item without a name, or when no slot matches and none is free.
bool AddItem(Inventory& inventory, Item item, uint32_t amount);

// Takes amount off the first non-empty slot that is selected (bySelection) or carries name;
// the whole stack goes when amount is kWholeStack or not below the stack's count, and the
// selection then moves to a neighbour. Returns what was taken: a copy of the slot with count set
// to the amount removed, or the empty item when nothing was found.
Item RemoveItem(Inventory& inventory, bool bySelection, const std::string& name, uint32_t amount);

// Every slot becomes free; selection flags stay where they are.
void ClearInventory(Inventory& inventory);

void ClearSelection(Inventory& inventory);
