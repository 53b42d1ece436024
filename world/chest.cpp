// The chest's tables and its making (see chest.h).
#include "world/chest.h"

#include "audio/sound_effects.h"

// Allocated at static initialisation so that start-up and the frame can always reach it.
WorldObject* g_chest = new WorldObject();

const ChestStartItem kChestStartItems[] = {
    {"Family Heirloom", 0}, {"Beieein", 0},      {"From Olvenne", 0},     {"Water Bottle", 8},
    {"Cheese Slice", 15},   {"Bread", 15},       {"Wooden Sword", 0},     {"Iron Sword", 0},
    {"Wooden Short Bow", 0}, {"Wooden Hunting Bow", 0}, {"Gold", 300},
};
// Taken from the array itself, so adding or removing a row needs no second edit.
const int kChestStartItemCount = static_cast<int>(sizeof kChestStartItems / sizeof kChestStartItems[0]);

const char* const kChestModelFile = "chest.x";
const char* const kChestName = "Chest";

D3DXMATRIX ChestPlacement() {
    D3DXMATRIX scaling, rotation, translation;
    D3DXMatrixScaling(&scaling, 0.6f, 0.6f, 0.6f);
    D3DXMatrixRotationY(&rotation, -2.6f);
    D3DXMatrixTranslation(&translation, -6.0f, 71.3f, -5.0f);
    // Row-vector order: scale, then turn, then move. The translation is therefore not scaled, and
    // the model's origin lands exactly on (-6, 71.3, -5).
    return scaling * rotation * translation;
}

// The placement scales this too: the height of 2.0 becomes 1.2, putting the anchor at y 72.5.
D3DXVECTOR3 ChestAnchorOffset() { return D3DXVECTOR3(-3.2f, 2.0f, -1.5f); }

std::vector<Item> ChestStartContents() {
    std::vector<Item> contents;
    for (const ChestStartItem& s : kChestStartItems) {
        const Item* item = FindCatalogueItem(s.name);
        // A skipped name leaves no gap; later items move up one place.
        if (!item) continue;
        contents.push_back(*item);
        // Changes the copy just added, not the catalogue's item: Water Bottle gets 8, Iron Sword
        // keeps its catalogue count.
        if (s.count) contents.back().count = s.count;
    }
    return contents;
}

void FillChest(WorldObject& chest) {
    const std::vector<Item> contents = ChestStartContents();
    chest.CreateContainer(kChestSlots, kChestName, &contents);
    // Both flags are written through Container, so CreateContainer has to run first.
    chest.Container->storeAllEnabled = true;
    chest.Container->lootAllEnabled = true;
}

void OpenChest(WorldObject& chest) {
    chest.Container->open = true;
    // AnimationTime is not reset, so a lid caught while closing reverses from where it is.
    chest.Mode = PlayForwardOnce;
    PlaySound(g_chestOpenSound);
}

void CloseChest(WorldObject& chest) {
    // Repeated calls stop here, so the sound and the closing motion start once per opening.
    if (!chest.Container || !chest.Container->open) return;
    chest.Container->open = false;
    chest.Mode = PlayBackwardOnce;
    PlaySound(g_chestOpenSound);  // the chest has one sound, for opening and closing
}

bool CreateChest(WorldObject& chest) {
    if (!chest.Create(kChestModelFile, ChestPlacement(), ChestAnchorOffset(), kChestSlots, kChestName, kChestObject,
                      nullptr))
        return false;
    FillChest(chest);
    return true;
}
