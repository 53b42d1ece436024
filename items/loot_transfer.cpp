// Transfers between two inventories (see loot_transfer.h).
#include "items/loot_transfer.h"

#include <stdint.h>

bool HasFreeSlot(const Inventory& inventory) {
    return static_cast<int32_t>(inventory.slots.size()) > inventory.occupied;
}

bool TransferOne(Inventory& from, Inventory& to, int slot) {
    if (slot < 0 || slot >= static_cast<int>(from.slots.size())) return false;
    Item item = from.slots[slot];
    if (item.empty || !AddItem(to, item, 1)) return false;
    RemoveItem(from, false, item.name, 1);
    return true;
}

int TransferAll(Inventory& from, Inventory& to) {
    if (!HasFreeSlot(to)) return 0;
    // Each removal moves the later stacks up, so slot 0 always holds the next one; a free slot 0
    // means nothing is left (AddItem refuses it). Inventories have at most 127 slots, which is
    // what the signed 8-bit count of passes allows.
    const int8_t passes = (int8_t)from.slots.size();
    int moved = 0;
    for (int8_t pass = 0; pass < passes; ++pass) {
        Item item = from.slots[0];
        if (!AddItem(to, item, item.count)) break;
        RemoveItem(from, false, item.name, kWholeStack);
        ++moved;
    }
    return moved;
}

void SelectSlot(Inventory& inventory, Inventory* other, int slot) {
    ClearSelection(inventory);
    if (other) ClearSelection(*other);
    if (slot >= 0 && slot < static_cast<int>(inventory.slots.size())) inventory.slots[slot].selected = true;
}
