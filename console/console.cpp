// Command-line splitting, the command table and the commands' handlers.
#include "console/console.h"

#include <ctype.h>

#include "common/settings.h"
#include "console/console_numbers.h"
#include "items/inventory.h"
#include "modes/modes.h"
#include "modes/player.h"

std::string g_commandWord;
std::string g_commandArg1;
std::string g_commandArg2;

// Only single spaces separate, so two spaces in a row make an empty argument; tabs are text.
static void SplitLine(const std::string& line) {
    size_t first = line.find(' ');
    if (first == std::string::npos) {
        g_commandWord = line;
        g_commandArg1.clear();
        g_commandArg2.clear();
        return;
    }
    g_commandWord = line.substr(0, first);
    size_t second = line.find(' ', first + 1);
    if (second == std::string::npos) {
        g_commandArg1 = line.substr(first + 1);
        g_commandArg2.clear();
    } else {
        g_commandArg1 = line.substr(first + 1, second - first - 1);
        g_commandArg2 = line.substr(second + 1);
    }
}

static bool EqualsIgnoringCase(const std::string& text, const char* word) {
    size_t i = 0;
    for (; i < text.size() && word[i] != '\0'; ++i) {
        if (tolower((unsigned char)text[i]) != tolower((unsigned char)word[i])) return false;
    }
    return i == text.size() && word[i] == '\0';
}

bool ParseBool(const std::string& text) {
    if (text.empty()) return false;
    if (EqualsIgnoringCase(text, "true")) return true;
    return ReadInteger(text.c_str()) != 0;
}

// \give and \remove take an optional count; a negative one reaches the inventory as a huge
// unsigned amount, which is how it takes money away or removes a whole stack.
static uint32_t CountArgument() {
    if (g_commandArg2.empty()) return 1;
    return (uint32_t)ReadInteger(g_commandArg2.c_str());
}

static void CommandMove() { g_moveStep = ReadDecimal(g_commandArg1.c_str()); }
static void CommandThirdPerson() { g_thirdPerson = ParseBool(g_commandArg1); }
static void CommandX() { g_playerX = ReadDecimal(g_commandArg1.c_str()); }
static void CommandY() { g_playerY = ReadDecimal(g_commandArg1.c_str()); }
static void CommandZ() { g_playerZ = ReadDecimal(g_commandArg1.c_str()); }
static void CommandDebug() { g_debugMode = ParseBool(g_commandArg1); }
static void CommandClearInventory() { ClearInventory(g_playerInventory); }

// Any integer is stored; the frame decides what an unknown phase draws.
static void CommandPhase() { SetGamePhase(ReadInteger(g_commandArg1.c_str())); }

// The catalogue is not consulted: the name is all the given item has.
static void CommandGive() {
    Item item;
    item.name = g_commandArg1;
    item.kind = g_commandArg1 == "money" ? kItemKindMoney : 0;
    AddItem(g_playerInventory, item, CountArgument());
}

static void CommandRemove() {
    uint32_t count = CountArgument();
    if (g_commandArg1 == "selection") RemoveItem(g_playerInventory, true, std::string(), count);
    else RemoveItem(g_playerInventory, false, g_commandArg1, count);
}

static void CommandModel() {
    if (g_commandArg1 == "null") g_playerModel = 0;
    else if (g_commandArg1 == "chara") g_playerModel = 1;
}

struct ConsoleCommand {
    const char* word;  // compared exactly, letter case included
    void (*run)();
};

// Checked in order; the first equal word runs.
static const ConsoleCommand kCommands[] = {
    {"\\move", CommandMove},
    {"\\thirdperson", CommandThirdPerson},
    {"\\phase", CommandPhase},
    {"\\gamephase", CommandPhase},
    {"\\x", CommandX},
    {"\\y", CommandY},
    {"\\z", CommandZ},
    {"\\give", CommandGive},
    {"\\remove", CommandRemove},
    {"\\clearinv", CommandClearInventory},
    {"\\debug", CommandDebug},
    {"\\model", CommandModel},
};

void ExecuteCommand(std::string line) {
    SplitLine(line);
    for (const ConsoleCommand& command : kCommands) {
        if (g_commandWord == command.word) {
            command.run();
            return;
        }
    }
    // KEPT: nothing shows the reply.
    g_commandArg1 = "'" + g_commandWord + "' is not a valid command";
}
