// The console interpreter: line splitting, number and bool reading, the command words and the
// \give and \remove argument handling against the player's inventory and money.
#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include "common/settings.h"
#include "console/console.h"
#include "console/console_numbers.h"
#include "items/inventory.h"
#include "modes/modes.h"
#include "modes/player.h"

namespace {

// Runs whole command lines through ExecuteCommand and compares the globals it leaves behind: the
// split words, the player's position and step, the phase, the money and the inventory. The fixture
// puts the game globals into a known state before each test. The number and bool readers take only
// text, so their tests call them directly without the fixture, and the command tables then expect
// the same reading of their arguments. Many tests are tables run in one loop, so state that one
// row could pass on to the next is put back inside the loop, by hand or by calling SetUp again.
class ConsoleTest : public ::testing::Test {
protected:
    // The give and remove tables also call this before each row, so it must restore everything
    // itself and not count on a newly built fixture.
    void SetUp() override {
        InitInventory(g_playerInventory, kPlayerInventorySlots, nullptr);
        g_money = 0;
        g_moveStep = 0.025f;
        g_thirdPerson = true;
        g_gamePhase = 1;
        g_phaseChanged = false;
        g_playerX = g_playerY = g_playerZ = 9.0f;
        g_debugMode = false;
        g_playerModel = 1;
    }

    // Puts stacks into the player's inventory in order.
    void Give(const char* name, uint32_t count) {
        Item item;
        item.name = name;
        // A failed ASSERT returns from this helper only. The calling row would go on without the
        // stack and report wrong counts as well.
        ASSERT_TRUE(AddItem(g_playerInventory, item, count));
    }
};

// Only the first two spaces split, and the rest goes into the second argument untouched: "\model a
// b c  d" gives "a" and "b c  d". Spaces are not merged, so in "\model  money 5" the second space
// ends an empty first argument and "money 5" becomes the second. The rows that have a word use
// \model because an unknown word would get its first argument overwritten by the reply.
TEST_F(ConsoleTest, SplitsAtTheFirstTwoSingleSpaces) {
    struct Case {
        const char* line;
        const char* word;
        const char* arg1;
        const char* arg2;
    } cases[] = {
        {"\\model", "\\model", "", ""},
        {"\\model null", "\\model", "null", ""},
        {"\\model a b", "\\model", "a", "b"},
        {"\\model a b c  d", "\\model", "a", "b c  d"},
        {"\\model  money 5", "\\model", "", "money 5"},
        {"\\model a ", "\\model", "a", ""},
        {"\\model ", "\\model", "", ""},
        {"\\model   ", "\\model", "", " "},
        {" \\model a", "", "\\model", "a"},
    };
    for (const Case& c : cases) {
        ExecuteCommand(c.line);
        EXPECT_EQ(g_commandWord, c.word) << c.line;
        if (*c.word == '\0') continue;  // an empty word is no command: arg1 holds the reply
        EXPECT_EQ(g_commandArg1, c.arg1) << c.line;
        EXPECT_EQ(g_commandArg2, c.arg2) << c.line;
    }
}

// The word must match exactly: the backslash belongs to it, case counts, and "\debug1" is not
// taken as \debug with an argument. A tab stays inside the word, so "\x\t5" is one unknown word
// and not \x with 5.
TEST_F(ConsoleTest, TabsAreNoSeparatorsAndUnknownWordsGetAReply) {
    struct Case {
        const char* line;
        const char* word;
    } cases[] = {
        {"\\x\t5", "\\x\t5"},
        {"\\Debug 1", "\\Debug"},
        {"\\DEBUG 1", "\\DEBUG"},
        {"debug 1", "debug"},
        {"\\debug1", "\\debug1"},
        {"", ""},
    };
    for (const Case& c : cases) {
        ExecuteCommand(c.line);
        EXPECT_EQ(g_commandWord, c.word);
        // The reply takes the place of the first argument and quotes the word as typed, so an
        // empty line gives "'' is not a valid command".
        EXPECT_EQ(g_commandArg1, std::string("'") + c.word + "' is not a valid command");
        // The rows are near misses of \debug and \x. Had one been accepted, debug mode would be on
        // or the position would no longer be the 9 from SetUp.
        EXPECT_FALSE(g_debugMode) << c.line;
        EXPECT_EQ(g_playerX, 9.0f) << c.line;
    }
}

// Reading stops at the first character that cannot continue the number, so "0x10" is 0 and "3.9"
// is 3. C leaves atoi undefined outside the range of int; here the result must clamp, so
// 2147483648 gives INT32_MAX. The long rows of nines overflow 64 bits too, so clamping only after
// reading into a 64-bit integer would not be enough.
TEST(ConsoleNumbersTest, ReadIntegerMatchesAtoiAndSaturates) {
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {
        {"", 0}, {"abc", 0}, {"42", 42}, {"  -7x", -7}, {"+12abc", 12}, {"\t\n 3", 3},
        {"0x10", 0}, {"3.9", 3}, {"- 5", 0}, {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN},
        {"2147483648", INT32_MAX}, {"-2147483649", INT32_MIN},
        {"99999999999999999999999999", INT32_MAX}, {"-99999999999999999999999999", INT32_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadInteger(c.text), c.value) << '"' << c.text << '"';
}

// Overflow has two routes to infinity: 1e39 fits a double but not a float, while -1e999 is already
// too large for a double. In the other direction 1e-60 is too small for a float and becomes 0.
TEST(ConsoleNumbersTest, ReadDecimalMatchesAtofAndOverflowsToInfinity) {
    struct Case {
        const char* text;
        float value;
    } cases[] = {
        {"", 0.0f}, {"abc", 0.0f}, {"2.5", 2.5f}, {"  -0.125m", -0.125f}, {"1e3", 1000.0f},
        {".5", 0.5f}, {"7,5", 7.0f}, {"1e-60", 0.0f}, {"1e39", INFINITY}, {"-1e999", -INFINITY},
        {"inf", INFINITY},
        // Above FLT_MAX but below the midpoint to infinity, a double still rounds to FLT_MAX.
        {"3.4028235e38", FLT_MAX}, {"-3.4028235677e38", -FLT_MAX},
        {"3.4028235678e38", INFINITY}, {"-3.4028235678e38", -INFINITY},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadDecimal(c.text), c.value) << '"' << c.text << '"';
    // NaN is unequal even to itself, so it cannot be a row in the table, which compares with ==.
    EXPECT_TRUE(isnan(ReadDecimal("nan")));
}

// The word must be the whole text: "truex" and "true " fail as words, have no leading digits
// either, and so are false. Anything else goes by its leading integer, which makes "2abc" true and
// "yes" false.
TEST(ConsoleParseBoolTest, TrueInAnyCaseOrANonzeroLeadingInteger) {
    struct Case {
        const char* text;
        bool value;
    } cases[] = {
        {"", false}, {"true", true}, {"TRUE", true}, {"tRuE", true}, {"1", true}, {"7", true},
        {"-3", true}, {" 5", true}, {"2abc", true}, {"0", false}, {"yes", false}, {"false", false},
        {"truex", false}, {"tru", false}, {"true ", false}, {"99999999999", true},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseBool(c.text), c.value) << '"' << c.text << '"';
}

// A missing argument is read as empty text and so as 0: "\x" alone moves the player to 0 and does
// not leave the position as it was.
TEST_F(ConsoleTest, NumberCommandsSetTheirVariable) {
    struct Case {
        const char* line;
        float* variable;
        float value;
    } cases[] = {
        {"\\move 2.5", &g_moveStep, 2.5f},
        {"\\move", &g_moveStep, 0.0f},
        {"\\x -3", &g_playerX, -3.0f},
        {"\\x", &g_playerX, 0.0f},
        {"\\y 120.5", &g_playerY, 120.5f},
        {"\\z 1e999", &g_playerZ, INFINITY},
        {"\\z  4", &g_playerZ, 0.0f},  // the number sits in the second argument
    };
    // Each variable starts at 9, a value no row expects, so a command that did nothing would fail
    // its row.
    for (const Case& c : cases) {
        *c.variable = 9.0f;
        ExecuteCommand(c.line);
        EXPECT_EQ(*c.variable, c.value) << c.line;
    }
}

// The value before is the opposite of the one expected, so the command has to act. "\Debug 1" is
// the exception: it is an unknown word, and the flag must stay false although the argument is
// true.
TEST_F(ConsoleTest, BoolCommandsUseParseBool) {
    struct Case {
        const char* line;
        bool* variable;
        bool before;
        bool after;
    } cases[] = {
        {"\\debug TRUE", &g_debugMode, false, true},
        {"\\debug 7", &g_debugMode, false, true},
        {"\\debug yes", &g_debugMode, true, false},
        {"\\debug", &g_debugMode, true, false},
        {"\\Debug 1", &g_debugMode, false, false},
        {"\\thirdperson 0", &g_thirdPerson, true, false},
        {"\\thirdperson true", &g_thirdPerson, false, true},
    };
    for (const Case& c : cases) {
        *c.variable = c.before;
        ExecuteCommand(c.line);
        EXPECT_EQ(*c.variable, c.after) << c.line;
    }
}

// \phase and \gamephase act alike and take any integer without a range check: -99999999999 is
// clamped to INT32_MIN and stored. For the model, "null" gives 0 and "chara" gives 1, while "Null"
// leaves the 1 that was there.
TEST_F(ConsoleTest, PhaseAndModelCommands) {
    struct Case {
        const char* line;
        int modelBefore;
        int phase;
        bool changed;
        int model;
    } cases[] = {
        {"\\phase 0", 1, 0, true, 1},
        {"\\gamephase 5", 1, 5, true, 1},
        {"\\phase", 1, 0, true, 1},
        {"\\phase -99999999999", 1, INT32_MIN, true, 1},
        {"\\Phase 0", 1, 1, false, 1},
        {"\\model null", 1, 1, false, 0},
        {"\\model chara", 0, 1, false, 1},
        {"\\model none", 0, 1, false, 0},
        {"\\model Null", 1, 1, false, 1},
    };
    for (const Case& c : cases) {
        g_gamePhase = 1;
        // Earlier rows leave this flag true, so without the reset the "\Phase 0" row, which must
        // not raise it, would fail.
        g_phaseChanged = false;
        g_playerModel = c.modelBefore;
        ExecuteCommand(c.line);
        EXPECT_EQ(g_gamePhase, c.phase) << c.line;
        EXPECT_EQ(g_phaseChanged, c.changed) << c.line;
        EXPECT_EQ(g_playerModel, c.model) << c.line;
    }
}

// The count is 1 only when it is missing. Text that is no number reads as 0, and a count of 0
// still takes up a slot. Items hold an unsigned count, so -1 turns into 0xFFFFFFFF, whereas money
// is signed and -10 lowers it. Only lower-case "money" means money; "Money" becomes an ordinary
// item.
TEST_F(ConsoleTest, GiveAddsANamedRecordOrMoney) {
    struct Case {
        const char* line;
        int32_t money;
        const char* slotName;  // what slot 0 holds afterwards, or null for a free slot
        uint32_t slotCount;
    } cases[] = {
        {"\\give money", 1, nullptr, 0},
        {"\\give money -10", -10, nullptr, 0},
        {"\\give money 99999999999", INT32_MAX, nullptr, 0},
        {"\\give  money 5", 0, nullptr, 0},  // empty name: refused
        {"\\give Money 5", 0, "Money", 5},
        {"\\give Bread", 0, "Bread", 1},
        {"\\give Bread 3", 0, "Bread", 3},
        {"\\give Bread 0", 0, "Bread", 0},
        {"\\give Bread x", 0, "Bread", 0},
        {"\\give Bread -1", 0, "Bread", 0xFFFFFFFFu},
        {"\\give Gold 5", 0, "Gold", 5},  // the catalogue is not consulted
        {"\\give Iron Sword", 0, "Iron", 0},  // "Sword" is read as the count
    };
    for (const Case& c : cases) {
        // Equal names stack, so without a new inventory the "\give Bread 3" row would find the
        // Bread of the row before and end at 4.
        SetUp();
        ExecuteCommand(c.line);
        EXPECT_EQ(g_money, c.money) << c.line;
        const Item& slot = g_playerInventory.slots[0];
        if (!c.slotName) {
            EXPECT_TRUE(slot.empty) << c.line;
            EXPECT_EQ(g_playerInventory.occupied, 0) << c.line;
            continue;
        }
        EXPECT_FALSE(slot.empty) << c.line;
        EXPECT_EQ(slot.name, c.slotName) << c.line;
        EXPECT_EQ(slot.count, c.slotCount) << c.line;
        EXPECT_EQ(slot.kind, 0) << c.line;
        EXPECT_EQ(slot.quality, 0) << c.line;
    }
}

// The third command finds the first stack again, 2 + 5 = 7, although Cheese was added in between.
// The occupied number counts stacks and not pieces, hence 2.
TEST_F(ConsoleTest, GiveStacksRepeatedNames) {
    ExecuteCommand("\\give Bread 2");
    ExecuteCommand("\\give Cheese");
    ExecuteCommand("\\give Bread 5");
    EXPECT_EQ(g_playerInventory.slots[0].count, 7u);
    EXPECT_EQ(g_playerInventory.occupied, 2);
}

// Without a count one piece goes, 5 to 4. A negative count takes the whole stack, 0 or unreadable
// text takes nothing, and a count above the stack takes what is there. The selection of a new
// inventory is slot 0, which holds Bread here.
TEST_F(ConsoleTest, RemoveByNameOrSelectionWithCount) {
    struct Case {
        const char* line;
        uint32_t bread;  // Bread's count afterwards (0: the stack is gone)
        uint32_t cheese;
    } cases[] = {
        {"\\remove Bread", 4, 3},
        {"\\remove Bread 2", 3, 3},
        {"\\remove Bread -1", 0, 3},
        {"\\remove Bread -7", 0, 3},
        {"\\remove Bread 0", 5, 3},
        {"\\remove Bread x", 5, 3},
        {"\\remove Cheese 99999999999", 5, 0},
        {"\\remove bread", 5, 3},
        {"\\remove  Bread", 5, 3},
        {"\\remove selection", 4, 3},
        {"\\remove selection 5", 0, 3},
        {"\\remove Selection", 5, 3},
        {"\\Remove Bread", 5, 3},
    };
    for (const Case& c : cases) {
        SetUp();
        Give("Bread", 5);
        Give("Cheese", 3);
        ExecuteCommand(c.line);
        uint32_t bread = 0, cheese = 0;
        // The stacks are looked up by name, so the check does not depend on which slot each one is
        // in after the removal.
        for (const Item& slot : g_playerInventory.slots) {
            if (slot.empty) continue;
            if (slot.name == "Bread") bread = slot.count;
            if (slot.name == "Cheese") cheese = slot.count;
        }
        EXPECT_EQ(bread, c.bread) << c.line;
        EXPECT_EQ(cheese, c.cheese) << c.line;
        // A count of 0 above could also mean a stack of no pieces that still holds its slot, as
        // "\give Bread 0" makes. This check tells them apart: a used-up stack must free its slot.
        EXPECT_EQ(g_playerInventory.occupied, (bread ? 1 : 0) + (cheese ? 1 : 0)) << c.line;
    }
}

// A slot is selected from the start even when it is free, so the command reaches an empty slot and
// must neither lower the occupied number below 0 nor drop a slot.
TEST_F(ConsoleTest, RemoveSelectionOnAFreshInventoryDoesNothing) {
    ExecuteCommand("\\remove selection");
    EXPECT_EQ(g_playerInventory.occupied, 0);
    EXPECT_EQ(g_playerInventory.slots.size(), (size_t)kPlayerInventorySlots);
}

// Money is kept in its own variable and not in a slot, so emptying the slots must not touch the
// 40.
TEST_F(ConsoleTest, ClearInventoryLeavesMoney) {
    ExecuteCommand("\\give money 40");
    ExecuteCommand("\\give Bread 2");
    ExecuteCommand("\\clearinv");
    EXPECT_EQ(g_money, 40);
    EXPECT_EQ(g_playerInventory.occupied, 0);
    EXPECT_TRUE(g_playerInventory.slots[0].empty);
}

}  // namespace
