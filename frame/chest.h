// The chest in the play frame: the key that opens it, how near the player must be, and its
// prompt, the caption shown while it can be opened. Platform-free: the play frame reads the key
// from the platform and passes it in.
#pragma once

class WorldObject;

// The key that opens the chest, as a Windows virtual key code; the chest's caption names it.
const int kChestKey = 'F';

// How far from the chest the point 3 above the ground under the player may be.
const float kChestReach = 4.5f;

// The chest's caption is shown in this frame.
extern bool g_chestPromptShown;

// The chest last found within reach; never cleared, so the chest view keeps reading its container
// after the player walks away.
extern WorldObject* g_currentChest;

// The chest step of the play frame, after the player figure is drawn; keyHeld tells whether
// kChestKey is held. When the point 3 above the ground under the player lies within kChestReach
// of the chest, that chest becomes the current one; when no overlay is open as well, the caption
// shows, and the key opens the chest view (modes.h, OpenChestView). Runs only while g_playerModel
// is 1 (the figure is drawn); otherwise, and with no chest or a chest without a container (its
// model did not load), nothing is reached.
void ChestInteraction(bool keyHeld);
