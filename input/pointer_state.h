// The mouse pointer as the frame driver reads it at the start of each frame: where the cursor is
// and what the left button did. The buttons of the 2D interface decide hover, click and hold from
// these alone, so that they can be tested without a window.
//
// Where a press or a release happened is noted as the window procedure sees it. On a busy machine
// a frame can take a second or more, and the cursor read at the start of the frame that sees a
// click may stand far from where the click was made: a player who clicks a button and moves on at
// once lost the click, and a slider grabbed and dragged before a frame came was never grabbed.
// So the frame that sees the press start takes the press's place, and the frame that sees the
// release takes the release's place. Platform-free; touched only by the game's thread.
#pragma once

#include "d3dx/platform.h"

extern POINT g_cursorPos;          // cursor position read at the start of the frame
extern bool g_leftButtonDown;      // the left mouse button is held
extern bool g_leftButtonReleased;  // the button went up since the previous frame: one frame only

// The left button went down (or up) at this place, in the cursor's coordinates. A later note of
// the same kind replaces an earlier one, and a press drops the release noted before it.
void NoteLeftButtonAt(bool down, POINT place);

// The place a frame reads for the pointer: the noted press's place when this frame sees the press
// start, the noted release's place when it sees the release, otherwise the cursor. A note is used
// once. A press note the frame had no use for is dropped by ForgetPointerNotes at the end of the
// frame; a release note waits for the frame that sees the release, which may be the next one when
// press and release both came while one frame ran.
POINT FramePointerPlace(POINT cursor, bool pressStarts, bool releases);
void ForgetPointerNotes();
