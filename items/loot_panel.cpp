// The loot window's panel logic (see loot_panel.h).
#include "items/loot_panel.h"

#include "input/pointer_state.h"
#include "items/loot_transfer.h"
#include "text2d/text_buffer.h"

static const int kCommonQuality = 1;

void UpdatePanelLayout(Inventory& inventory, const PanelRect& panel) {
    if (!inventory.layoutDirty) return;
    inventory.visibleRows = static_cast<int32_t>(panel.height / panel.rowHeight);
    inventory.maxScroll = static_cast<int32_t>(inventory.slots.size()) - inventory.visibleRows;
    inventory.layoutDirty = false;
}

bool PanelScrolls(const Inventory& inventory) {
    return inventory.visibleRows < static_cast<int32_t>(inventory.slots.size());
}

int RowsShown(const Inventory& inventory) {
    return PanelScrolls(inventory) ? inventory.visibleRows : static_cast<int>(inventory.slots.size());
}

static void ClampScroll(Inventory& inventory) {
    if (inventory.scroll > inventory.maxScroll) inventory.scroll = inventory.maxScroll;
    if (inventory.scroll < 0) inventory.scroll = 0;
}

// The held slider follows the cursor by the distance it was grabbed at, within its travel, and
// scroll follows the slider.
static void DragSlider(Inventory& inventory, const PanelRect& panel, Button& slider) {
    float cy = static_cast<float>(g_cursorPos.y);
    if (inventory.sliderReleased) {
        inventory.grabOffset = slider.y - cy;
        inventory.sliderReleased = false;
    }
    slider.y = inventory.grabOffset + cy;
    float highest = SliderTravelTop(panel), lowest = SliderTravelBottom(panel);
    if (slider.y < highest) slider.y = highest;
    if (slider.y > lowest) slider.y = lowest;
    inventory.scroll = static_cast<int32_t>((slider.y - highest) * static_cast<float>(inventory.maxScroll) / (lowest - highest));
    ClampScroll(inventory);
}

static void PlaceSlider(Inventory& inventory, const PanelRect& panel, Button& slider) {
    inventory.sliderReleased = true;
    ClampScroll(inventory);
    float highest = SliderTravelTop(panel);
    float span = SliderTravelBottom(panel) - highest;
    slider.y = span / static_cast<float>(inventory.maxScroll) * static_cast<float>(inventory.scroll) + highest;
}

bool ScrollPanel(Inventory& inventory, const PanelRect& panel, Button& upArrow, Button& downArrow, Button& slider) {
    bool scrolls = PanelScrolls(inventory);
    upArrow.enabled = scrolls;
    downArrow.enabled = scrolls;
    if (!scrolls) {
        inventory.scroll = 0;
        return false;
    }
    if (upArrow.Update(kClickUpdate)) inventory.scroll -= 1;
    if (downArrow.Update(kClickUpdate)) inventory.scroll += 1;
    if (slider.Update(kHoldUpdate)) DragSlider(inventory, panel, slider);
    else PlaceSlider(inventory, panel, slider);
    return true;
}

float RowBottom(const PanelRect& panel, int row) {
    return panel.y - panel.height + panel.rowHeight + static_cast<float>(row) * panel.rowHeight;
}

int RowAt(const PanelRect& panel, int rows, float cx, float cy) {
    if (cx < panel.x || cx > panel.x + panel.width - kLootLayout.stripWidth) return -1;
    for (int row = 0; row < rows; ++row) {
        float bottom = RowBottom(panel, row);
        if (bottom - panel.rowHeight <= cy && cy < bottom) return row;
    }
    return -1;
}

void RowInput(Inventory& inventory, Inventory* other, int slot, float rowBottom, LootButtons& buttons) {
    if (g_leftButtonReleased) SelectSlot(inventory, other, slot);
    float buttonY = rowBottom - kLootLayout.rowButtonLift;
    if (inventory.isRightPanel) {
        buttons.loot.y = buttonY;
        if (buttons.loot.Update(kClickUpdate) && other) TransferOne(inventory, *other, slot);
        return;
    }
    buttons.abandon.y = buttonY;
    if (buttons.abandon.Update(kClickUpdate)) RemoveItem(inventory, true, std::string(), 1);
    if (!other) return;
    buttons.store.y = buttonY;
    if (buttons.store.Update(kClickUpdate)) TransferOne(inventory, *other, slot);
}

void PlaceBulkButtons(float downArrowY, LootButtons& buttons) {
    buttons.lootAll.y = downArrowY + kLootLayout.bulkButtonDrop;
    buttons.storeAll.y = downArrowY + kLootLayout.bulkButtonDrop;
}

int LootAllInput(Inventory& container, Inventory& player, Button& lootAll) {
    if (!container.lootAllEnabled || !lootAll.Update(kClickUpdate)) return 0;
    return TransferAll(container, player);
}

int StoreAllInput(Inventory& player, Inventory& container, Button& storeAll) {
    if (!container.storeAllEnabled || !storeAll.Update(kClickUpdate)) return 0;
    return TransferAll(player, container);
}

const char* FormatItemName(const Item& item) { return FormatText("%s", item.name.c_str()); }

const char* FormatItemCount(uint32_t count) {
    int32_t signedCount = static_cast<int32_t>(count);
    if (signedCount > 1) return FormatText("%ix", static_cast<int>(signedCount));
    if (signedCount <= 0) return FormatText("unlimited");
    return FormatText("%s", "");
}

const char* FormatFooter(const Inventory& container) {
    return FormatText("%s: %i/%i", container.title.c_str(), static_cast<int>(container.occupied),
                      static_cast<int>(container.slots.size()));
}

uint32_t ItemNameColour(const Item& item) {
    int quality = item.quality < kQualityCount ? item.quality : kCommonQuality;
    return QualityColourArgb(quality);
}
