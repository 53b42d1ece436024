// The console line on screen: a half-transparent dark red strip at the top with the prompt, the
// typed text and a blinking caret placed for 8-pixel characters. Windows only.
#include "frame/console_line.h"

#include "common/settings.h"
#include "console/typed_line.h"
#include "graphics/device.h"
#include "text2d/draw_2d.h"

static const D3DCOLOR kConsoleText = 0xFFFFC800;
static const D3DCOLOR kCaret = 0xFFFFA500;

void DrawConsoleLine(TypedLine& line, int left, int top, int width) {
    g_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    DrawPanel2D(static_cast<float>(left), static_cast<float>(top + 19), width, 20, 2, 0.60784316f, 0.0f, 0.0f,
                0.60784316f, 0xFF000000);
    DrawText2D(">", kCourierFont, left + 2, top + 2, kConsoleText, 0, 0, g_screenWidth, g_screenHeight);
    DrawText2D(line.text.c_str(), kCourierFont, left + 10, top + 2, kConsoleText, 0, 0, g_screenWidth, g_screenHeight);
    line.StepCaretBlink();
    if (line.caretVisible)
        DrawText2D("|", kCourierFont, left + 6 + 8 * line.cursor, top + 2, kCaret, 0, 0, g_screenWidth, g_screenHeight);
}
