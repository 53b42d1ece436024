// The inventory/loot screen: the hammer and backpack tabs with their pulse, the view they choose
// (start, hammer, backpack with the player's inventory, or the chest view with the chest's
// container beside it), and the money display. E opens it in the view it had, F at the chest in
// the chest view without tabs; Escape closes it (shell/window_proc.cpp). RenderFrame calls it
// while g_lootOpen, in every phase, after the menu. Windows only.
#pragma once

void DrawInventoryScreen();
