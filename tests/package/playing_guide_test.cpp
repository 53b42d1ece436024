// PLAYING.txt, the players' guide in the release zip, read against the game. Its console commands
// are exactly the words of the console's command table, and every example it gives, typed into the
// console line of a game just started, does what the guide says: a table here holds, per example
// and the guide's words for it, a check of the game's state after it (position, coins, a row's
// count, the phase, the panel...), so that an example, or a claim, the table does not know fails.
// Every key in its two controls tables (play, console line) is one the game reacts to: the table
// below holds, per key, a probe that presses it in the code that reads it and tells whether the
// game's state changed; and every key of that table is in the guide. The settings it shows with
// their values are the shipped settings.ini's. The keys read by the window procedure and the
// frame (Escape, backslash, E, Alt+Enter, Alt+F4) have their probes in the Windows build, under
// Wine; the native build checks the rest.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/typed_line.h"
#include "frame/camera.h"
#include "frame/chest.h"
#include "frame/ground_height.h"
#include "input/input_state.h"
#include "items/inventory.h"
#include "items/item_catalogue.h"
#include "items/loot_panel.h"
#include "modes/player.h"
#include "tests/frame/play_state.h"
#include "world/chest.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdlib>

#include "common/settings.h"
#include "frame/render_frame.h"
#include "graphics/device.h"
#include "shell/message_loop.h"
#include "shell/window.h"
#include "tests/shell/started_game_win.h"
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

// An example as the guide gives it: "Example: COMMAND  what it does", the words of what it does
// going on over the more deeply indented lines below.
struct GuideExample {
    std::string command;
    std::string effect;   // the guide's words, joined into one line
};

struct GuideCommand {
    std::string word;
    std::vector<GuideExample> examples;
};

std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<GuideCommand> GuideCommands() {
    std::vector<GuideCommand> commands;
    std::smatch m;
    size_t exampleIndent = std::string::npos;   // of the example whose words may go on
    for (const std::string& line : Section(Guide(), "CONSOLE COMMANDS")) {
        size_t indent = line.find_first_not_of(' ');
        if (std::regex_match(line, m, std::regex("  (\\\\\\S+).*"))) {
            commands.push_back({m[1], {}});
            exampleIndent = std::string::npos;
        } else if (std::regex_match(line, m, std::regex("( +)Example: (.*?)(?:  +(.*))?")) && !commands.empty()) {
            commands.back().examples.push_back({m[2], m[3]});
            exampleIndent = m[1].length();
        } else if (exampleIndent != std::string::npos && indent != std::string::npos && indent > exampleIndent) {
            std::string& effect = commands.back().examples.back().effect;
            effect += (effect.empty() ? "" : " ") + Trimmed(line);
        } else {
            exampleIndent = std::string::npos;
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

// The shipped terrain, loaded once as the game loads it, at the game's scale.
ID3DXMesh* Terrain() {
    static ID3DXMesh* mesh = nullptr;
    if (!mesh) {
        D3DXLoadMeshFromXA(KESTRANE_SOURCE_DIR "/assets/Models/map.x", D3DXMESH_SYSTEMMEM, nullptr, nullptr,
                           nullptr, nullptr, nullptr, &mesh);
    }
    return mesh;
}

// The world logic of one play frame, in the frame's order.
void NextFrame() {
    MouseLookAndZoom();
    ClampPolarAndOffset();
    WalkAndFollowGround();
}

// The game as its first play frames leave it: the player fallen from 300 onto the ground at the
// start, the camera behind, nothing open, 50 empty slots and no coins, the panel on.
void StartGame() {
    ResetPlayState();
    g_mapMesh = Terrain();
    D3DXMatrixScaling(&g_mapWorldMatrix, 600.0f, 600.0f, 600.0f);
    g_gamePhase = kPlayPhase;
    g_phaseChanged = false;
    InitInventory(g_playerInventory, kPlayerInventorySlots, nullptr);
    g_money = 0;
    g_typedLine = TypedLine();
    NextFrame();
}

// A line typed as the player types it: the console key opens the line (its character is the
// line's first), Enter runs it through the console and closes the line.
void Type(const std::string& line) {
    OpenConsoleLine();
    for (char c : line) g_typedLine.OnChar(c);
    g_typedLine.OnChar(kCharEnter);
}

float GroundAt(float x, float z) {
    return GroundHeightBelow(D3DXVECTOR3(x, 1000.0f, z), D3DXVECTOR3(0.0f, -1.0f, 0.0f), g_mapMesh,
                             g_mapWorldMatrix);
}

// The eye stands where a walking frame puts it on the ground: 10 above it.
bool OnTheGround() { return std::fabs(g_playerY - (GroundAt(g_playerX, g_playerZ) + 10.0f)) < 1e-3f; }

// The count of the first row called `name`, or -1 when no row is.
long long RowCount(const std::string& name) {
    for (const Item& slot : g_playerInventory.slots) {
        if (!slot.empty && slot.name == name) return slot.count;
    }
    return -1;
}

std::string Where() {
    std::ostringstream text;
    text << "player at (" << g_playerX << ", " << g_playerY << ", " << g_playerZ << "), ground below at "
         << GroundAt(g_playerX, g_playerZ);
    return text.str();
}

std::string Purse() {
    std::ostringstream text;
    text << g_money << " coins, " << g_playerInventory.occupied << " rows:";
    for (const Item& slot : g_playerInventory.slots) {
        if (!slot.empty) text << " " << slot.name << " x" << slot.count;
    }
    return text.str();
}

::testing::AssertionResult Judge(bool holds, const std::string& found) {
    if (holds) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "found: " << found;
}

// A chest whose reach point is the player's own (the point 7 below the eye), so that F opens it
// whenever the game lets it; the chest is put back and the window closed afterwards.
bool FOpensAChestAtYourFeet() {
    WorldObject chest;
    WorldObject* saved = g_chest;
    g_chest = &chest;
    D3DXMATRIX place;
    D3DXMatrixTranslation(&place, g_playerX, g_playerY - kOrbitPointBelowEye, g_playerZ);
    chest.PlaceAt(place, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    chest.CreateContainer(20, "Chest", nullptr);
    ChestInteraction(true);
    bool opened = g_lootOpen;
    g_lootOpen = false;
    g_chest = saved;
    g_currentChest = nullptr;
    return opened;
}

::testing::AssertionResult StandsAt(float x, float z) {
    bool moved = g_playerX == x && g_playerZ == z;
    NextFrame();
    return Judge(moved && OnTheGround(), Where());
}

::testing::AssertionResult DropsOntoTheGround() {
    bool placed = g_playerY == 200.0f;
    NextFrame();
    return Judge(placed && OnTheGround(), Where());
}

::testing::AssertionResult StaysUnderTheGroundUntilY200() {
    for (int i = 0; i < 3; ++i) NextFrame();
    bool under = g_playerY == 50.0f && GroundAt(g_playerX, g_playerZ) > 50.0f;
    std::string found = Where();
    Type("\\y 200");
    NextFrame();
    return Judge(under && OnTheGround(), found + "; after \\y 200: " + Where());
}

// With W held, the frame after Enter takes the step set, the next one a walking step again.
::testing::AssertionResult OneLongStep() {
    HoldKey(kKeyW, true);
    auto stepLength = [] {
        float x = g_playerX, z = g_playerZ;
        NextFrame();
        return Length2D(g_playerX - x, g_playerZ - z);
    };
    float first = stepLength(), walking = stepLength();
    std::ostringstream found;
    found << "a step of " << first << ", then " << walking;
    return Judge(std::fabs(first / walking - 180.0f) < 5.0f && std::fabs(walking - 0.011f * 30.0f) < 1e-4f,
                 found.str());
}

::testing::AssertionResult LooksThroughYourEyes() {
    UpdateViewAndProjection();
    D3DXMATRIX camera;
    D3DXMatrixInverse(&camera, nullptr, &g_viewMatrix);
    D3DXVECTOR3 apart = D3DXVECTOR3(camera._41, camera._42, camera._43) - D3DXVECTOR3(g_playerX, g_playerY, g_playerZ);
    float off = D3DXVec3Length(&apart);
    std::ostringstream found;
    found << "the camera " << off << " from the eye";
    return Judge(!g_thirdPerson && off < 1e-3f, found.str());
}

// Hidden, still hidden after a walking frame, and back after each overlay closes.
::testing::AssertionResult PanelHiddenUntilAnOverlayCloses() {
    bool hidden = !g_debugMode;
    NextFrame();
    hidden = hidden && !g_debugMode;
    OpenMenu();
    CloseMenu(MenuCloser::kEscape);
    bool afterMenu = g_debugMode;
    Type("\\debug 0");
    OpenInventory();
    Button hammerTab, backpackTab;
    CloseLootWindow(hammerTab, backpackTab);
    bool afterInventory = g_debugMode;
    return Judge(hidden && afterMenu && afterInventory,
                 std::string("hidden ") + (hidden ? "yes" : "no") + ", back after the menu " +
                     (afterMenu ? "yes" : "no") + ", after the inventory " + (afterInventory ? "yes" : "no"));
}

::testing::AssertionResult FigureAndChestGone() {
    bool gone = g_playerModel == 0 && !FOpensAChestAtYourFeet();
    Type("\\model chara");   // the same chest opens with the figure back: the probe can tell
    bool back = FOpensAChestAtYourFeet();
    return Judge(gone && back, std::string("figure ") + (g_playerModel ? "shown" : "hidden") +
                                   ", the chest opens with it shown: " + (back ? "yes" : "no"));
}

::testing::AssertionResult Money(int32_t coins) { return Judge(g_money == coins, Purse()); }

::testing::AssertionResult OneRow(const std::string& name, long long count) {
    return Judge(g_playerInventory.occupied == 1 && RowCount(name) == count, Purse());
}

::testing::AssertionResult NoRowsAndCoins(int32_t coins) {
    bool empty = g_playerInventory.occupied == 0;
    for (const Item& slot : g_playerInventory.slots) empty = empty && slot.empty;
    return Judge(empty && g_money == coins, Purse());
}

::testing::AssertionResult Phase(int phase) {
    return Judge(g_gamePhase == phase && g_phaseChanged, "phase " + std::to_string(g_gamePhase));
}

// What each example in the guide does. The effect is the guide's own words, so that neither the
// example nor what it claims can change without this table; `given` are lines typed first, which
// the words must name.
struct ExampleCase {
    const char* command;
    const char* effect;
    std::vector<std::string> given;
    std::function<::testing::AssertionResult()> check;
};

const std::vector<ExampleCase>& ExampleTable() {
    static const std::vector<ExampleCase> table = {
        {"\\x -0.8", "your east-west position is -0.8, on the ground there", {},
         [] { return StandsAt(-0.8f, 0.0f); }},
        {"\\y 200", "you drop back onto the ground", {}, DropsOntoTheGround},
        {"\\y 50", "at the start this is under the ground: you stay down there until \\y 200", {},
         StaysUnderTheGroundUntilY200},
        {"\\z -3", "your north-south position is -3, on the ground there", {},
         [] { return StandsAt(0.0f, -3.0f); }},
        {"\\move 2", "with W held: one step as long as about 180 walking steps", {}, OneLongStep},
        {"\\thirdperson 0", "the camera looks through your eyes", {}, LooksThroughYourEyes},
        {"\\debug 0", "the panel is gone until you next close the menu, the inventory or a chest", {},
         PanelHiddenUntilAnOverlayCloses},
        {"\\model null", "your figure and the chest are gone, and F opens nothing", {}, FigureAndChestGone},
        {"\\give money 100", "100 coins more", {}, [] { return Money(100); }},
        {"\\give money -50", "50 coins fewer", {}, [] { return Money(-50); }},
        {"\\give Bread 3", "a row Bread with 3 in it", {}, [] { return OneRow("Bread", 3); }},
        {"\\give Water Bottle 3",
         "a name ends at its first space: an item called Water with the count 0, shown as unlimited", {},
         [] {
             return Judge(RowCount("Water") == 0 && g_playerInventory.occupied == 1 &&
                              std::string(FormatItemCount(0)) == "unlimited",
                          Purse());
         }},
        {"\\remove Bread 2", "after \\give Bread 5: 3 Bread are left", {"\\give Bread 5"},
         [] { return OneRow("Bread", 3); }},
        {"\\remove selection -1", "after \\give Bread 5: the selected row, Bread, is gone", {"\\give Bread 5"},
         [] { return NoRowsAndCoins(0); }},
        {"\\remove money 50", "after \\give money 100: nothing changes, still 100 coins", {"\\give money 100"},
         [] { return Money(100); }},
        {"\\clearinv", "after \\give Bread 5 and \\give money 100: no rows, still 100 coins",
         {"\\give Bread 5", "\\give money 100"}, [] { return NoRowsAndCoins(100); }},
        {"\\phase 0", "the title screen", {}, [] { return Phase(kTitlePhase); }},
        {"\\gamephase 1", "after \\phase 0: back to the game", {"\\phase 0"}, [] { return Phase(kPlayPhase); }},
    };
    return table;
}

TEST(PlayingGuide, ListsExactlyTheConsoleCommands) {
    std::set<std::string> table = ConsoleTableWords();
    ASSERT_GE(table.size(), 10u) << "no command table read from console/console.cpp";
    std::set<std::string> listed;
    for (const GuideCommand& command : GuideCommands()) listed.insert(command.word);
    EXPECT_EQ(table, listed) << "the guide's CONSOLE COMMANDS and the console's command table differ";
}

// Every example, typed into the game's console line in a game just started, does what the guide
// says it does.
TEST(PlayingGuide, EveryExampleDoesWhatItSays) {
    ASSERT_NE(nullptr, Terrain()) << "the shipped terrain did not load";
    std::set<std::pair<std::string, std::string>> inGuide;
    for (const GuideCommand& command : GuideCommands()) {
        EXPECT_FALSE(command.examples.empty()) << command.word << " has no example";
        for (const GuideExample& example : command.examples) {
            SCOPED_TRACE(example.command);
            inGuide.insert({example.command, example.effect});
            EXPECT_TRUE(example.command == command.word || example.command.rfind(command.word + " ", 0) == 0)
                << "listed under " << command.word;
            const ExampleCase* known = nullptr;
            for (const ExampleCase& c : ExampleTable()) {
                if (example.command == c.command && example.effect == c.effect) known = &c;
            }
            if (!known) {
                ADD_FAILURE() << "the guide's example \"" << example.command << "\" (\"" << example.effect
                              << "\") is not in this test's table: say what it does there";
                continue;
            }
            StartGame();
            for (const std::string& line : known->given) {
                EXPECT_NE(std::string::npos, example.effect.find(line)) << "the guide does not say it follows " << line;
                Type(line);
            }
            Type(example.command);
            EXPECT_TRUE(known->check()) << "the guide says: " << example.effect;
        }
    }
    for (const ExampleCase& c : ExampleTable()) {
        EXPECT_TRUE(inGuide.count({c.command, c.effect}))
            << "the table's \"" << c.command << "\" (\"" << c.effect << "\") is not in the guide";
    }
}

// The names it lists as too long to type are the catalogue's names with more than one word.
TEST(PlayingGuide, NamesTheItemsTheConsoleCannotName) {
    std::string text;
    for (const std::string& line : Section(Guide(), "CONSOLE COMMANDS")) text += Trimmed(line) + " ";
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex("longer names \\(([^)]*)\\)")));
    std::set<std::string> listed, longer;
    std::string list = m[1];
    std::regex name("[^,]+");
    for (std::sregex_iterator it(list.begin(), list.end(), name), end; it != end; ++it) listed.insert(Trimmed(it->str()));
    for (const Item& item : g_catalogueItems) {
        if (item.name.find(' ') != std::string::npos) longer.insert(item.name);
    }
    EXPECT_EQ(longer, listed);
}

// The chest stand-in is where the guide's own directions lead: "\z -3" then "\x -0.8".
TEST(PlayingGuide, TheWayToTheChestItGivesWorks) {
    StartGame();
    Type("\\z -3");
    Type("\\x -0.8");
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

// A probe on the game's own window, device and assets (started_game.h), then the game's end as
// WinMain makes it: a process that exits with the device and the sound engine still alive can
// crash in their threads after every test has passed. The window's last messages are handled
// (its WM_QUIT aside), so that none is left for the next probe.
Reaction OnTheGame(Reaction (*probe)()) {
    const char* display = getenv("DISPLAY");
    if (!display || !*display) return Reaction::NotInThisBuild;
    const Reaction reaction = started_game::Start(640, 480) ? probe() : Reaction::None;
    started_game::End();
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message != WM_QUIT) DispatchMessageA(&message);
    }
    return reaction;
}

// One play frame with E down or up, as the window system's key state tells it.
bool FrameWithE(bool held) {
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
}

// E is read by the play frame from the window system's key state, so it takes the game's own
// window, device and assets: one play frame with E up, one with it down.
Reaction EOpensTheInventory() {
    return OnTheGame([] { return Changed(!FrameWithE(false) && FrameWithE(true)); });
}

// Alt+Enter as the system delivers it, to the game's own window, device and message loop: the loop
// makes the switch before the next frame, and the game then plays full screen.
Reaction AltEnterSwitchesToFullScreen() {
    const Reaction reaction = OnTheGame([] {
        ResetPlayState();
        PostMessageA(g_hWnd, WM_SYSKEYDOWN, VK_RETURN, 1 | (1 << 29));
        // One frame, then the loop ends.
        RunMessageLoop([] { PostQuitMessage(0); });
        return Changed(g_fullscreen);
    });
    g_fullscreen = false;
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
    {"play", "Alt+Enter", AltEnterSwitchesToFullScreen},
    {"play", "Alt+F4", AltF4Quits},
#else
    {"play", "E", [] { return Reaction::NotInThisBuild; }},
    {"play", "Escape", [] { return Reaction::NotInThisBuild; }},
    {"play", "\\ (backslash)", [] { return Reaction::NotInThisBuild; }},
    {"play", "Alt+Enter", [] { return Reaction::NotInThisBuild; }},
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
#ifdef _WIN32
    // Here every key is pressed in the game's window; without a display some could not be.
    if (notHere > 0) GTEST_SKIP() << notHere << " key(s) not pressed: no X display for the game's window";
#endif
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
