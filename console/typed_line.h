// The console's edit line: the text being typed, the lines entered before, the caret, and the
// key-down and character handlers that the window procedure routes to it. Enter hands the
// finished line to the command interpreter (console/console.h) and closes the line. The fields
// are what a drawing of the line shows; the caret's blink advances one step per drawn frame.
#pragma once

#include <stdint.h>
#include <string>
#include <vector>

// Virtual-key codes of WM_KEYDOWN that the line reacts to (the platform's VK_ values).
enum VirtualKey {
    kVkShift = 16,
    kVkLeft = 37,
    kVkUp = 38,
    kVkRight = 39,
    kVkDelete = 46,
};

// Character codes of WM_CHAR with a meaning of their own (also typed as Ctrl+H, Ctrl+M, Ctrl+[).
enum TypedControlChar {
    kCharBackspace = 8,
    kCharEnter = 13,
    kCharEscape = 27,
};

struct TypedLine {
    std::string text;                  // code-page bytes; no length limit
    std::vector<std::string> history;  // every entered line, oldest first, never trimmed
    int32_t cursor = 0;                // caret as a byte index, 0..text length
    int32_t blinkCounter = 0;          // frames since the caret last toggled (frame code)
    int32_t historyCount = 0;          // history entries as of the last Enter
    int32_t historyIndex = 0;          // entry the last Up recalled; historyCount after Enter
    bool caretVisible = false;         // toggled by the frame code

    // Empties the line and restarts history recall; the history itself stays.
    void Reset();
    // A WM_CHAR while the console is open.
    void OnChar(char character);
    // One frame of the caret's blink: it flips every 50 frames.
    void StepCaretBlink();
};

// Lives for the whole run; reset once at the end of graphics start-up.
extern TypedLine g_typedLine;

// Set here on a Shift key-down, cleared by the window procedure on Shift's key-up.
extern bool g_shiftDown;

// A WM_KEYDOWN other than Escape, backslash and F6..F9.
void OnKeyDown(int key);
