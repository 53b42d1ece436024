// WndProc called directly, as the message loop's dispatch would: the Escape chain's flag changes
// and mouse switches, the backslash key, the Shift key-up, WM_CHAR routing to the typed line, and
// what the procedure returns. Runs under Wine in the Windows build.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "common/settings.h"
#include "console/typed_line.h"
#include "input/key_presses.h"
#include "input/mouse_mode.h"
#include "modes/modes.h"
#include "modes/player.h"
#include "shell/window.h"
#include "world/interface_buttons.h"

namespace {

// Every SetMouseFree call in order: 'F' free, 'C' captured.
std::string g_mouseCalls;
void RecordMouse(bool free) { g_mouseCalls += free ? 'F' : 'C'; }

struct Modes {
    bool console, menu, loot;
    int view, tabs, phase;
    bool debug;
};

bool operator==(const Modes& a, const Modes& b) {
    return a.console == b.console && a.menu == b.menu && a.loot == b.loot && a.view == b.view &&
           a.tabs == b.tabs && a.phase == b.phase && a.debug == b.debug;
}

std::ostream& operator<<(std::ostream& out, const Modes& m) {
    return out << "{console " << m.console << ", menu " << m.menu << ", loot " << m.loot
               << ", view " << m.view << ", tabs " << m.tabs << ", phase " << m.phase
               << ", debug " << m.debug << "}";
}

void SetModes(const Modes& m) {
    g_consoleOpen = m.console;
    g_menuOpen = m.menu;
    g_lootOpen = m.loot;
    g_lootView = m.view;
    g_lootTabsShown = m.tabs;
    g_gamePhase = m.phase;
    g_debugMode = m.debug;
}

Modes CurrentModes() {
    return {g_consoleOpen, g_menuOpen, g_lootOpen, g_lootView, g_lootTabsShown, g_gamePhase, g_debugMode};
}

class WindowProcedure : public ::testing::Test {
protected:
    void SetUp() override {
        // A message-only window: DefWindowProc gets a real handle, nothing is shown.
        m_window = CreateWindowExA(0, "STATIC", "probe", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(m_window, nullptr);
        g_mouseCalls.clear();
        SetMouseModeHandler(RecordMouse);
        g_typedLine.Reset();
        g_shiftDown = false;
        ForgetKeyPresses();
        SetModes({false, false, false, 0, 1, 1, true});
    }
    void TearDown() override {
        SetMouseModeHandler(nullptr);
        g_consoleOpen = false;
        DestroyWindow(m_window);
    }
    LRESULT Send(UINT message, WPARAM wParam) { return WndProc(m_window, message, wParam, 0); }
    void KeyDown(WPARAM key) { Send(WM_KEYDOWN, key); }
    void Char(char c) { Send(WM_CHAR, static_cast<unsigned char>(c)); }

    HWND m_window = nullptr;
};

struct EscapeCase {
    const char* name;
    Modes before;
    Modes after;
    const char* mouse;
};

//                                    console menu  loot   view tabs phase debug
const EscapeCase kEscapeCases[] = {
    {"playing: opens the menu",
     {false, false, false, 0, 1, 1, true}, {false, true, false, 0, 1, 1, false}, "F"},
    {"menu in play: closes it, captures the mouse",
     {false, true, false, 0, 1, 1, false}, {false, false, false, 0, 1, 1, true}, "C"},
    {"menu in the title phase: closes it, the mouse stays free",
     {false, true, false, 0, 1, 0, false}, {false, false, false, 0, 1, 0, true}, ""},
    {"loot window from E: closes it, resets view and tabs",
     {false, false, true, 2, 1, 1, false}, {false, false, false, 0, 1, 1, true}, "C"},
    {"loot window in the chest view: closes it, shows the tabs again",
     {false, false, true, 3, 0, 1, false}, {false, false, false, 0, 1, 1, true}, "C"},
    {"loot window left open into the title phase (\\phase 0 typed over it): the mouse stays free",
     {false, false, true, 2, 1, 0, false}, {false, false, false, 0, 1, 0, true}, ""},
    {"console open over the menu: the key-down does nothing",
     {true, true, false, 0, 1, 1, false}, {true, true, false, 0, 1, 1, false}, ""},
    {"console open over the loot window: the key-down does nothing",
     {true, false, true, 3, 0, 1, false}, {true, false, true, 3, 0, 1, false}, ""},
};

TEST_F(WindowProcedure, EscapeChain) {
    for (const EscapeCase& c : kEscapeCases) {
        SCOPED_TRACE(c.name);
        SetModes(c.before);
        g_mouseCalls.clear();
        KeyDown(VK_ESCAPE);
        EXPECT_EQ(CurrentModes(), c.after);
        EXPECT_EQ(g_mouseCalls, c.mouse);
    }
}

// The hammer view left the hammer tab disabled and pulsing larger; closing the loot window makes both
// tabs choosable again with the pulse a click gives. An Escape that only closes the menu over it
// leaves them alone.
TEST_F(WindowProcedure, ClosingTheLootWindowMakesBothTabsChoosableAgain) {
    struct Case {
        const char* name;
        bool menu;
        bool reset;
    } cases[] = {
        {"the loot window closes", false, true},
        {"the menu over it closes instead", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_hammerTab.enabled = false;
        g_hammerTab.pulse = 0.1f;
        g_backpackTab.enabled = true;
        g_backpackTab.pulse = 0.05f;
        SetModes({false, c.menu, true, 1, 1, 1, false});
        KeyDown(VK_ESCAPE);
        EXPECT_EQ(g_hammerTab.enabled, c.reset);
        EXPECT_EQ(g_hammerTab.pulse, c.reset ? 0.02f : 0.1f);
        EXPECT_TRUE(g_backpackTab.enabled);
        EXPECT_EQ(g_backpackTab.pulse, c.reset ? 0.02f : 0.05f);
    }
}

TEST_F(WindowProcedure, HeldEscapeTogglesTheMenuAtTheRepeatRate) {
    for (int i = 0; i < 3; ++i) KeyDown(VK_ESCAPE);
    EXPECT_TRUE(g_menuOpen);
    EXPECT_FALSE(g_debugMode);
    EXPECT_EQ(g_mouseCalls, "FCF");
}

TEST_F(WindowProcedure, EscapeTypedIntoTheConsoleClosesOnlyTheLine) {
    SetModes({false, true, false, 0, 1, 1, false});
    KeyDown(VK_OEM_5);
    Char('\\');
    KeyDown(VK_ESCAPE);
    Char(27);
    EXPECT_FALSE(g_consoleOpen);
    EXPECT_TRUE(g_menuOpen);
    EXPECT_EQ(g_typedLine.text, "");
    EXPECT_EQ(g_mouseCalls, "F");   // the open menu keeps the mouse free
}

TEST_F(WindowProcedure, BackslashOpensTheConsoleAndBecomesItsFirstCharacter) {
    SetModes({false, false, true, 3, 0, 1, false});
    KeyDown(VK_OEM_5);
    EXPECT_TRUE(g_consoleOpen);
    EXPECT_EQ(g_mouseCalls, "F");
    EXPECT_EQ(CurrentModes(), (Modes{true, false, true, 3, 0, 1, false}));
    Char('\\');
    Char('m');
    EXPECT_EQ(g_typedLine.text, "\\m");
}

TEST_F(WindowProcedure, CharactersReachTheLineOnlyWhileTheConsoleIsOpen) {
    Char('x');
    EXPECT_EQ(g_typedLine.text, "");
    g_consoleOpen = true;
    Char('x');
    Char('y');
    EXPECT_EQ(g_typedLine.text, "xy");
}

// A key tapped between two frames counts as held in the next one, unless it was typed into the
// console line: the frame after Enter must not see the line's letters as E or F.
TEST_F(WindowProcedure, KeyDownsAreNotedForTheFrameOnlyOutsideTheConsoleLine) {
    KeyDown('E');
    EXPECT_TRUE(KeyPressedSinceLastFrame('E'));
    ForgetKeyPresses();
    KeyDown(VK_OEM_5);
    for (char c : std::string("GIVE FOOD")) KeyDown(static_cast<WPARAM>(c));
    KeyDown(VK_RETURN);
    Char(27);   // the line closes, as Enter does after its command
    EXPECT_FALSE(g_consoleOpen);
    EXPECT_FALSE(KeyPressedSinceLastFrame('E'));
    EXPECT_FALSE(KeyPressedSinceLastFrame('F'));
    KeyDown('F');
    EXPECT_TRUE(KeyPressedSinceLastFrame('F'));
}

// E and F do nothing while an overlay is open. Noted there, a tap would act in the first frame
// after Escape closed the overlay: E tapped in the menu would open the inventory, F in the chest
// view would open the chest again. A click is noted whatever is open: the overlays' buttons need it.
TEST_F(WindowProcedure, KeysTappedInAnOverlayDoNotActAfterItCloses) {
    struct Case {
        const char* name;
        Modes open;     // before the keys
        WPARAM key;
    } cases[] = {
        //                             console menu  loot   view tabs phase debug
        {"E in the menu", {false, true, false, 0, 1, 1, false}, 'E'},
        {"F in the menu", {false, true, false, 0, 1, 1, false}, 'F'},
        {"E in the inventory", {false, false, true, 2, 1, 1, false}, 'E'},
        {"F in the chest view", {false, false, true, 3, 0, 1, false}, 'F'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetModes(c.open);
        ForgetKeyPresses();
        KeyDown(c.key);
        Send(WM_LBUTTONDOWN, MK_LBUTTON);
        KeyDown(VK_ESCAPE);   // closes the overlay before the next frame
        ASSERT_FALSE(OverlayOpen());
        EXPECT_FALSE(KeyPressedSinceLastFrame(static_cast<int>(c.key)));
        EXPECT_TRUE(KeyPressedSinceLastFrame(VK_LBUTTON));
    }
    // Escape, E, Escape from play, as a player leaves the menu: the frame after sees no E.
    SetModes({false, false, false, 0, 1, 1, true});
    ForgetKeyPresses();
    KeyDown(VK_ESCAPE);
    KeyDown('E');
    KeyDown(VK_ESCAPE);
    EXPECT_EQ(CurrentModes(), (Modes{false, false, false, 0, 1, 1, true}));
    EXPECT_FALSE(KeyPressedSinceLastFrame('E'));
}

TEST_F(WindowProcedure, OtherKeyDownsGoToTheLinesKeyHandler) {
    g_consoleOpen = true;
    for (char c : std::string("abc")) Char(c);
    KeyDown(VK_LEFT);
    KeyDown(VK_LEFT);
    EXPECT_EQ(g_typedLine.cursor, 1);
    KeyDown(VK_SHIFT);
    EXPECT_TRUE(g_shiftDown);
    KeyDown(VK_DELETE);   // Shift+Delete clears the whole line
    EXPECT_EQ(g_typedLine.text, "");
}

TEST_F(WindowProcedure, OnlyTheShiftKeyUpClearsShift) {
    KeyDown(VK_SHIFT);
    Send(WM_KEYUP, 'A');
    EXPECT_TRUE(g_shiftDown);
    Send(WM_KEYUP, VK_SHIFT);
    EXPECT_FALSE(g_shiftDown);
}

TEST_F(WindowProcedure, ReturnsTheDefaultProceduresResultAlsoForHandledMessages) {
    EXPECT_EQ(Send(WM_GETTEXTLENGTH, 0), 5);   // "probe": the default procedure answered
    EXPECT_EQ(Send(WM_KEYDOWN, VK_ESCAPE), DefWindowProcA(m_window, WM_KEYDOWN, VK_ESCAPE, 0));
}

TEST_F(WindowProcedure, DestroyPostsQuitWithZeroAndReturnsZero) {
    EXPECT_EQ(Send(WM_DESTROY, 0), 0);
    MSG message = {};
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 0u);
}

}  // namespace
