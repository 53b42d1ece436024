// World objects: the chest exists before start-up runs, placement puts the anchor point through
// the model's scale, rotation and translation (the chest's real placement lands where its caption
// and reach test expect it), and the container holds its start items in order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "world/world_object.h"

namespace {

TEST(WorldObject, TheChestExistsBeforeStartUpAndRestsClosed) {
    ASSERT_NE(nullptr, g_chest);
    EXPECT_EQ(Stopped, g_chest->Mode);
    EXPECT_EQ(nullptr, g_chest->Container);
    EXPECT_EQ(0.0f, g_chest->PositionX());
}

// Start-up's placement: scale 0.6, rotation -2.6 about y, then (-6, 71.3, -5); anchor offset
// (-3.2, 2.0, -1.5) in the model's own space.
TEST(WorldObject, PlacementPutsTheAnchorThroughTheWorldMatrix) {
    D3DXMATRIX scaling, rotation, translation;
    D3DXMatrixScaling(&scaling, 0.6f, 0.6f, 0.6f);
    D3DXMatrixRotationY(&rotation, -2.6f);
    D3DXMatrixTranslation(&translation, -6.0f, 71.3f, -5.0f);
    D3DXMATRIX world = scaling * rotation * translation;

    WorldObject chest;
    chest.PlaceAt(world, D3DXVECTOR3(-3.2f, 2.0f, -1.5f));

    // The offset by hand: scaled, turned by a about y (left-handed, so x' = x cos a + z sin a and
    // z' = z cos a - x sin a), moved.
    double c = std::cos(-2.6), s = std::sin(-2.6);
    double ox = -3.2 * 0.6, oy = 2.0 * 0.6, oz = -1.5 * 0.6;
    double x = ox * c + oz * s - 6.0, y = oy + 71.3, z = oz * c - ox * s - 5.0;
    EXPECT_NEAR(x, chest.PositionX(), 1e-4);
    EXPECT_NEAR(y, chest.PositionY(), 1e-4);
    EXPECT_NEAR(z, chest.PositionZ(), 1e-4);
    EXPECT_NEAR(-3.891, chest.PositionX(), 1e-3);
    EXPECT_NEAR(72.5, chest.PositionY(), 1e-3);
    EXPECT_NEAR(-5.219, chest.PositionZ(), 1e-3);

    EXPECT_EQ(0, std::memcmp(&world, &chest.World, sizeof world)) << "the model is drawn with the world matrix";
    EXPECT_EQ(D3DXVECTOR3(-3.2f, 2.0f, -1.5f), chest.AnchorOffset);
    // The anchor matrix keeps the world's orientation and scale: only the offset moves it.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) EXPECT_FLOAT_EQ(world.m[row][col], chest.Anchor.m[row][col]);
}

TEST(WorldObject, ContainerHoldsTheSourceItemsFirstThenFreeSlots) {
    std::vector<Item> source;
    for (int i = 0; i < 11; ++i) {
        Item item;
        item.name = "item" + std::to_string(i);
        item.count = static_cast<uint32_t>(i + 1);
        source.push_back(item);
    }
    WorldObject chest;
    chest.CreateContainer(20, "Chest", &source);
    ASSERT_NE(nullptr, chest.Container);
    ASSERT_EQ(20u, chest.Container->slots.size());
    EXPECT_EQ("Chest", chest.Container->title);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(source[i].name, chest.Container->slots[i].name);
        EXPECT_EQ(source[i].count, chest.Container->slots[i].count);
    }
    for (int i = 11; i < 20; ++i) EXPECT_TRUE(chest.Container->slots[i].empty) << "slot " << i;
    EXPECT_FALSE(chest.Container->open);

    // A second container replaces the first (the sanitizer build sees the first one freed).
    chest.CreateContainer(5, "Crate", nullptr);
    EXPECT_EQ(5u, chest.Container->slots.size());
    EXPECT_EQ("Crate", chest.Container->title);
}

}  // namespace
