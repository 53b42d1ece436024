// World objects: the reach test's boundaries, and the container holds its source items in order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "world/world_object.h"

namespace {

// Every comparison fails only on a strictly greater distance: 4.5 away along any axis is within
// reach, the next float beyond 4.5 is not, and a point within 4.5 on every axis can still be too far.
TEST(WorldObject, ExactlyTheRadiusAwayIsWithinReach) {
    // Coordinates small enough that every sum below is exact in float.
    const float o[3] = {2.0f, 1.0f, -3.0f};
    WorldObject object;
    D3DXMATRIX place;
    D3DXMatrixTranslation(&place, o[0], o[1], o[2]);
    object.PlaceAt(place, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    const float beyond = std::nextafter(4.5f, 5.0f);
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            SCOPED_TRACE(::testing::Message() << "axis " << axis << " sign " << sign);
            float at[3] = {o[0], o[1], o[2]};
            float past[3] = {o[0], o[1], o[2]};
            at[axis] += sign * 4.5f;
            past[axis] += sign * beyond;
            ASSERT_EQ(4.5f, std::fabs(o[axis] - at[axis]));
            ASSERT_GT(std::fabs(o[axis] - past[axis]), 4.5f);
            EXPECT_TRUE(object.IsWithinReach(4.5f, at[0], at[1], at[2]));
            EXPECT_FALSE(object.IsWithinReach(4.5f, past[0], past[1], past[2]));
        }
    }
    EXPECT_TRUE(object.IsWithinReach(4.5f, o[0] + 2.5f, o[1] + 2.5f, o[2] - 2.5f)) << "4.33 away";
    EXPECT_FALSE(object.IsWithinReach(4.5f, o[0] + 3.2f, o[1] - 3.2f, o[2])) << "4.53 away";
    EXPECT_FALSE(object.IsWithinReach(4.5f, o[0] + 3.0f, o[1] + 3.0f, o[2] + 3.0f)) << "5.20 away";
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
