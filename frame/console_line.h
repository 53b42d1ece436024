// The console line on screen, drawn over the frame while the line is open. Windows only.
#pragma once

struct TypedLine;

// Draws the line with its prompt and caret in a strip at (left, top) of the given width, and
// advances the caret's blink by one frame.
void DrawConsoleLine(TypedLine& line, int left, int top, int width);
