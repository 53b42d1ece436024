// Feeds arbitrary key and character sequences through the typed line, and so every entered line
// through the console into the player's inventory, checking the invariants that the frame and the
// loot window rely on after every message.
//
// Input bytes: 0x00 k is a key-down of virtual key k (0x00 0x00 is the character 0 and
// 0x00 0xFF is Shift's key-up); any other byte is a character, typed after opening the line with
// the backslash key if it is closed. So a seed reads as text: "\give money 5\r".
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include "common/settings.h"
#include "console/console.h"
#include "console/typed_line.h"
#include "items/inventory.h"
#include "modes/modes.h"
#include "modes/player.h"

#define FUZZ_CHECK(cond) \
    do {                 \
        if (!(cond)) abort(); \
    } while (0)

static void ResetGame() {
    g_typedLine = TypedLine();
    g_consoleOpen = false;
    g_shiftDown = false;
    g_gamePhase = 1;
    g_menuOpen = false;
    g_lootOpen = false;
    g_debugMode = false;
    g_money = 0;
    InitInventory(g_playerInventory, kPlayerInventorySlots, nullptr);
}

static void CheckLineInvariants() {
    const TypedLine& line = g_typedLine;
    FUZZ_CHECK(line.cursor >= 0 && (size_t)line.cursor <= line.text.size());
    FUZZ_CHECK(line.historyCount >= 0 && (size_t)line.historyCount <= line.history.size());
    FUZZ_CHECK(line.historyIndex >= 0 && line.historyIndex <= line.historyCount);
}

// Fifty slots walked after every typed character cost most of the fuzzer's time, and only an
// entered line (which runs a command) or a key-down can touch the inventory: it is checked then.
static void CheckInventoryInvariants() {
    const Inventory& inventory = g_playerInventory;
    FUZZ_CHECK(inventory.slots.size() == (size_t)kPlayerInventorySlots);
    int occupied = 0, selected = 0;
    for (const Item& slot : inventory.slots) {
        if (!slot.empty) {
            occupied++;
            FUZZ_CHECK(!slot.name.empty());
            FUZZ_CHECK(slot.kind != kItemKindMoney);
        }
        if (slot.selected) selected++;
    }
    FUZZ_CHECK(occupied == inventory.occupied);
    FUZZ_CHECK(selected == 1);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetGame();
    for (size_t i = 0; i < size; ++i) {
        bool mayChangeItems = true;
        if (data[i] == 0x00 && i + 1 < size) {
            uint8_t key = data[++i];
            if (key == 0x00) g_typedLine.OnChar('\0');
            else if (key == 0xFF) g_shiftDown = false;
            else OnKeyDown(key);
        } else {
            if (!g_consoleOpen) g_consoleOpen = true;
            g_typedLine.OnChar((char)data[i]);
            mayChangeItems = data[i] == kCharEnter;
        }
        CheckLineInvariants();
        if (mayChangeItems) CheckInventoryInvariants();
    }
    CheckInventoryInvariants();
    return 0;
}
