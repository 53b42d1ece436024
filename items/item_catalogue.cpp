// The catalogue's data as tables, one row per item or part set, and its two look-ups.
#include "items/item_catalogue.h"

#include <string.h>

const WeaponParts g_woodenSwordParts = {
    {"Wooden Blade", 0, 15.0f}, {"Wooden Guard", 0, 4.0f}, {"Wooden Grip", 0, 28.0f}, 0};
const WeaponParts g_ironSwordParts = {{"Iron Blade", 0, 25.0f}, {"Iron Guard", 0, 5.0f}, {"Iron Grip", 0, 25.0f}, 0};
const WeaponParts g_shortBowParts = {
    {"Short Wooden Arms", 0, 15.0f}, {"Stiff String", 0, 4.0f}, {"Weak Wooden Handle", 0, 28.0f}, 0};
const WeaponParts g_huntingBowParts = {
    {"Long Wooden Arms", 0, 25.0f}, {"Good String", 0, 5.0f}, {"Reinforced Wooden Handle", 0, 25.0f}, 0};

// One row of the catalogue table; the flags not in the table (selected, flagB, empty, extra) are
// false or 0 for every named item.
static Item CatalogueRow(const char* name, uint8_t flagA, int32_t kind, uint32_t count, float statF, int32_t statA,
                         int32_t statB, uint8_t quality, const WeaponParts* parts) {
    Item item;
    item.flagA = flagA;
    item.kind = kind;
    item.name = name;
    item.count = count;
    item.statF = statF;
    item.statA = statA;
    item.statB = statB;
    item.quality = quality;
    item.parts = parts;
    return item;
}

static Item EmptyItem() {
    Item item;
    item.empty = true;
    return item;
}

const Item g_emptyItem = EmptyItem();

// Same order as CatalogueIndex.
// clang-format off
const Item g_catalogueItems[kCatalogueItemCount] = {
    //           name                  flagA kind count statF  statA statB  quality parts
    CatalogueRow("Water Bottle",       1,    1,   1,    5.0f,  0,    5,      1,     nullptr),
    CatalogueRow("Cheese Slice",       1,    2,   1,    5.0f,  0,    5,      1,     nullptr),
    CatalogueRow("Bread",              1,    2,   1,    15.0f, 0,    10,     1,     nullptr),
    CatalogueRow("Wooden Sword",       1,    4,   1,    15.0f, 0,    15,     0,     &g_woodenSwordParts),
    CatalogueRow("Iron Sword",         1,    4,   1,    25.0f, 50,   100,    1,     &g_ironSwordParts),
    CatalogueRow("Wooden Short Bow",   1,    6,   1,    15.0f, 0,    15,     0,     &g_shortBowParts),
    CatalogueRow("Wooden Hunting Bow", 1,    6,   1,    25.0f, 50,   100,    1,     &g_huntingBowParts),
    CatalogueRow("From Olvenne",       1,    3,   1,    1.0f,  0,    -1,     1,     nullptr),
    CatalogueRow("Family Heirloom",    0,    0,   1,    0.0f,  0,    -1,     6,     nullptr),
    CatalogueRow("Beieein",            0,    0,   1,    0.0f,  0,    100000, 7,     nullptr),
    CatalogueRow("Gold",               0,    kItemKindMoney, 1, 0.0f, 0, 1,  7,     nullptr),
};
// clang-format on

// One row per quality class, 0 first.
// clang-format off
const QualityColour g_qualityColours[kQualityCount] = {
    {134, 134, 134},
    {221, 221, 221},
    {0, 221, 17},
    {255, 255, 0},
    {255, 153, 0},
    {255, 0, 68},
    {255, 0, 196},
    {0, 15, 230},
};
// clang-format on

const Item* FindCatalogueItem(const char* name) {
    for (const Item& item : g_catalogueItems) {
        if (strcmp(item.name.c_str(), name) == 0) return &item;
    }
    return nullptr;
}

uint32_t QualityColourArgb(int quality) {
    if (quality < 0 || quality >= kQualityCount) quality = 0;
    const QualityColour& c = g_qualityColours[quality];
    return 0xFF000000u | (static_cast<uint32_t>(c.red) << 16) | (static_cast<uint32_t>(c.green) << 8) |
           static_cast<uint32_t>(c.blue);
}
