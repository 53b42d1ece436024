// The chest's data as a new game has it: the object exists before start-up and rests closed, its
// placement puts its anchor where its caption and reach test expect it, every start item is in
// the catalogue, and its items fill its first slots in table order with their own counts.
#include <gtest/gtest.h>

#include <cstring>

#include "world/chest.h"

namespace {

TEST(Chest, ExistsBeforeStartUpAndRestsClosed) {
    ASSERT_NE(nullptr, g_chest);
    EXPECT_EQ(Stopped, g_chest->Mode);
    EXPECT_EQ(nullptr, g_chest->Container);
    EXPECT_EQ(0.0f, g_chest->PositionX());
}

// The anchor, offset in the model's own space, goes through the model's scale, turn and move:
// the chest stands near the player's start, about (-3.891, 72.5, -5.219).
TEST(Chest, PlacementPutsTheAnchorNearTheStart) {
    WorldObject chest;
    const D3DXMATRIX world = ChestPlacement();
    chest.PlaceAt(world, ChestAnchorOffset());
    EXPECT_NEAR(-3.891, chest.PositionX(), 1e-3);
    EXPECT_NEAR(72.5, chest.PositionY(), 1e-3);
    EXPECT_NEAR(-5.219, chest.PositionZ(), 1e-3);
    EXPECT_EQ(0, std::memcmp(&world, &chest.World, sizeof world)) << "the model is drawn with the placement";
    // The anchor keeps the placement's orientation and scale: only the offset moves it.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) EXPECT_FLOAT_EQ(world.m[row][col], chest.Anchor.m[row][col]);
}

// A start item whose name the catalogue does not know would silently go missing from the chest.
TEST(Chest, EveryStartItemIsInTheCatalogue) {
    for (int i = 0; i < kChestStartItemCount; ++i)
        EXPECT_NE(nullptr, FindCatalogueItem(kChestStartItems[i].name)) << kChestStartItems[i].name;
    EXPECT_EQ(static_cast<size_t>(kChestStartItemCount), ChestStartContents().size());
}

TEST(Chest, ItsItemsFillTheFirstSlotsInTableOrder) {
    WorldObject chest;
    FillChest(chest);
    ASSERT_NE(nullptr, chest.Container);
    const Inventory& inventory = *chest.Container;
    ASSERT_EQ(static_cast<size_t>(kChestSlots), inventory.slots.size());
    ASSERT_LT(kChestStartItemCount, static_cast<int>(kChestSlots)) << "free slots are left for storing";
    for (int i = 0; i < kChestStartItemCount; ++i) {
        const ChestStartItem& s = kChestStartItems[i];
        SCOPED_TRACE(s.name);
        EXPECT_FALSE(inventory.slots[i].empty);
        EXPECT_EQ(s.name, inventory.slots[i].name);
        EXPECT_EQ(s.count ? s.count : FindCatalogueItem(s.name)->count, inventory.slots[i].count);
    }
    for (size_t i = kChestStartItemCount; i < inventory.slots.size(); ++i) EXPECT_TRUE(inventory.slots[i].empty) << i;
    EXPECT_EQ(kChestStartItemCount, inventory.occupied);
    EXPECT_EQ(kChestName, inventory.title);
    EXPECT_TRUE(inventory.storeAllEnabled);
    EXPECT_TRUE(inventory.lootAllEnabled);
    EXPECT_FALSE(inventory.open);
}

}  // namespace
