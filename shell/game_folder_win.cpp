// EnterGameFolder (see game_folder.h): where Kestrane.exe lies and which folders exist, asked of
// the platform for the platform-free choice.
//
// The working folder is changed rather than every path made absolute: all the game's paths stay
// as short as they are (JoinPath's 259 characters would otherwise count the install folder too),
// and the files whose names the game does not make itself (a bitmap font's pages, a model's
// textures) follow without a change. Nothing else of the game uses the working folder, and the
// exe's folder is already the first place Windows looks for a DLL, so making it the working
// folder too lets no new DLL in.
#include <windows.h>

#include <stdio.h>

#include <string>

#include "common/diagnostics.h"
#include "common/game_folder.h"
#include "shell/game_folder.h"

static bool IsFolder(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder of the running exe, or "" when its path does not fit in MAX_PATH.
static std::string ExeFolder() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    if (length == 0 || length >= sizeof path) return "";
    return FolderOfFile(path);
}

void EnterGameFolder() {
    const std::string folder = ChooseGameFolder(ExeFolder(), IsFolder);
    if (folder.empty()) return;

    char working[MAX_PATH];
    const DWORD length = GetCurrentDirectoryA(sizeof working, working);
    if (length == 0 || length >= sizeof working) snprintf(working, sizeof working, "(a folder too long to name)");

    char text[2 * MAX_PATH + 120];
    if (SetCurrentDirectoryA(folder.c_str())) {
        snprintf(text, sizeof text, "playing from the folder of Kestrane.exe, as the working folder %s lacks the game's files",
                 working);
    } else {
        snprintf(text, sizeof text, "cannot play from the folder of Kestrane.exe (Windows error %lu); staying in %s",
                 GetLastError(), working);
    }
    ReportFileProblem(folder.c_str(), text);
}
