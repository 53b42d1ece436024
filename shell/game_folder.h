// Playing from the folder of Kestrane.exe when the game was started from another one (a shortcut
// whose "Start in" is elsewhere, a command prompt in another folder, a launcher). Windows only;
// WinMain calls it first of all, before settings.ini is read.
#pragma once

// When the working folder lacks the game's files and the exe's folder has them (ChooseGameFolder,
// common/game_folder.h), makes the exe's folder the working one, so that settings.ini, log.txt
// and every asset are read there, and says so in one line on the debug channel. Started from its
// own folder, the game changes nothing and says nothing.
void EnterGameFolder();
