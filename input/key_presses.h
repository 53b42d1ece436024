// Key presses that came and went between two frames.
//
// The frame reads a few keys (E, F, the left mouse button) as held or not at the moment it runs.
// On a busy machine a frame can take a second, and a quick tap, down and up again while the
// message loop drained the queue, would never be seen: the inventory did not open, and the
// Escape meant to close it opened the menu instead. So the window procedure notes the key-downs
// made while no overlay is open (E and F act only then) and every click (the overlays' buttons
// need those), the frame counts a noted key as held in the next frame, and the frame forgets them
// all when it ends, so a press the frame had no use for does not act later. Keys are Windows
// virtual key codes. Platform-free: one frame's worth of notes, touched only by the game's thread.
#pragma once

void NoteKeyPress(int virtualKey);
bool KeyPressedSinceLastFrame(int virtualKey);
void ForgetKeyPresses();
