// The choice of the folder to play from: the exe's folder's name from its full path, and the
// folder with more of the game's asset folders winning over the working one, which keeps a tie.
// The file system is a table of the folders that exist.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/game_folder.h"

namespace {

std::set<std::string> g_folders;   // the folders that exist, as the probe is asked for them

bool IsFolder(const char* path) { return g_folders.count(path) != 0; }

// Every asset folder start-up reads from, below root ("." is the working folder).
void AddGameTree(const std::string& root) {
    const std::string below = root.back() == '\\' ? root : root + "\\";
    for (const char* name : {"Models", "Materials", "Materials\\Textures", "Fonts", "Shaders", "Sounds"})
        g_folders.insert(below + name);
}

TEST(GameFolder, FolderOfFileCutsTheLastNameOnly) {
    struct Case {
        const char* path;
        const char* folder;
    };
    const Case cases[] = {
        {"C:\\Games\\Kestrane\\Kestrane.exe", "C:\\Games\\Kestrane"},
        {"C:\\Kestrane.exe", "C:\\"},                       // "C:" alone would be the drive's working folder
        {"\\\\server\\games\\Kestrane.exe", "\\\\server\\games"},
        {"Z:/tmp/run/Kestrane.exe", "Z:/tmp/run"},
        {"Kestrane.exe", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.folder, FolderOfFile(c.path));
    }
}

TEST(GameFolder, CountsTheAssetFoldersBelowARoot) {
    g_folders.clear();
    AddGameTree("C:\\");
    AddGameTree("D:\\Kestrane");
    g_folders.erase("D:\\Kestrane\\Sounds");
    g_folders.erase("D:\\Kestrane\\Materials\\Textures");   // Materials alone holds nothing loaded
    EXPECT_EQ(5, CountAssetFolders("C:\\", IsFolder)) << "a drive's root is joined without a second backslash";
    EXPECT_EQ(3, CountAssetFolders("D:\\Kestrane", IsFolder));
    EXPECT_EQ(0, CountAssetFolders(".", IsFolder));
}

TEST(GameFolder, TheExeFolderWinsOnlyWithMoreOfTheGamesFolders) {
    const std::string exe = "C:\\Games\\Kestrane";
    struct Case {
        const char* name;
        bool workingTree;              // the working folder holds the whole asset tree
        const char* workingExtra;      // one more folder there, below the root ("" for none)
        const char* workingMissing;    // one asset folder taken out of the working tree
        bool exeTree;                  // the exe's folder holds the whole asset tree
        const char* exeMissing;        // one taken out of the exe's
        bool moves;
    };
    const Case cases[] = {
        {"started from its own folder", true, "", "", true, "", false},
        {"a shortcut starting in an empty folder", false, "", "", true, "", true},
        {"a working folder with a stray Fonts folder", false, "\\Fonts", "", true, "", true},
        {"the exe beside no game files (a build folder)", true, "", "", false, "", false},
        {"neither folder holds the game", false, "", "", false, "", false},
        {"a working tree without its sounds, a whole one by the exe", true, "", "\\Sounds", true, "", true},
        {"the same parts missing in both: a tie stays", true, "", "\\Sounds", true, "\\Sounds", false},
        {"more by the exe, though not all", false, "", "", true, "\\Fonts", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_folders.clear();
        if (c.workingTree) AddGameTree(".");
        if (*c.workingExtra) g_folders.insert(std::string(".") + c.workingExtra);
        if (*c.workingMissing) g_folders.erase(std::string(".") + c.workingMissing);
        if (c.exeTree) AddGameTree(exe);
        if (*c.exeMissing) g_folders.erase(exe + c.exeMissing);
        EXPECT_EQ(c.moves ? exe : "", ChooseGameFolder(exe, IsFolder));
    }
}

TEST(GameFolder, AnUnknownExeFolderStays) {
    g_folders.clear();
    AddGameTree("C:\\Games\\Kestrane");
    EXPECT_EQ("", ChooseGameFolder("", IsFolder));
}

}  // namespace
