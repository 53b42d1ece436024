// The console's edit line: editing keys and characters, history recall, closing with Enter or
// Escape and the mouse capture that follows, the hand-over of the line to the console, and the
// caret's blink.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/typed_line.h"
#include "input/mouse_mode.h"
#include "modes/modes.h"
#include "modes/player.h"

namespace {

// Arguments the mouse mode handler has received since the last SetUp, in call order: false means
// capture, and an empty list means the mouse mode was never touched.
std::vector<bool> g_mouseCalls;

void RecordMouseMode(bool free) { g_mouseCalls.push_back(free); }

// One message as the window procedure would route it.
struct Event {
    // Play sends a Key to OnKeyDown as a virtual key code and a Char straight to the typed line's
    // OnChar, where the code is narrowed to a byte.
    enum Type { Key, Char } type;
    int code;
};

Event Key(int key) { return {Event::Key, key}; }

class TypedLineTest : public ::testing::Test {
protected:
    // Also called by hand at the top of table loops, since the rows of one test share these
    // globals and would otherwise inherit text, history or a held Shift from the row before.
    void SetUp() override {
        // A fresh object drops the history too, which Reset() would keep.
        g_typedLine = TypedLine();
        g_consoleOpen = false;
        g_shiftDown = false;
        g_gamePhase = 1;
        g_menuOpen = false;
        g_lootOpen = false;
        // Differs from the 5 that the "move 5" test enters, so a command that never ran would
        // show.
        g_moveStep = 0.025f;
        g_mouseCalls.clear();
        SetMouseModeHandler(RecordMouseMode);
    }
    // The handler outlives the fixture, so it is taken out before other tests run.
    void TearDown() override { SetMouseModeHandler(nullptr); }

    // The backslash key: the window procedure opens the line, then its character arrives.
    void Open() {
        // The flag is set directly rather than through a key-down, so only the character reaches
        // the line and the backslash becomes the first byte of its text.
        g_consoleOpen = true;
        g_typedLine.OnChar('\\');
    }
    void Type(const std::string& text) {
        for (char ch : text) g_typedLine.OnChar(ch);
    }
    // Takes the line without its backslash, which Open types: Enter("A") leaves "\A" in the
    // history.
    void Enter(const std::string& line) {
        Open();
        Type(line);
        g_typedLine.OnChar(kCharEnter);
    }
    void Play(const std::vector<Event>& events) {
        for (const Event& e : events) {
            if (e.type == Event::Key) OnKeyDown(e.code);
            else g_typedLine.OnChar((char)e.code);
        }
    }
};

TEST_F(TypedLineTest, EnterHandsTheLineToTheConsoleAndCloses) {
    Enter("move 5");
    EXPECT_EQ(g_commandWord, "\\move");
    EXPECT_EQ(g_commandArg1, "5");
    EXPECT_EQ(g_moveStep, 5.0f);
    EXPECT_FALSE(g_consoleOpen);
    EXPECT_EQ(g_typedLine.text, "");
    EXPECT_EQ(g_typedLine.cursor, 0);
    ASSERT_EQ(g_typedLine.history, std::vector<std::string>{"\\move 5"});
    EXPECT_EQ(g_typedLine.historyCount, 1);
    // One past the newest entry, the position from which the first Up steps back to that entry.
    EXPECT_EQ(g_typedLine.historyIndex, 1);
}

TEST_F(TypedLineTest, EnterOnAnEmptyLineStillRecordsAndRunsIt) {
    // Opened without the backslash, so the text really is empty when Enter arrives.
    g_consoleOpen = true;
    // Only running the empty line can overwrite this word, which proves that the console was given
    // it.
    g_commandWord = "stale";
    g_typedLine.OnChar(kCharEnter);
    EXPECT_EQ(g_commandWord, "");
    EXPECT_EQ(g_typedLine.history, std::vector<std::string>{""});
    EXPECT_EQ(g_typedLine.historyCount, 1);
}

TEST_F(TypedLineTest, EditingKeysAndCharacters) {
    // Keys the line ignores. In the last row the caret goes from 3 to 2 by Left alone; a working
    // Home would have left it at 0.
    const int kHome = 36, kEnd = 35, kDown = 40;
    struct Case {
        const char* what;
        // The caret starts at 3, after the c. In the first row two Lefts bring it to 1, and X goes
        // in there, giving "aXbc" with the caret behind it at 2.
        std::vector<Event> events;  // after typing "abc"
        const char* text;
        int cursor;
    } cases[] = {
        {"insert at the caret", {Key(kVkLeft), Key(kVkLeft), {Event::Char, 'X'}}, "aXbc", 2},
        {"left stops at 0", {Key(kVkLeft), Key(kVkLeft), Key(kVkLeft), Key(kVkLeft)}, "abc", 0},
        {"right stops at the end", {Key(kVkLeft), Key(kVkRight), Key(kVkRight)}, "abc", 3},
        {"delete takes the byte at the caret", {Key(kVkLeft), Key(kVkLeft), Key(kVkDelete)}, "ac", 1},
        {"delete at the end does nothing", {Key(kVkDelete)}, "abc", 3},
        {"backspace takes the byte before", {Key(kVkLeft), {Event::Char, kCharBackspace}}, "ac", 1},
        {"backspace at 0 does nothing",
         {Key(kVkLeft), Key(kVkLeft), Key(kVkLeft), {Event::Char, kCharBackspace}}, "abc", 0},
        {"shift+delete clears from anywhere", {Key(kVkLeft), Key(kVkLeft), Key(kVkShift), Key(kVkDelete)}, "", 0},
        {"control and code-page bytes go in", {{Event::Char, '\t'}, {Event::Char, 1}, {Event::Char, (char)0xE9}}, "abc\t\x01\xE9", 6},
        {"down, home and end do nothing", {Key(kDown), Key(kHome), Key(kEnd), Key(kVkLeft), Key(kHome)}, "abc", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        g_consoleOpen = true;
        Type("abc");
        Play(c.events);
        EXPECT_EQ(g_typedLine.text, c.text);
        EXPECT_EQ(g_typedLine.cursor, c.cursor);
        EXPECT_TRUE(g_consoleOpen);
    }
}

TEST_F(TypedLineTest, KeysOnlyEditAnOpenLineButShiftIsAlwaysNoted) {
    g_consoleOpen = true;
    Type("abc");
    // Clearing the flag alone closes the line without Enter or Escape, so the text and caret stay
    // and any edit by the keys below would be seen.
    g_consoleOpen = false;
    Play({Key(kVkLeft), Key(kVkDelete), Key(kVkUp), Key(kVkShift)});
    EXPECT_EQ(g_typedLine.text, "abc");
    EXPECT_EQ(g_typedLine.cursor, 3);
    EXPECT_TRUE(g_shiftDown);
    // Shift stays noted until the window procedure sees its key-up, so Delete clears the line.
    g_consoleOpen = true;
    OnKeyDown(kVkDelete);
    EXPECT_EQ(g_typedLine.text, "");
}

TEST_F(TypedLineTest, UpRecallsFromNewestToOldestThenWraps) {
    Enter("A");
    Enter("B");
    Enter("C");
    Open();
    // Five Ups over three entries: the fourth steps past the oldest and starts again at the
    // newest.
    const char* expected[] = {"\\C", "\\B", "\\A", "\\C", "\\B"};
    for (const char* line : expected) {
        OnKeyDown(kVkUp);
        EXPECT_EQ(g_typedLine.text, line);
        EXPECT_EQ(g_typedLine.cursor, (int)strlen(line));
    }
}

// With nothing to recall the typed text survives, but the caret still jumps from 3 to 0.
TEST_F(TypedLineTest, UpWithNoHistoryOnlyMovesTheCaretHome) {
    g_consoleOpen = true;
    Type("abc");
    OnKeyDown(kVkUp);
    EXPECT_EQ(g_typedLine.text, "abc");
    EXPECT_EQ(g_typedLine.cursor, 0);
}

TEST_F(TypedLineTest, EscapeKeepsTheRecallPosition) {
    Enter("A");
    Enter("B");
    Enter("C");
    Open();
    OnKeyDown(kVkUp);
    OnKeyDown(kVkUp);  // B
    // Escape empties the text but leaves the recall position on B, so the next Up gives A; after
    // Enter it would start at the newest entry.
    g_typedLine.OnChar(kCharEscape);
    EXPECT_FALSE(g_consoleOpen);
    EXPECT_EQ(g_typedLine.text, "");
    Open();
    OnKeyDown(kVkUp);
    EXPECT_EQ(g_typedLine.text, "\\A");
}

TEST_F(TypedLineTest, EnterRestartsRecallAtTheNewestAndKeepsDuplicates) {
    Enter("A");
    Enter("B");
    Open();
    OnKeyDown(kVkUp);
    OnKeyDown(kVkUp);  // A, recalled and entered again
    g_typedLine.OnChar(kCharEnter);
    // The recalled line is appended again, not moved: the history is now A, B, A.
    ASSERT_EQ(g_typedLine.history.size(), 3u);
    Open();
    OnKeyDown(kVkUp);
    EXPECT_EQ(g_typedLine.text, "\\A");
    // B after A shows that the first Up landed on the new third entry; from the oldest A, Up would
    // have wrapped to the newest, another A.
    OnKeyDown(kVkUp);
    EXPECT_EQ(g_typedLine.text, "\\B");
}

TEST_F(TypedLineTest, ResetEmptiesTheLineAndForgetsRecallButKeepsHistory) {
    Enter("A");
    g_consoleOpen = true;
    Type("xyz");
    g_typedLine.Reset();
    EXPECT_EQ(g_typedLine.text, "");
    EXPECT_EQ(g_typedLine.cursor, 0);
    EXPECT_EQ(g_typedLine.history.size(), 1u);
    // Up leaves the line empty although the history still holds A. Entering B below makes both
    // reachable again, newest first.
    OnKeyDown(kVkUp);
    EXPECT_EQ(g_typedLine.text, "");
    Enter("B");
    Open();
    OnKeyDown(kVkUp);
    EXPECT_EQ(g_typedLine.text, "\\B");
    OnKeyDown(kVkUp);
    EXPECT_EQ(g_typedLine.text, "\\A");
}

// Enter runs its command before the phase is looked at, so "phase 0" typed in play captures
// nothing and "phase 1" typed at the title captures. Escape drops the line unrun, and the phase
// stays as it was.
TEST_F(TypedLineTest, ClosingCapturesTheMouseOnlyInPlayWithNothingElseOpen) {
    struct Case {
        const char* what;
        int phase;
        bool menu;
        bool loot;
        const char* line;  // typed after the backslash
        char close;
        std::vector<bool> calls;
    } cases[] = {
        {"enter in play", 1, false, false, "x 1", kCharEnter, {false}},
        {"escape in play", 1, false, false, "x 1", kCharEscape, {false}},
        {"title phase", 0, false, false, "x 1", kCharEnter, {}},
        {"unknown phase counts as play", 7, false, false, "", kCharEscape, {false}},
        {"menu open", 1, true, false, "x 1", kCharEnter, {}},
        {"loot window open", 1, false, true, "x 1", kCharEscape, {}},
        {"command leaves play first", 1, false, false, "phase 0", kCharEnter, {}},
        {"command enters play first", 0, false, false, "phase 1", kCharEnter, {false}},
        {"escape runs no command", 0, false, false, "phase 1", kCharEscape, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must come before the row's own values, because it puts the phase and both window flags
        // back to their defaults.
        SetUp();
        g_gamePhase = c.phase;
        g_menuOpen = c.menu;
        g_lootOpen = c.loot;
        Open();
        Type(c.line);
        g_typedLine.OnChar(c.close);
        EXPECT_EQ(g_mouseCalls, c.calls);
        EXPECT_FALSE(g_consoleOpen);
    }
}

TEST(ConsoleCaret, BlinksEvery50Frames) {
    TypedLine line;
    for (int frame = 1; frame <= 200; ++frame) {
        line.StepCaretBlink();
        // The caret starts hidden and flips on each 50th step: hidden through frame 49, shown from
        // 50 to 99, hidden again from 100.
        bool expected = (frame / 50) % 2 == 1;
        ASSERT_EQ(line.caretVisible, expected) << "frame " << frame;
    }
}

}  // namespace
