// The first draw of every 2D path the screens use, made once at start-up. Wine's Direct3D builds
// and compiles a shader program the first time a draw comes with a combination of states it has
// not seen, and that stalls the frame it happens in by tens of milliseconds: the first menu, the
// first title and the first chest view each did. Windows only.
#pragma once

// Draws the title's and the menu's pictures as their frames draw them, a screen image with and
// without a texture, a thin and a thick line and a character in each screen font, into the back
// buffer before the first frame: that frame is never presented, and the first presented one
// clears the back buffer. Call it once the device's fixed states are set, so the draws meet the
// states the frames meet.
void MakeFirstDraws();
