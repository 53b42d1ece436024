// Definitions of the pointer state and the button's noted places (see pointer_state.h).
#include "input/pointer_state.h"

POINT g_cursorPos = {0, 0};
bool g_leftButtonDown = false;
bool g_leftButtonReleased = false;

namespace {

struct NotedPlace {
    bool noted = false;
    POINT place = {0, 0};
};

NotedPlace s_press, s_release;

// The noted place when there is one (and it is used up), else the fallback.
POINT TakePlace(NotedPlace& note, POINT fallback) {
    if (!note.noted) return fallback;
    note.noted = false;
    return note.place;
}

}  // namespace

void NoteLeftButtonAt(bool down, POINT place) {
    // A release belongs to the press before it: a new press makes an older release's place
    // meaningless (its click can no longer be shown on its own).
    if (down) s_release.noted = false;
    NotedPlace& note = down ? s_press : s_release;
    note.noted = true;
    note.place = place;
}

POINT FramePointerPlace(POINT cursor, bool pressStarts, bool releases) {
    if (pressStarts) return TakePlace(s_press, cursor);
    if (releases) return TakePlace(s_release, cursor);
    return cursor;
}

void ForgetPointerNotes() { s_press.noted = false; }
