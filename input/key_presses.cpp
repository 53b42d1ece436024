// The presses noted since the last frame (see key_presses.h).
#include "input/key_presses.h"

#include <bitset>

static std::bitset<256> s_pressed;   // virtual key codes, 0-255

void NoteKeyPress(int virtualKey) {
    if (virtualKey >= 0 && virtualKey < 256) s_pressed.set(static_cast<size_t>(virtualKey));
}

bool KeyPressedSinceLastFrame(int virtualKey) {
    return virtualKey >= 0 && virtualKey < 256 && s_pressed.test(static_cast<size_t>(virtualKey));
}

void ForgetKeyPresses() { s_pressed.reset(); }
