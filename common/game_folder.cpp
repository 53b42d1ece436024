// The choice of the folder to play from (see game_folder.h).
#include "common/game_folder.h"

#include "common/paths.h"

// The asset folders start-up reads from, as paths.h names them. The root and the materials
// folder hold no file of their own, so they say nothing about where the game's files are.
static const std::string* const kAssetFolders[] = {&g_modelsDir, &g_texturesDir, &g_fontsDir, &g_shadersDir,
                                                   &g_soundsDir};

std::string FolderOfFile(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos) return "";
    // "C:\" names the drive's root; "C:" alone would name that drive's working folder.
    if (slash == 2 && path[1] == ':') return path.substr(0, 3);
    return path.substr(0, slash);
}

// "Models" of ".\Models": the asset folders' names below the game's folder.
static std::string BelowRoot(const std::string& folder) {
    return folder.compare(0, 2, ".\\") == 0 ? folder.substr(2) : folder;
}

int CountAssetFolders(const std::string& root, FolderProbe isFolder) {
    const bool endsInSlash = !root.empty() && (root.back() == '\\' || root.back() == '/');
    int count = 0;
    for (const std::string* folder : kAssetFolders) {
        const std::string path = root + (endsInSlash ? "" : "\\") + BelowRoot(*folder);
        if (isFolder(path.c_str())) ++count;
    }
    return count;
}

std::string ChooseGameFolder(const std::string& exeFolder, FolderProbe isFolder) {
    if (exeFolder.empty()) return "";
    return CountAssetFolders(exeFolder, isFolder) > CountAssetFolders(".", isFolder) ? exeFolder : "";
}
