// The version caption and the debug overlay (see debug_overlay.h).
#include "frame/debug_overlay.h"

#include "common/cpu_meter.h"
#include "common/settings.h"
#include "frame/frame_stats.h"
#include "text2d/draw_2d.h"

namespace {

const float kOutline = 0.73333335f;   // the panel's dark yellow
const float kBarPixelsPerFrame = 0.7843f;   // 255 frames fill the 200-pixel bar

// Positions are measured from the screen's bottom-right corner.
int W() { return g_screenWidth; }
int H() { return g_screenHeight; }

void Text(const char* text, int left, int top) {
    DrawText2D(text, kCourierFont, left, top, 0xFFFFFFFF, 0, 0, W(), H());
}

// A bar of the frames counted so far in this second, red turning green, with marks at 10, 30,
// 60, 100 and 200 frames.
void DrawFrameBar(int n) {
    float green = static_cast<float>(n % 256) / 255.0f;
    DrawLine2D(W() - 260, H() - 149, static_cast<int>(static_cast<float>(W() - 260) + static_cast<float>(n) * kBarPixelsPerFrame),
               H() - 149, 10, 1.0f - green, green, 0.0f, 1.0f);
    FrameRect2D(static_cast<float>(W() - 260), static_cast<float>(H() - 144), 200, 10, 1, kOutline, kOutline, 0.0f,
                1.0f);
    const float marks[] = {252.157f, 236.471f, 212.942f, 181.57f, 103.14f};
    for (float m : marks) {
        int x = static_cast<int>(static_cast<float>(W()) - m);
        DrawLine2D(x, H() - 144, x, H() - 154, 1, kOutline, kOutline, 0.0f, 1.0f);
    }
}

// The last 100 fast readings, 2 pixels apart; 100 % is 50 pixels high.
void DrawCpuGraph() {
    FrameRect2D(static_cast<float>(W() - 260), static_cast<float>(H() - 68), 200, 54, 1, kOutline, kOutline, 0.0f,
                1.0f);
    const std::vector<int>& h = g_cpuHistory;
    float base = static_cast<float>(H() - 70);
    for (size_t i = 1; i < h.size(); ++i) {
        int x0 = W() - 260 + 2 * static_cast<int>(i - 1), x1 = W() - 260 + 2 * static_cast<int>(i);
        DrawLine2D(x0, static_cast<int>(base - static_cast<float>(h[i - 1]) * 0.5f), x1,
                   static_cast<int>(base - static_cast<float>(h[i]) * 0.5f), 1, 0.06666667f, 0.6f, 1.0f, 1.0f);
    }
}

// Green at 0 %, orange-red at 100 %.
void DrawCpuBar(int usage) {
    DWORD red = static_cast<DWORD>(2 * usage) & 0xFF;
    ColourF c = UnpackColour(0xFF000000 | (red << 16) | ((255 - red) << 8));
    DrawLine2D(W() - 260, H() - 58, static_cast<int>(static_cast<float>(W() - 258) + static_cast<float>(usage) * 0.5f),
               H() - 58, 10, c.r, c.g, c.b, c.a);
}

}  // namespace

void DrawVersionCaption() {
    DrawText2D(g_versionText, kCourierFont, W() - 150, H() - 28, 0xFFFFC896, 0, 0, W(), H());
}

void DrawDebugOverlay() {
    int n = g_frameCounter;
    DrawFrameBar(n);
    Text(FormatText("FRU: %i", n), W() - 120, H() - 138);
    Text(FormatText("FPS: %f", static_cast<double>(g_fps)), W() - 260, H() - 138);
    DrawCpuGraph();
    DrawCpuBar(g_cpuUsage);
    Text(FormatText("CPU usage: %d%%", static_cast<int>(g_cpuUsage2)), W() - 260, H() - 48);
}
