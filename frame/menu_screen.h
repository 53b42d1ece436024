// The in-game menu: a dark veil over whatever the phase drew, with five captioned entries of which
// Resume and Quit Game act; Settings, Save Game and Load Game are shown greyed and do nothing.
// Escape opens and closes it (shell/window_proc.cpp). RenderFrame calls it while g_menuOpen, in
// every phase, after the console line. Windows only.
#pragma once

void DrawMenu();

// What DrawMenu draws, without the clicks: nothing of the game changes.
void DrawMenuPicture();
