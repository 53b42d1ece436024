// What moves where in the loot window: one unit of a row into the other inventory ("Store" on the
// player's side, "Loot" on the container's), whole stacks in bulk ("Store All", "Loot All"), and
// the single selected row that a click leaves across both inventories. Platform-free: the loot
// window's panel logic (items/loot_panel.h) calls these, and the native tests drive them directly.
#pragma once

#include "items/inventory.h"

// The inventory still has a slot that holds nothing.
bool HasFreeSlot(const Inventory& inventory);

// One unit of from.slots[slot] into `to` (onto a stack of the same name or into a free slot;
// money into g_money). The unit leaves `from` only when `to` took it, so a full target changes
// neither side. False when nothing moved.
bool TransferOne(Inventory& from, Inventory& to, int slot);

// Whole stacks from the front of `from` into `to`, in slot order, until one does not fit or
// `from` has no more; money goes into g_money. Nothing at all moves when `to` has no free slot,
// even if the stacks could join ones of the same name. Returns the number of stacks moved.
int TransferAll(Inventory& from, Inventory& to);

// A click on a row: the slot becomes the one selected slot across both inventories.
void SelectSlot(Inventory& inventory, Inventory* other, int slot);
