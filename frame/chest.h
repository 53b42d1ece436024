// The chest in the play frame: the key that opens it, how near the player must be, and its
// prompt, the caption "Chest (F)" shown above it while it can be opened. Platform-free: the play
// frame reads the key from the platform and passes it in, and draws the caption laid out here
// (world_object_draw.h).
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

// A world object's caption: 10 pixels of bar per character, 20 pixels high, centred on the point
// 1.2 above the object projected to the screen; the text centred in the same span, starting 7
// pixels above the point and free to run to the bottom of the screen. Coordinates are truncated
// toward zero.
struct CaptionLayout {
    const char* text;            // g_textBuffer: "<name> (F)" for a chest, else the bare name (<= 63)
    int barLeft, barRight, barY; // the bar's two ends, on one row
    int textLeft, textTop, textRight, textBottom;
};

// Formats the caption into the interface's scratch text (g_textBuffer), which it points at; a
// chest's names the key that opens it.
CaptionLayout LayOutCaption(const WorldObject& object);
