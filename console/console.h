// The console's command interpreter: splits one entered line into a command word and two
// arguments and runs the matching command. Called by the typed line (console/typed_line.h) on Enter.
// Its effects are seen in the game; it prints nothing.
#pragma once

#include <string>

// The last line's parts, overwritten at the start of every ExecuteCommand. For a word that no
// command has, g_commandArg1 is replaced by the reply "'<word>' is not a valid command".
// KEPT: nothing shows the reply.
extern std::string g_commandWord;  // up to the first space, or the whole line
extern std::string g_commandArg1;  // between the first and the second space, or all after the first
extern std::string g_commandArg2;  // everything after the second space, spaces included

void ExecuteCommand(std::string line);

// Empty is false, "true" in any letter case is true, otherwise the leading integer decides.
bool ParseBool(const std::string& text);
