// The loot window's logic as the player's clicks reach it: single and bulk transfers with full
// targets and the bulk flags, gold into money, row selection and Abandon's selection repair,
// scrolling by arrows and slider within their bounds, which row the cursor hovers, and the row
// and footer texts with their bounds. Panels and buttons sit where the loot window's layout puts
// them on a 1280 x 800 screen, the chest holds what a new game's does, and buttons are clicked
// through the pointer state, as the frame sees a click.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "input/pointer_state.h"
#include "items/loot_layout.h"
#include "items/loot_panel.h"
#include "items/loot_transfer.h"
#include "text2d/text_buffer.h"
#include "world/chest.h"

namespace {

// The panels of a 1280 x 800 screen: the player's at the left of the middle, the chest's beside it.
const PanelRect kLeftPanel = PlayerPanel(1280);
const PanelRect kRightPanel = RightPanelOf(kLeftPanel);

Button MakeButton(const WidgetPlace& p) {
    Button b;
    b.ButtonSetup(p.x, p.y, p.width, p.height, true, nullptr, "", 1, 0, 0, 0, 0);
    return b;
}

// The loot window's buttons where start-up puts them; the row and bulk buttons start at y 0
// until a panel places them.
struct LootWindowButtons {
    Button leftUp = MakeButton(UpArrowPlace(kLeftPanel)), leftDown = MakeButton(DownArrowPlace(kLeftPanel));
    Button leftSlider = MakeButton(SliderPlace(kLeftPanel));
    Button rightUp = MakeButton(UpArrowPlace(kRightPanel)), rightDown = MakeButton(DownArrowPlace(kRightPanel));
    Button rightSlider = MakeButton(SliderPlace(kRightPanel));
    Button store = MakeButton(StorePlace(kLeftPanel)), abandon = MakeButton(AbandonPlace(kLeftPanel));
    Button loot = MakeButton(LootPlace(kLeftPanel)), lootAll = MakeButton(LootAllPlace(kLeftPanel));
    Button storeAll = MakeButton(StoreAllPlace(kLeftPanel));
    LootButtons actions{abandon, store, loot, lootAll, storeAll};
};

void PointAt(float x, float y) {
    g_cursorPos.x = static_cast<LONG>(x);
    g_cursorPos.y = static_cast<LONG>(y);
}

// The frame in which the left button went up over (x, y).
void ReleaseAt(float x, float y) {
    PointAt(x, y);
    g_leftButtonDown = false;
    g_leftButtonReleased = true;
}

// A frame in which the left button is held at (x, y).
void HoldAt(float x, float y) {
    PointAt(x, y);
    g_leftButtonDown = true;
    g_leftButtonReleased = false;
}

void ReleaseNowhere() {
    g_leftButtonDown = false;
    g_leftButtonReleased = false;
}

float Middle(const Button& b) { return b.x + b.width / 2.0f; }
float MiddleY(const Button& b) { return b.y - b.height / 2.0f; }

void Click(const Button& b) { ReleaseAt(Middle(b), MiddleY(b)); }

Item Stack(const std::string& name, uint32_t count, int32_t kind = 0, uint8_t quality = 1) {
    Item item;
    item.name = name;
    item.count = count;
    item.kind = kind;
    item.quality = quality;
    return item;
}

Inventory MakeInventory(int slotCount, const std::vector<Item>& contents) {
    Inventory inventory;
    InitInventory(inventory, slotCount, &contents);
    return inventory;
}

// The chest's items as a new game has them (eleven stacks, both bulk transfers allowed), shown
// as the right-hand panel.
Inventory StartingChest() {
    WorldObject chest;
    FillChest(chest);
    Inventory container = *chest.Container;
    container.isRightPanel = true;
    return container;
}

// A player's inventory of 50 slots whose first `filled` hold one "Stone00", "Stone01", ...
Inventory PlayerWith(int filled) {
    std::vector<Item> contents;
    for (int i = 0; i < filled; ++i) {
        char name[16];
        snprintf(name, sizeof name, "Stone%02d", i);
        contents.push_back(Stack(name, 1));
    }
    return MakeInventory(kPlayerInventorySlots, contents);
}

// "name*count" of every non-empty slot in slot order, with the occupied count: enough to see
// whether anything moved.
std::string Contents(const Inventory& inventory) {
    std::string text = std::to_string(inventory.occupied) + ":";
    for (const Item& slot : inventory.slots) {
        if (!slot.empty) text += " " + slot.name + "*" + std::to_string(slot.count);
    }
    return text;
}

std::vector<int> SelectedSlots(const Inventory& inventory) {
    std::vector<int> selected;
    for (size_t i = 0; i < inventory.slots.size(); ++i) {
        if (inventory.slots[i].selected) selected.push_back(static_cast<int>(i));
    }
    return selected;
}

class LootWindow : public ::testing::Test {
protected:
    void SetUp() override {
        g_money = 0;
        PointAt(0, 0);
        ReleaseNowhere();
    }
    void TearDown() override { ReleaseNowhere(); }

    // A click on the per-row button of the panel's row `row` (the button placed on it first).
    void ClickRowButton(Inventory& inventory, Inventory* other, const PanelRect& panel, int row, Button& button) {
        float bottom = RowBottom(panel, row);
        button.y = bottom - 2.0f;
        ReleaseAt(Middle(button), MiddleY(button));
        RowInput(inventory, other, inventory.scroll + row, bottom, b.actions);
    }

    LootWindowButtons b;
};

// ---- single transfers ----

TEST_F(LootWindow, LootIntoAFullInventoryChangesNeitherSide) {
    Inventory chest = StartingChest();
    Inventory player = PlayerWith(50);
    const std::string chestBefore = Contents(chest), playerBefore = Contents(player);
    ClickRowButton(chest, &player, kRightPanel, 5, b.loot);   // "Bread"
    EXPECT_EQ(Contents(chest), chestBefore);
    EXPECT_EQ(Contents(player), playerBefore);
}

TEST_F(LootWindow, StoreIntoAFullContainerChangesNeitherSideUnlessTheNameStacks) {
    struct Case {
        const char* name;
        const char* rowItem;   // the player's row 0
        bool moves;
    } cases[] = {
        {"no stack of that name: nothing moves", "Stone00", false},
        {"a stack of that name takes it, full or not", "Bread", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Inventory chest = StartingChest();
        for (int i = 11; i < 20; ++i) AddItem(chest, Stack("Filler" + std::to_string(i), 1), 1);
        ASSERT_FALSE(HasFreeSlot(chest));
        Inventory player = MakeInventory(50, {Stack(c.rowItem, 3)});
        ClickRowButton(player, &chest, kLeftPanel, 0, b.store);
        EXPECT_EQ(player.slots[0].count, c.moves ? 2u : 3u);
        EXPECT_EQ(chest.slots[5].count, c.moves ? 16u : 15u);   // Bread
        EXPECT_EQ(chest.occupied, 20);
    }
}

TEST_F(LootWindow, LootOnTheGoldRowAddsOneToMoneyAndLeaves299) {
    Inventory chest = StartingChest();
    Inventory player = PlayerWith(0);
    ClickRowButton(chest, &player, kRightPanel, 10, b.loot);
    EXPECT_EQ(g_money, 1);
    EXPECT_EQ(chest.slots[10].count, 299u);
    EXPECT_STREQ(FormatItemCount(chest.slots[10].count), "299x");
    EXPECT_EQ(player.occupied, 0);   // money never takes a slot
}

// ---- bulk transfers ----

TEST_F(LootWindow, LootAllEmptiesTheStartingChestInOrderWithGoldIntoMoney) {
    Inventory chest = StartingChest();
    Inventory player = PlayerWith(0);
    PlaceBulkButtons(b.rightDown.y, b.actions);
    Click(b.lootAll);
    EXPECT_EQ(LootAllInput(chest, player, b.lootAll), 11);
    EXPECT_EQ(Contents(chest), "0:");
    EXPECT_EQ(Contents(player), "10: Family Heirloom*1 Beieein*1 From Olvenne*1 Water Bottle*8 Cheese Slice*15 "
                                "Bread*15 Wooden Sword*1 Iron Sword*1 Wooden Short Bow*1 Wooden Hunting Bow*1");
    EXPECT_EQ(g_money, 300);
    EXPECT_STREQ(FormatFooter(chest), "Chest: 0/20");
}

TEST_F(LootWindow, BulkTransferStopsAtTheFirstStackThatDoesNotFit) {
    // One free slot and a Bread stack: Water takes the free slot, Bread joins its stack, Cheese
    // finds no room and ends the transfer, so Gold after it stays too.
    Inventory player = PlayerWith(48);
    AddItem(player, Stack("Bread", 1), 1);
    Inventory chest = MakeInventory(20, {Stack("Water Bottle", 8), Stack("Bread", 15), Stack("Cheese Slice", 15),
                                         Stack("Gold", 300, kItemKindMoney)});
    chest.lootAllEnabled = true;
    PlaceBulkButtons(b.rightDown.y, b.actions);
    Click(b.lootAll);
    EXPECT_EQ(LootAllInput(chest, player, b.lootAll), 2);
    EXPECT_EQ(Contents(chest), "2: Cheese Slice*15 Gold*300");
    EXPECT_EQ(player.slots[48].count, 16u);
    EXPECT_EQ(player.slots[49].name, "Water Bottle");
    EXPECT_EQ(g_money, 0);
}

TEST_F(LootWindow, StoreAllWithNoFreeSlotDoesNothingEvenWhenStacksWouldJoin) {
    Inventory chest = StartingChest();
    for (int i = 11; i < 20; ++i) AddItem(chest, Stack("Filler" + std::to_string(i), 1), 1);
    Inventory player = MakeInventory(50, {Stack("Bread", 4), Stack("Water Bottle", 2)});
    const std::string chestBefore = Contents(chest), playerBefore = Contents(player);
    PlaceBulkButtons(b.rightDown.y, b.actions);
    Click(b.storeAll);
    EXPECT_EQ(StoreAllInput(player, chest, b.storeAll), 0);
    EXPECT_EQ(Contents(chest), chestBefore);
    EXPECT_EQ(Contents(player), playerBefore);
}

TEST_F(LootWindow, BulkButtonsActOnlyWhenClickedAndAllowedByTheContainer) {
    struct Case {
        const char* name;
        bool storeAllEnabled, lootAllEnabled;
        bool clickStoreAll, clickLootAll;
        int stored, looted;
    } cases[] = {
        {"Store All, allowed", true, true, true, false, 2, 0},
        {"Store All, not allowed", false, true, true, false, 0, 0},
        {"Loot All, allowed", true, true, false, true, 0, 11},
        {"Loot All, not allowed", true, false, false, true, 0, 0},
        {"no click", true, true, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Inventory chest = StartingChest();
        chest.storeAllEnabled = c.storeAllEnabled;
        chest.lootAllEnabled = c.lootAllEnabled;
        Inventory player = MakeInventory(50, {Stack("Rope", 1), Stack("Torch", 3)});
        PlaceBulkButtons(b.rightDown.y, b.actions);
        if (c.clickStoreAll) Click(b.storeAll);
        else if (c.clickLootAll) Click(b.lootAll);
        else ReleaseAt(10, 10);
        EXPECT_EQ(LootAllInput(chest, player, b.lootAll), c.looted);
        EXPECT_EQ(StoreAllInput(player, chest, b.storeAll), c.stored);
        EXPECT_EQ(chest.occupied, 11 - c.looted + c.stored);
    }
}

// ---- selection ----

TEST_F(LootWindow, ARowClickLeavesExactlyOneSelectedSlotAcrossBothInventories) {
    Inventory chest = StartingChest();
    Inventory player = MakeInventory(50, {Stack("Rope", 1), Stack("Torch", 3)});
    ReleaseAt(700, RowBottom(kRightPanel, 2) - 5.0f);
    RowInput(chest, &player, 2, RowBottom(kRightPanel, 2), b.actions);
    EXPECT_EQ(SelectedSlots(chest), std::vector<int>{2});
    EXPECT_TRUE(SelectedSlots(player).empty());
    EXPECT_EQ(Contents(chest), Contents(StartingChest()));   // a click on the row itself moves nothing

    // The player's inventory alone: the click selects, with no other inventory to clear.
    ReleaseAt(300, RowBottom(kLeftPanel, 1) - 5.0f);
    RowInput(player, nullptr, 1, RowBottom(kLeftPanel, 1), b.actions);
    EXPECT_EQ(SelectedSlots(player), std::vector<int>{1});
}

TEST_F(LootWindow, AbandonTakesFromItsOwnRowAndTheSelectionMovesToANeighbour) {
    Inventory player = MakeInventory(50, {Stack("Rope", 3), Stack("Torch", 1), Stack("Apple", 2)});
    ASSERT_EQ(SelectedSlots(player), std::vector<int>{0});
    struct Step {
        int row;
        const char* contents;
        int selected;
    } steps[] = {
        {1, "2: Rope*3 Apple*2", 1},   // Torch's single unit goes; Apple moves up and takes the selection
        {1, "2: Rope*3 Apple*1", 1},   // one of Apple's two
        {1, "1: Rope*3", 0},           // the last slot goes: the one before it is selected
        {0, "1: Rope*2", 0},
    };
    for (const Step& s : steps) {
        ClickRowButton(player, nullptr, kLeftPanel, s.row, b.abandon);
        EXPECT_EQ(Contents(player), s.contents);
        EXPECT_EQ(SelectedSlots(player), std::vector<int>{s.selected}) << s.contents;
    }
}

// ---- scrolling ----

TEST_F(LootWindow, RowsThatFitAreCountedOnceAndDecideWhetherThePanelScrolls) {
    struct Case {
        const char* name;
        int slots;
        PanelRect panel;
        int visible, maxScroll, shown;
        bool scrolls;
    } cases[] = {
        {"the player's 50 slots in 500 pixels", 50, kLeftPanel, 25, 25, 25, true},
        {"the chest's 20 slots in 440 pixels", 20, kRightPanel, 22, -2, 20, false},
        {"exactly as many slots as rows", 22, kRightPanel, 22, 0, 22, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Inventory inventory = MakeInventory(c.slots, {});
        UpdatePanelLayout(inventory, c.panel);
        EXPECT_EQ(inventory.visibleRows, c.visible);
        EXPECT_EQ(inventory.maxScroll, c.maxScroll);
        EXPECT_EQ(PanelScrolls(inventory), c.scrolls);
        EXPECT_EQ(RowsShown(inventory), c.shown);
        // Counted once: a later call with another height changes nothing.
        UpdatePanelLayout(inventory, PanelRect{0, 100, 100, 100, 20});
        EXPECT_EQ(inventory.visibleRows, c.visible);
    }
}

TEST_F(LootWindow, ArrowsScrollOneRowAndStopAtBothEnds) {
    Inventory player = PlayerWith(50);
    UpdatePanelLayout(player, kLeftPanel);
    for (int i = 0; i < 30; ++i) {
        Click(b.leftDown);
        ASSERT_TRUE(ScrollPanel(player, kLeftPanel, b.leftUp, b.leftDown, b.leftSlider));
        EXPECT_EQ(player.scroll, i < 25 ? i + 1 : 25);
    }
    EXPECT_FLOAT_EQ(b.leftSlider.y, 678.0f);   // the bottom of its travel: 500 + 178
    for (int i = 0; i < 30; ++i) {
        Click(b.leftUp);
        ScrollPanel(player, kLeftPanel, b.leftUp, b.leftDown, b.leftSlider);
    }
    EXPECT_EQ(player.scroll, 0);
    EXPECT_FLOAT_EQ(b.leftSlider.y, 247.0f);
    EXPECT_TRUE(b.leftUp.enabled && b.leftDown.enabled);
}

TEST_F(LootWindow, APanelThatFitsDoesNotScrollAndItsArrowsAreDisabled) {
    Inventory chest = StartingChest();
    chest.scroll = 5;   // left over from nowhere: forced back
    UpdatePanelLayout(chest, kRightPanel);
    Click(b.rightDown);
    EXPECT_FALSE(ScrollPanel(chest, kRightPanel, b.rightUp, b.rightDown, b.rightSlider));
    EXPECT_EQ(chest.scroll, 0);
    EXPECT_FALSE(b.rightUp.enabled);
    EXPECT_FALSE(b.rightDown.enabled);
}

TEST_F(LootWindow, TheDraggedSliderFollowsTheCursorWithinItsTravel) {
    Inventory player = PlayerWith(50);
    UpdatePanelLayout(player, kLeftPanel);
    ScrollPanel(player, kLeftPanel, b.leftUp, b.leftDown, b.leftSlider);   // places it at 247
    struct Step {
        float cursorY;
        float sliderY;
        int scroll;
    } steps[] = {
        {240, 247, 0},    // grabbed 7 above its bottom edge
        {460, 467, 12},   // (467 - 247) * 25 / 431 = 12.76
        {2000, 678, 25},  // held below the travel: stops at the bottom
        {-100, 247, 0},   // and at the top
        {300, 307, 3},
    };
    for (const Step& s : steps) {
        HoldAt(Middle(b.leftSlider), s.cursorY);
        ScrollPanel(player, kLeftPanel, b.leftUp, b.leftDown, b.leftSlider);
        EXPECT_EQ(b.leftSlider.y, s.sliderY) << s.cursorY;
        EXPECT_EQ(player.scroll, s.scroll) << s.cursorY;
    }
    // Let go: the slider snaps to where its row puts it.
    ReleaseAt(Middle(b.leftSlider), 300);
    ScrollPanel(player, kLeftPanel, b.leftUp, b.leftDown, b.leftSlider);
    EXPECT_TRUE(player.sliderReleased);
    EXPECT_FLOAT_EQ(b.leftSlider.y, 431.0f / 25.0f * 3.0f + 247.0f);
}

TEST_F(LootWindow, APressThatStartsOffTheSliderDoesNotDragIt) {
    Inventory player = PlayerWith(50);
    UpdatePanelLayout(player, kLeftPanel);
    ScrollPanel(player, kLeftPanel, b.leftUp, b.leftDown, b.leftSlider);
    HoldAt(400, 400);   // pressed over a row
    ScrollPanel(player, kLeftPanel, b.leftUp, b.leftDown, b.leftSlider);
    HoldAt(Middle(b.leftSlider), 600);   // then dragged across the slider's strip
    ScrollPanel(player, kLeftPanel, b.leftUp, b.leftDown, b.leftSlider);
    EXPECT_EQ(player.scroll, 0);
    EXPECT_EQ(b.leftSlider.y, 247.0f);
}

TEST_F(LootWindow, TheCursorHoversARowOnlyLeftOfTheScrollStrip) {
    struct Case {
        float cx, cy;
        int row;
    } cases[] = {
        {281, 200, 0},      // the top pixel line of the first row
        {281, 219.5f, 0},
        {281, 220, 1},      // a row's bottom line belongs to the next row
        {601, 250, 2},      // the last column left of the strip
        {602, 250, -1},     // the scroll strip
        {279, 250, -1},     // left of the panel
        {400, 699.5f, 24},  // the last row
        {400, 700, -1},     // below the rows
        {400, 199, -1},     // above them
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RowAt(kLeftPanel, 25, c.cx, c.cy), c.row) << c.cx << "," << c.cy;
    }
}

// ---- texts ----

TEST_F(LootWindow, CountsShowForStacksOnly) {
    struct Case {
        uint32_t count;
        const char* text;
    } cases[] = {
        {8, "8x"}, {2, "2x"}, {1, ""}, {0, "unlimited"}, {0x80000000u, "unlimited"}, {0xFFFFFFFFu, "unlimited"},
        {2147483647u, "2147483647x"},
    };
    for (const Case& c : cases) EXPECT_STREQ(FormatItemCount(c.count), c.text) << c.count;
}

TEST_F(LootWindow, LongNamesAndTitlesAreCutAtTheTextBuffer) {
    // The console names given items freely; a window title is a free string too.
    const std::string longName(200, 'N');
    const char* name = FormatItemName(Stack(longName + "tail", 1));
    EXPECT_EQ(strlen(name), kTextBufferSize - 1);
    EXPECT_EQ(std::string(name), longName.substr(0, kTextBufferSize - 1));

    Inventory chest = StartingChest();
    EXPECT_STREQ(FormatFooter(chest), "Chest: 11/20");
    chest.title = std::string(100, 'T');
    const char* footer = FormatFooter(chest);
    EXPECT_EQ(strlen(footer), kTextBufferSize - 1);
    EXPECT_EQ(std::string(footer), chest.title.substr(0, kTextBufferSize - 1));
}

TEST_F(LootWindow, NamesTakeTheirQualityColourAndUnknownClassesTheEverydayOne) {
    struct Case {
        uint8_t quality;
        uint32_t argb;
    } cases[] = {
        {0, 0xFF868686u}, {1, 0xFFDDDDDDu}, {6, 0xFFFF00C4u}, {7, 0xFF000FE6u},
        {8, 0xFFDDDDDDu}, {200, 0xFFDDDDDDu}, {255, 0xFFDDDDDDu},
    };
    for (const Case& c : cases) EXPECT_EQ(ItemNameColour(Stack("x", 1, 0, c.quality)), c.argb) << int(c.quality);
}

}  // namespace
