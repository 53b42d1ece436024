// Drawing a Button (see button.h): its state images, its captioned panel, its pulse and its
// tooltip, all through the 2D drawing functions.
#include "graphics/device.h"
#include "input/pointer_state.h"
#include "text2d/button.h"
#include "text2d/draw_2d.h"

void Button::DrawStates(int mode) {
    DrawImage2D(x, y, width, height, textures[StateSlot(mode)], g_device, D3DTEXF_ANISOTROPIC);
}

void Button::DrawPanelWithCaption() {
    DrawPanel2D(x, y, width, height, borderWidth, fillColour.r, fillColour.g, fillColour.b, fillColour.a,
                borderColour);
    FormatText("%s", caption.c_str());
    DrawText2D(g_textBuffer, font, Trunc(x), Trunc(y - static_cast<float>(height)), textColour, DT_CENTER,
               DT_VCENTER, Trunc(x + static_cast<float>(width)), Trunc(y));
}

void Button::DrawPulse(int mode, int index) {
    int image = StepPulse(mode, index);
    IDirect3DTexture9* texture = (image >= 0 && image < 4) ? textures[image] : nullptr;
    float dw = pulse * static_cast<float>(width);
    float dh = pulse * static_cast<float>(height);
    DrawImage2D(x - dw, y + dh, Trunc(static_cast<float>(width) + 2.0f * dw),
                Trunc(static_cast<float>(height) + 2.0f * dh), texture, g_device, D3DTEXF_ANISOTROPIC);
}

// A dark translucent bar from the cursor, nine pixels per character, with the caption on it.
void Button::DrawTooltip() {
    if (!hovered || !enabled || caption.empty()) return;
    int cx = static_cast<int>(g_cursorPos.x), cy = static_cast<int>(g_cursorPos.y);
    int length = static_cast<int>(caption.size());
    DrawLine2D(cx, cy - 10, cx + 9 * length, cy - 10, 20, 0.0f, 0.0f, 0.0f, 68.0f / 255.0f);
    FormatText("%s", caption.c_str());
    DrawText2D(g_textBuffer, kCourierFont, cx, cy - 20, 0xFFDDDDDD, DT_CENTER, DT_VCENTER, cx + 9 * length, cy);
}
