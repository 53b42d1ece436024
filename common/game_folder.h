// Which folder the game plays from when it was started from another one: a shortcut whose "Start
// in" is elsewhere, a command prompt in another folder, a launcher that sets its own working
// folder. Every file is read by a path relative to the working folder (settings.ini, log.txt, the
// asset folders of paths.h), so the answer is a folder to make the working one, or none.
//
// Platform-free: the shell (shell/game_folder_win.cpp) asks the platform where Kestrane.exe lies
// and whether a folder exists, and changes the working folder; the native tests ask a table.
#pragma once

#include <string>

// Answers whether path names an existing folder.
typedef bool (*FolderProbe)(const char* path);

// The folder part of a file's full path, without its last backslash, except that a drive's root
// keeps it: "C:\Games\Kestrane\Kestrane.exe" gives "C:\Games\Kestrane", "C:\Kestrane.exe" gives
// "C:\". A name with no folder in it gives "".
std::string FolderOfFile(const std::string& path);

// How many of the asset folders that start-up reads from (Models, Materials\Textures, Fonts,
// Shaders, Sounds) lie in root. Root is "." for the working folder, or a full path.
int CountAssetFolders(const std::string& root, FolderProbe isFolder);

// The folder to play from: exeFolder when it holds more of the asset folders than the working
// folder does, otherwise "" (stay). A tie stays, so a game started from its own folder, or from a
// folder that is its own under another name, never moves; so does one whose exe folder is unknown.
std::string ChooseGameFolder(const std::string& exeFolder, FolderProbe isFolder);
