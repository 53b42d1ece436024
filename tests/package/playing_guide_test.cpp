// PLAYING.txt, the players' guide in the release zip, read against the game. Its console commands
// are exactly the words of the console's command table, and each one's example is a line the
// console accepts. Every key in its two controls tables (play, console line) is one the game
// reacts to: the table below holds, per key, a probe that presses it in the code that reads it and
// tells whether the game's state changed; and every key of that table is in the guide. The
// settings it shows with their values are the shipped settings.ini's. The keys read by the window
// procedure and the frame (Escape, backslash, E, Alt+F4) have their probes in the Windows build,
// under Wine; the native build checks the rest.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "frame/camera.h"
#include "frame/ground_reach.h"
#include "frame/modes/game_state.h"
#include "input/input_state.h"
#include "input/typed_line.h"
#include "tests/frame/play_state.h"
#include "world/world_object.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdlib>

#include "frame/render_frame.h"
#include "graphics/device.h"
#include "shell/startup.h"
#include "shell/state/settings.h"
#include "shell/window.h"
#include "world/release_graphics.h"
#endif

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A heading is a line of capitals and spaces at the left margin.
bool IsHeading(const std::string& line) {
    return line.size() > 3 && std::regex_match(line, std::regex("[A-Z][A-Z ]+"));
}

// The lines after `heading` up to the next heading.
std::vector<std::string> Section(const std::vector<std::string>& lines, const std::string& heading) {
    std::vector<std::string> section;
    bool inside = false;
    for (const std::string& line : lines) {
        if (IsHeading(line)) {
            if (inside) break;
            inside = line == heading;
        } else if (inside) {
            section.push_back(line);
        }
    }
    return section;
}

std::vector<std::string> Guide() {
    return Lines(ReadText(KESTRANE_SOURCE_DIR "/tools/package/PLAYING.txt"));
}

// An entry of a table: indented by two spaces, its first column ending at two or more spaces.
bool TableEntry(const std::string& line, std::string* column, std::string* rest) {
    std::smatch m;
    if (!std::regex_match(line, m, std::regex("  (\\S.*?)(?:  +(.*))?"))) return false;
    *column = m[1];
    *rest = m[2];
    return true;
}

// The keys of the CONTROLS section, each with the table it is in: "play", or "console line" for
// the entries after the line that introduces that table.
std::set<std::pair<std::string, std::string>> GuideKeys() {
    std::set<std::pair<std::string, std::string>> keys;
    std::string table = "play", column, rest;
    for (const std::string& line : Section(Guide(), "CONTROLS")) {
        if (line == "In the console line:") table = "console line";
        else if (TableEntry(line, &column, &rest)) keys.insert({table, column});
    }
    return keys;
}

// ---- console commands ---------------------------------------------------------------------------

struct GuideCommand {
    std::string word;
    std::vector<std::string> examples;
};

std::vector<GuideCommand> GuideCommands() {
    std::vector<GuideCommand> commands;
    std::smatch m;
    for (const std::string& line : Section(Guide(), "CONSOLE COMMANDS")) {
        if (std::regex_match(line, m, std::regex("  (\\\\\\S+).*"))) {
            commands.push_back({m[1], {}});
        } else if (std::regex_match(line, m, std::regex(" +Example: (.*)")) && !commands.empty()) {
            commands.back().examples.push_back(m[1]);
        }
    }
    return commands;
}

// The command words of the console's table, read from its source: the table is private to the
// interpreter, and this is the one list of what the game accepts.
std::set<std::string> ConsoleTableWords() {
    std::string source = ReadText(KESTRANE_SOURCE_DIR "/console/console.cpp");
    std::smatch table;
    std::set<std::string> words;
    if (!std::regex_search(source, table, std::regex("kCommands\\[\\] = \\{([^;]*)\\};"))) return words;
    std::string body = table[1];
    std::regex entry("\\{\"((?:[^\"\\\\]|\\\\.)*)\",");
    for (std::sregex_iterator it(body.begin(), body.end(), entry), end; it != end; ++it) {
        words.insert(std::regex_replace((*it)[1].str(), std::regex("\\\\\\\\"), "\\"));
    }
    return words;
}

bool ConsoleAccepts(const std::string& line) {
    ExecuteCommand(line);
    return g_commandArg1 != "'" + g_commandWord + "' is not a valid command";
}

TEST(PlayingGuide, ListsExactlyTheConsoleCommandsWithAnAcceptedExampleEach) {
    std::set<std::string> table = ConsoleTableWords();
    ASSERT_GE(table.size(), 10u) << "no command table read from console/console.cpp";
    std::vector<GuideCommand> guide = GuideCommands();
    std::set<std::string> listed;
    for (const GuideCommand& command : guide) listed.insert(command.word);
    EXPECT_EQ(table, listed) << "the guide's CONSOLE COMMANDS and the console's command table differ";

    ResetPlayState();
    // The acceptance check itself: a word no command has is refused.
    EXPECT_FALSE(ConsoleAccepts("\\teleport 1"));
    for (const GuideCommand& command : guide) {
        EXPECT_TRUE(ConsoleAccepts(command.word)) << command.word;
        ASSERT_EQ(1u, command.examples.size()) << command.word << ": one example each";
        const std::string& example = command.examples[0];
        EXPECT_EQ(0u, example.rfind(command.word + (example.size() > command.word.size() ? " " : ""), 0))
            << "the example of " << command.word << " is another command's: " << example;
        EXPECT_TRUE(ConsoleAccepts(example)) << example;
    }
}

// The chest stand-in is where the guide's own directions lead: "\z -3" then "\x -0.8".
TEST(PlayingGuide, TheWayToTheChestItGivesWorks) {
    ResetPlayState();
    EXPECT_TRUE(ConsoleAccepts("\\z -3"));
    EXPECT_TRUE(ConsoleAccepts("\\x -0.8"));
    EXPECT_FLOAT_EQ(-3.0f, g_playerZ);
    EXPECT_FLOAT_EQ(-0.8f, g_playerX);
    std::string text;
    for (const std::string& line : Guide()) text += line + "\n";
    EXPECT_NE(std::string::npos, text.find("\"\\z -3\" and then \"\\x -0.8\""));
}

// ---- keys ---------------------------------------------------------------------------------------

// What a probe found: the game reacted, it did not, or this build cannot press the key.
enum class Reaction { Reacts, None, NotInThisBuild };

Reaction Changed(bool changed) { return changed ? Reaction::Reacts : Reaction::None; }

// One walking frame with a DirectInput key held, from the start state; the player's position
// after it.
D3DXVECTOR3 WalkOneFrameHolding(int code) {
    ResetPlayState();
    HoldKey(code, true);
    ClampPolarAndOffset();
    WalkAndFollowGround();
    return D3DXVECTOR3(g_playerX, g_playerY, g_playerZ);
}

Reaction Walks(int code) {
    D3DXVECTOR3 start(0.0f, 300.0f, 0.0f), after = WalkOneFrameHolding(code);
    return Changed(after.x != start.x || after.z != start.z);
}

// Left Shift sets the next step's length: two frames with it held go further than without.
Reaction Runs() {
    auto twoFrames = [](bool shift) {
        ResetPlayState();
        HoldKey(kKeyW, true);
        HoldKey(kKeyLShift, shift);
        ClampPolarAndOffset();
        WalkAndFollowGround();
        WalkAndFollowGround();
        return Length2D(g_playerX, g_playerZ);
    };
    return Changed(twoFrames(true) > twoFrames(false));
}

Reaction MouseMoves() {
    ResetPlayState();
    g_mouseState.lX = 100;
    g_mouseState.lY = 40;
    float yaw = g_cameraYaw, polar = g_cameraPolar;
    MouseLookAndZoom();
    return Changed(g_cameraYaw != yaw && g_cameraPolar != polar);
}

Reaction WheelTurns() {
    ResetPlayState();
    g_mouseState.lZ = 120;
    float zoom = g_cameraZoom;
    MouseLookAndZoom();
    return Changed(g_cameraZoom != zoom);
}

// F beside a chest (the reach point 7 below the eye on it) opens its loot window.
Reaction FOpensTheChest() {
    ResetPlayState();
    WorldObject chest;
    WorldObject* saved = g_chest;
    g_chest = &chest;
    D3DXMATRIX place;
    D3DXMatrixTranslation(&place, 2.0f, 8.0f, -4.0f);
    chest.PlaceAt(place, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    chest.CreateContainer(20, "Chest", nullptr);
    g_playerX = 2.0f;
    g_playerY = 15.0f;
    g_playerZ = -4.0f;
    ChestInteraction(false);
    bool before = g_lootOpen;
    ChestInteraction(true);
    bool opened = !before && g_lootOpen;
    g_chest = saved;
    g_currentChest = nullptr;
    return Changed(opened);
}

// The console line as the window procedure feeds it: open, with `text` typed and the caret at
// its end.
void OpenLine(const std::string& text) {
    ResetPlayState();
    g_typedLine = TypedLine();
    g_consoleOpen = true;
    for (char c : text) g_typedLine.OnChar(c);
}

Reaction EnterRuns() {
    OpenLine("\\x 5");
    g_typedLine.OnChar(kCharEnter);
    return Changed(g_playerX == 5.0f && !g_consoleOpen);
}

Reaction EscapeClosesTheLine() {
    OpenLine("\\x 5");
    g_typedLine.OnChar(kCharEscape);
    return Changed(g_playerX == 0.0f && !g_consoleOpen);
}

Reaction CaretMoves(int key, int start, int expected) {
    OpenLine("abc");
    g_typedLine.cursor = start;
    OnKeyDown(key);
    return Changed(g_typedLine.cursor == expected);
}

Reaction UpRecalls() {
    OpenLine("\\debug 1");
    g_typedLine.OnChar(kCharEnter);
    g_consoleOpen = true;
    OnKeyDown(kVkUp);
    return Changed(g_typedLine.text == "\\debug 1");
}

Reaction BackspaceDeletes() {
    OpenLine("abc");
    g_typedLine.OnChar(kCharBackspace);
    return Changed(g_typedLine.text == "ab");
}

Reaction DeleteDeletes() {
    OpenLine("abc");
    g_typedLine.cursor = 0;
    OnKeyDown(kVkDelete);
    return Changed(g_typedLine.text == "bc");
}

#ifdef _WIN32
// A window whose procedure is the game's, for the keys that arrive as window messages.
HWND GameProcedureWindow() {
    static ATOM atom = 0;
    if (!atom) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = WndProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "KestraneGuideProbe";
        atom = RegisterClassA(&windowClass);
    }
    return CreateWindowExA(0, "KestraneGuideProbe", "probe", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
}

Reaction WindowKeyDown(WPARAM key, bool* flag) {
    ResetPlayState();
    HWND window = GameProcedureWindow();
    if (!window) return Reaction::NotInThisBuild;
    bool before = *flag;
    SendMessageA(window, WM_KEYDOWN, key, 1);
    bool after = *flag;
    DestroyWindow(window);
    // Its WM_DESTROY posted WM_QUIT; the rest goes where the message loop would send it (a window
    // with something to paint keeps its WM_PAINT waiting until it is dispatched).
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message != WM_QUIT) DispatchMessageA(&message);
    }
    return Changed(!before && after);
}

// Alt+F4 as the system delivers it: the window closes, and the game's procedure ends the message
// loop with exit code 0.
Reaction AltF4Quits() {
    HWND window = GameProcedureWindow();
    if (!window) return Reaction::NotInThisBuild;
    const LPARAM altHeld = 1 | (1 << 29);
    SendMessageA(window, WM_SYSKEYDOWN, VK_F4, altHeld);
    MSG message;
    bool quit = false;
    for (int i = 0; i < 100 && !quit; ++i) {
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) quit = message.wParam == 0;
            else DispatchMessageA(&message);
        }
        if (!quit) Sleep(10);
    }
    bool closed = !IsWindow(window);
    if (!closed) DestroyWindow(window);
    return Changed(quit && closed);
}

// E is read by the play frame from the window system's key state, so it takes the game's own
// window, device and assets, and one play frame with E down and one without. Afterwards the game
// is shut down as WinMain does it: a process that exits with the device and the sound engine
// still alive can crash in their threads after every test has passed.
Reaction EOpensTheInventory() {
    const char* display = getenv("DISPLAY");
    if (!display || !*display) return Reaction::NotInThisBuild;
    if (!SetCurrentDirectoryA(KESTRANE_SOURCE_DIR "/assets")) return Reaction::None;
    g_screenWidth = 640;
    g_screenHeight = 480;
    g_fullscreen = false;
    if (!CreateMainWindow(GetModuleHandleA(nullptr), SW_SHOWNORMAL)) return Reaction::None;
    auto frameWithE = [](bool held) {
        ResetPlayState();
        g_gamePhase = 1;
        g_phaseChanged = false;
        BYTE keys[256] = {};
        keys['E'] = held ? 0x80 : 0x00;
        SetKeyboardState(keys);
        RenderFrame();
        bool opened = g_lootOpen;
        keys['E'] = 0;
        SetKeyboardState(keys);
        return opened;
    };
    Reaction reaction = Reaction::None;
    if (InitDirect3D(g_hWnd)) {
        reaction = Changed(!frameWithE(false) && frameWithE(true));
        ReleaseGraphics();
    }
    DestroyWindow(g_hWnd);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message != WM_QUIT) DispatchMessageA(&message);
    }
    return reaction;
}
#endif

struct KeyProbe {
    const char* table;  // "play" or "console line", as in the guide
    const char* key;    // as the guide names it
    Reaction (*press)();
};

const KeyProbe kKeyProbes[] = {
    {"play", "W", [] { return Walks(kKeyW); }},
    {"play", "A", [] { return Walks(kKeyA); }},
    {"play", "S", [] { return Walks(kKeyS); }},
    {"play", "D", [] { return Walks(kKeyD); }},
    {"play", "Left Shift", Runs},
    {"play", "Mouse", MouseMoves},
    {"play", "Mouse wheel", WheelTurns},
    {"play", "F", FOpensTheChest},
#ifdef _WIN32
    {"play", "E", EOpensTheInventory},
    {"play", "Escape", [] { return WindowKeyDown(VK_ESCAPE, &g_menuOpen); }},
    {"play", "\\ (backslash)", [] { return WindowKeyDown(VK_OEM_5, &g_consoleOpen); }},
    {"play", "Alt+F4", AltF4Quits},
#else
    {"play", "E", [] { return Reaction::NotInThisBuild; }},
    {"play", "Escape", [] { return Reaction::NotInThisBuild; }},
    {"play", "\\ (backslash)", [] { return Reaction::NotInThisBuild; }},
    {"play", "Alt+F4", [] { return Reaction::NotInThisBuild; }},
#endif
    {"console line", "Enter", EnterRuns},
    {"console line", "Escape", EscapeClosesTheLine},
    {"console line", "Left", [] { return CaretMoves(kVkLeft, 2, 1); }},
    {"console line", "Right", [] { return CaretMoves(kVkRight, 1, 2); }},
    {"console line", "Up", UpRecalls},
    {"console line", "Backspace", BackspaceDeletes},
    {"console line", "Delete", DeleteDeletes},
};

TEST(PlayingGuide, EveryKeyItNamesIsOneTheGameReactsTo) {
    std::set<std::pair<std::string, std::string>> guide = GuideKeys();
    ASSERT_GE(guide.size(), 10u) << "no CONTROLS table read from PLAYING.txt";
    std::set<std::pair<std::string, std::string>> probed;
    int notHere = 0;
    for (const KeyProbe& probe : kKeyProbes) {
        probed.insert({probe.table, probe.key});
        std::printf("%-12s %-14s ", probe.table, probe.key);
        std::fflush(stdout);
        Reaction reaction = probe.press();
        std::printf("%s\n", reaction == Reaction::Reacts ? "reacts"
                             : reaction == Reaction::None ? "NO REACTION"
                                                          : "(pressed in the Windows build)");
        if (reaction == Reaction::NotInThisBuild) {
            ++notHere;
            continue;
        }
        EXPECT_EQ(Reaction::Reacts, reaction) << probe.table << ": " << probe.key << ": the game did not react";
    }
    for (const auto& key : guide) {
        EXPECT_TRUE(probed.count(key)) << "the guide names " << key.second << " (" << key.first
                                       << "), a key this test does not know the game to react to";
    }
    for (const auto& key : probed) {
        EXPECT_TRUE(guide.count(key)) << "the game reacts to " << key.second << " (" << key.first
                                      << "), which the guide does not name";
    }
    if (notHere > 0) std::printf("%d key(s) are pressed in the Windows build's run of this test\n", notHere);
}

// ---- settings -----------------------------------------------------------------------------------

TEST(PlayingGuide, ShowsEveryShippedSettingWithItsShippedValue) {
    std::map<std::string, std::string> shipped, shown;
    std::smatch m;
    bool inSettings = false;
    for (const std::string& line : Lines(ReadText(KESTRANE_SOURCE_DIR "/assets/settings.ini"))) {
        if (!line.empty() && line[0] == '[') inSettings = line == "[settings]";
        else if (inSettings && std::regex_match(line, m, std::regex("(\\w+)=(.*)"))) shipped[m[1]] = m[2];
    }
    for (const std::string& line : Section(Guide(), "SETTINGS")) {
        if (std::regex_match(line, m, std::regex("  (\\w+)=(\\S*)  .*"))) shown[m[1]] = m[2];
    }
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(shipped, shown);
}

}  // namespace
