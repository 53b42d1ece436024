// Editing, history recall and closing of the console's edit line.
#include "console/typed_line.h"

#include <assert.h>

#include "console/console.h"
#include "modes/modes.h"

TypedLine g_typedLine;
bool g_shiftDown = false;

static int32_t TextLength(const TypedLine& line) {
    return (int32_t)line.text.size();
}

void TypedLine::Reset() {
    text.clear();
    cursor = 0;
    historyCount = 0;
    historyIndex = 0;
}

// Up walks from the newest entry to the oldest and then wraps; there is no way forward.
static void RecallEarlierLine(TypedLine& line) {
    line.cursor = 0;
    if (line.historyCount == 0) return;
    if (line.historyIndex > 0) line.historyIndex--;
    else line.historyIndex = line.historyCount - 1;
    assert(line.historyIndex < (int32_t)line.history.size() && "historyCount ran ahead of history");
    line.text = line.history[(size_t)line.historyIndex];
    line.cursor = TextLength(line);
}

static void DeleteAtCaret(TypedLine& line) {
    if (g_shiftDown) {
        line.text.clear();
        line.cursor = 0;
    } else if (line.cursor < TextLength(line)) {
        line.text.erase((size_t)line.cursor, 1);
    }
}

void OnKeyDown(int key) {
    if (key == kVkShift) g_shiftDown = true;
    if (!g_consoleOpen) return;
    TypedLine& line = g_typedLine;
    switch (key) {
    case kVkLeft:
        if (line.cursor > 0) line.cursor--;
        break;
    case kVkRight:
        if (line.cursor < TextLength(line)) line.cursor++;
        break;
    case kVkUp:
        RecallEarlierLine(line);
        break;
    case kVkDelete:
        DeleteAtCaret(line);
        break;
    default:
        break;
    }
}

static void EnterLine(TypedLine& line) {
    line.history.push_back(line.text);
    ExecuteCommand(line.text);
    line.text.clear();
    line.cursor = 0;
    line.historyCount = (int32_t)line.history.size();
    line.historyIndex = line.historyCount;
    CloseConsoleLine();  // after the command, so a command that switches the phase decides
}

void TypedLine::OnChar(char character) {
    switch (character) {
    case kCharBackspace:
        if (cursor > 0) {
            text.erase((size_t)cursor - 1, 1);
            cursor--;
        }
        break;
    case kCharEnter:
        EnterLine(*this);
        break;
    case kCharEscape:
        text.clear();
        cursor = 0;
        CloseConsoleLine();
        break;
    default:
        // Tab and the other control characters go in like letters.
        text.insert((size_t)cursor, 1, character);
        cursor++;
        break;
    }
}

void TypedLine::StepCaretBlink() {
    blinkCounter += 1;
    if (blinkCounter == 50) {
        blinkCounter = 0;
        caretVisible = !caretVisible;
    }
}
