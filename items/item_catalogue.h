// The item record and the fixed catalogue: the empty item that stands for a free slot, the eleven
// named items, the weapon part sets they point to and the colours of the quality classes.
// Inventories (items/inventory.h), start-up's chest contents, the loot window and the console
// copy items from here; nothing here changes after static initialisation.
#pragma once

#include <stdint.h>
#include <string>

// Kind 23 is money: AddItem counts it into g_money instead of a slot.
const int32_t kItemKindMoney = 23;

// KEPT: weapons point to their parts, and nothing reads them.
struct WeaponPart {
    std::string name;
    int32_t value;  // 0 in every part
    float stat;
};

// head, middle, handle
struct WeaponParts {
    WeaponPart head;
    WeaponPart middle;
    WeaponPart handle;
    int32_t extra;  // 0 in every set
};

// One item or one inventory slot; a plain value, copied whole (selection and name included).
// A value-initialised Item is the all-zero record that the console's \give starts from.
struct Item {
    uint8_t flagA = 0;      // KEPT: the catalogue's flag, never read
    bool selected = false;  // this slot is its inventory's selected row
    bool flagB = false;     // KEPT: never set, never read
    bool empty = false;     // a free slot
    int32_t kind = 0;       // kItemKindMoney, or a catalogue group
    int32_t extra = 0;      // KEPT: 0 everywhere, never read
    std::string name;       // identity: stacking and removal match it exactly
    uint32_t count = 0;     // quantity in the stack
    float statF = 0.0f;     // KEPT: the catalogue's number, never read
    int32_t statA = 0;      // KEPT: the catalogue's number, never read
    int32_t statB = 0;      // KEPT: the catalogue's number, never read
    uint8_t quality = 0;    // colour class 0..7 of the name in the loot window
    // KEPT: a weapon's parts, never read
    const WeaponParts* parts = nullptr;
};

// Indices into g_catalogueItems, in the order of the catalogue table.
enum CatalogueIndex {
    kItemWaterBottle,
    kItemCheeseSlice,
    kItemBread,
    kItemWoodenSword,
    kItemIronSword,
    kItemWoodenShortBow,
    kItemWoodenHuntingBow,
    kItemFromOlvenne,
    kItemFamilyHeirloom,
    kItemBeieein,
    kItemGold,
    kCatalogueItemCount
};

extern const Item g_emptyItem;
extern const Item g_catalogueItems[kCatalogueItemCount];

extern const WeaponParts g_woodenSwordParts;
extern const WeaponParts g_ironSwordParts;
extern const WeaponParts g_shortBowParts;
extern const WeaponParts g_huntingBowParts;

// The catalogue item with exactly this name, or null.
const Item* FindCatalogueItem(const char* name);

struct QualityColour {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

const int kQualityCount = 8;
extern const QualityColour g_qualityColours[kQualityCount];

// Packed ARGB (alpha 255) of a quality class; classes outside 0..7 get class 0's grey.
uint32_t QualityColourArgb(int quality);
