// Inventory operations and the player's inventory and money.
#include "items/inventory.h"

#include <assert.h>

#include <algorithm>  // std::min

Inventory g_playerInventory;
int32_t g_money = 0;

// Money wraps in 32 bits: a console count of -10 arrives as 0xFFFFFFF6 and takes 10 away. The sum
// is made in unsigned arithmetic and mapped back without relying on signed overflow.
static int32_t WrapToInt32(uint32_t value) {
    if (value <= 0x7FFFFFFFu) return static_cast<int32_t>(value);
    return static_cast<int32_t>(value - 0x80000000u) - 0x7FFFFFFF - 1;
}

void InitInventory(Inventory& inventory, int slotCount, const std::vector<Item>* contents) {
    assert(slotCount >= 0 && slotCount <= kMaxInventorySlots && "slot count outside 0..127");
    inventory.occupied = 0;
    inventory.slots.assign(static_cast<size_t>(slotCount), g_emptyItem);
    if (contents) {
        size_t n = std::min(contents->size(), static_cast<size_t>(slotCount));
        for (size_t i = 0; i < n; ++i) {
            inventory.slots[i] = (*contents)[i];
            if (!inventory.slots[i].empty) inventory.occupied++;
        }
    }
    if (!inventory.slots.empty()) inventory.slots[0].selected = true;
    inventory.sliderReleased = true;
    inventory.layoutDirty = true;
    inventory.open = false;
}

bool AddItem(Inventory& inventory, Item item, uint32_t amount) {
    // A nameless item would "stack" onto the first free slot, whose name is empty too.
    if (item.empty || item.name.empty()) return false;
    item.count = amount;
    if (item.kind == kItemKindMoney) {
        g_money = WrapToInt32(static_cast<uint32_t>(g_money) + amount);
        return true;
    }
    for (Item& slot : inventory.slots) {
        if (slot.name == item.name) {
            slot.count += amount;
            return true;
        }
        if (slot.empty) {
            bool selected = slot.selected;
            slot = item;
            slot.selected = selected;
            inventory.occupied++;
            return true;
        }
    }
    return false;
}

static int FindSlot(const Inventory& inventory, bool bySelection, const std::string& name) {
    for (size_t i = 0; i < inventory.slots.size(); ++i) {
        const Item& slot = inventory.slots[i];
        if (slot.empty) continue;
        if (bySelection ? slot.selected : slot.name == name) return static_cast<int>(i);
    }
    return -1;
}

// After slot i was taken out: the item that moved into its place, else the one before it, else
// the first slot takes the selection.
static void RepairSelection(Inventory& inventory, int i) {
    std::vector<Item>& slots = inventory.slots;
    if (!slots[i].empty) slots[i].selected = true;
    else if (i > 0) slots[i - 1].selected = true;
    else slots[0].selected = true;
}

Item RemoveItem(Inventory& inventory, bool bySelection, const std::string& name, uint32_t amount) {
    int i = FindSlot(inventory, bySelection, name);
    if (i < 0) return g_emptyItem;
    Item& slot = inventory.slots[i];
    Item taken = slot;
    if (slot.count > amount && amount != kWholeStack) {
        slot.count -= amount;
        taken.count = amount;
        return taken;
    }
    bool wasSelected = slot.selected;
    inventory.occupied--;
    inventory.slots.erase(inventory.slots.begin() + i);
    inventory.slots.push_back(g_emptyItem);
    if (wasSelected) RepairSelection(inventory, i);
    return taken;
}

void ClearInventory(Inventory& inventory) {
    for (Item& slot : inventory.slots) {
        bool selected = slot.selected;
        slot = g_emptyItem;
        slot.selected = selected;
    }
    inventory.occupied = 0;
}

void ClearSelection(Inventory& inventory) {
    for (Item& slot : inventory.slots) slot.selected = false;
}
