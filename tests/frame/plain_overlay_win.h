// The debug overlay in its plain form, one 2D call per primitive in the order the panel is
// described: frame bar, its outline and five marks, the two figures, the graph's outline and 99
// segments, the CPU bar and figure. The pixel test holds the game's overlay to it, and the text
// benchmark times it beside the game's. Windows only.
#pragma once

#include <cstdio>
#include <vector>

#include "common/settings.h"
#include "text2d/draw_2d.h"

namespace plain_overlay {

// n frames counted, fps, the fast meter's history and last reading, the slow meter's reading.
inline void Draw(int n, float fps, const std::vector<int>& h, int fast, int slow) {
    const int W = g_screenWidth, H = g_screenHeight;
    const float o = 0.73333335f;
    const int green = n % 256;
    DrawLine2D(W - 260, H - 149, static_cast<int>(static_cast<float>(W - 260) + static_cast<float>(n) * 0.7843f),
               H - 149, 10, static_cast<float>(255 - green) / 255.0f, static_cast<float>(green) / 255.0f, 0.0f, 1.0f);
    FrameRect2D(static_cast<float>(W - 260), static_cast<float>(H - 144), 200, 10, 1, o, o, 0.0f, 1.0f);
    for (float m : {252.157f, 236.471f, 212.942f, 181.57f, 103.14f}) {
        int x = static_cast<int>(static_cast<float>(W) - m);
        DrawLine2D(x, H - 144, x, H - 154, 1, o, o, 0.0f, 1.0f);
    }
    char text[64];
    std::snprintf(text, sizeof text, "FRU: %i", n);
    DrawText2D(text, kCourierFont, W - 120, H - 138, 0xFFFFFFFF, 0, 0, W, H);
    std::snprintf(text, sizeof text, "FPS: %f", static_cast<double>(fps));
    DrawText2D(text, kCourierFont, W - 260, H - 138, 0xFFFFFFFF, 0, 0, W, H);
    FrameRect2D(static_cast<float>(W - 260), static_cast<float>(H - 68), 200, 54, 1, o, o, 0.0f, 1.0f);
    for (size_t i = 1; i < h.size(); ++i) {
        int x0 = W - 260 + 2 * static_cast<int>(i - 1), x1 = W - 260 + 2 * static_cast<int>(i);
        int y0 = static_cast<int>(static_cast<float>(H - 70) - static_cast<float>(h[i - 1]) * 0.5f);
        int y1 = static_cast<int>(static_cast<float>(H - 70) - static_cast<float>(h[i]) * 0.5f);
        DrawLine2D(x0, y0, x1, y1, 1, 0.06666667f, 0.6f, 1.0f, 1.0f);
    }
    int red = (2 * fast) % 256;
    DrawLine2D(W - 260, H - 58, static_cast<int>(static_cast<float>(W - 258) + static_cast<float>(fast) * 0.5f), H - 58,
               10, static_cast<float>(red) / 255.0f, static_cast<float>(255 - red) / 255.0f, 0.0f, 1.0f);
    std::snprintf(text, sizeof text, "CPU usage: %d%%", slow);
    DrawText2D(text, kCourierFont, W - 260, H - 48, 0xFFFFFFFF, 0, 0, W, H);
}

}  // namespace plain_overlay
