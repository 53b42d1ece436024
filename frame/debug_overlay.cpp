// The version caption and the debug overlay (see debug_overlay.h).
#include "frame/debug_overlay.h"

#include <vector>

#include "common/cpu_meter.h"
#include "common/settings.h"
#include "frame/frame_stats.h"
#include "text2d/draw_2d.h"

namespace {

const float kOutline = 0.73333335f;   // the panel's dark yellow
const float kBarPixelsPerFrame = 0.7843f;   // 255 frames fill the 200-pixel bar
const float kMarks[] = {252.157f, 236.471f, 212.942f, 181.57f, 103.14f};   // 10 .. 200 frames

// The graph's points, kept from frame to frame so that no frame allocates them.
std::vector<D3DXVECTOR2> s_graphPoints;

// Positions are measured from the screen's bottom-right corner.
int W() { return g_screenWidth; }
int H() { return g_screenHeight; }

void Text(const char* text, int left, int top) {
    DrawText2D(text, kCourierFont, left, top, 0xFFFFFFFF, 0, 0, W(), H());
}

// The panel's thick lines: the frame bar (the frames counted so far in this second, red turning
// green), the horizontal edges of the bar's and the graph's outlines, and the CPU bar (green at
// 0 %, orange-red at 100 %).
void DrawThickLines(int n, int usage) {
    float green = static_cast<float>(n % 256) / 255.0f;
    DrawLine2D(W() - 260, H() - 149, static_cast<int>(static_cast<float>(W() - 260) + static_cast<float>(n) * kBarPixelsPerFrame),
               H() - 149, 10, 1.0f - green, green, 0.0f, 1.0f);
    FrameRectAcross2D(static_cast<float>(W() - 260), static_cast<float>(H() - 144), 200, 10, 1, kOutline, kOutline,
                      0.0f, 1.0f);
    FrameRectAcross2D(static_cast<float>(W() - 260), static_cast<float>(H() - 68), 200, 54, 1, kOutline, kOutline,
                      0.0f, 1.0f);
    DWORD red = static_cast<DWORD>(2 * usage) & 0xFF;
    ColourF c = UnpackColour(0xFF000000 | (red << 16) | ((255 - red) << 8));
    DrawLine2D(W() - 260, H() - 58, static_cast<int>(static_cast<float>(W() - 258) + static_cast<float>(usage) * 0.5f),
               H() - 58, 10, c.r, c.g, c.b, c.a);
}

// The one-pixel lines: the vertical edges of both outlines, the bar's marks at 10, 30, 60, 100 and
// 200 frames, and the graph of the last 100 fast readings, 2 pixels apart (100 % is 50 pixels
// high), as one polyline whose segments join neighbouring readings.
void DrawThinLines() {
    FrameRectDown2D(static_cast<float>(W() - 260), static_cast<float>(H() - 144), 200, 10, 1, kOutline, kOutline, 0.0f,
                    1.0f);
    for (float m : kMarks) {
        int x = static_cast<int>(static_cast<float>(W()) - m);
        DrawLine2D(x, H() - 144, x, H() - 154, 1, kOutline, kOutline, 0.0f, 1.0f);
    }
    FrameRectDown2D(static_cast<float>(W() - 260), static_cast<float>(H() - 68), 200, 54, 1, kOutline, kOutline, 0.0f,
                    1.0f);
    const std::vector<int>& h = g_cpuHistory;
    float base = static_cast<float>(H() - 70);
    s_graphPoints.resize(h.size());
    for (size_t i = 0; i < h.size(); ++i) {
        s_graphPoints[i] = D3DXVECTOR2(static_cast<float>(W() - 260 + 2 * static_cast<int>(i)),
                                       static_cast<float>(static_cast<int>(base - static_cast<float>(h[i]) * 0.5f)));
    }
    DrawPolyline2D(s_graphPoints.data(), static_cast<int>(s_graphPoints.size()), 1, 0.06666667f, 0.6f, 1.0f, 1.0f);
}

}  // namespace

void DrawVersionCaption() {
    DrawText2D(g_versionText, kCourierFont, W() - 150, H() - 28, 0xFFFFC896, 0, 0, W(), H());
}

// All the panel's lines go in one batch of the line object, the thick ones first and the thin
// ones over them, which reaches the device as two draws instead of one per line. The screen is
// the same as with each primitive drawn in turn: every line is opaque, so where two of one
// colour meet the order does not show, and where colours meet (the outlines and marks over the
// frame bar, the graph over the outline's left edge) the later one was drawn later before too.
// The figures go last; they touch no line.
void DrawDebugOverlay() {
    int n = g_frameCounter;
    BeginLines2D();
    DrawThickLines(n, g_cpuUsage);
    DrawThinLines();
    EndLines2D();
    Text(FormatText("FRU: %i", n), W() - 120, H() - 138);
    Text(FormatText("FPS: %f", static_cast<double>(g_fps)), W() - 260, H() - 138);
    Text(FormatText("CPU usage: %d%%", static_cast<int>(g_cpuUsage2)), W() - 260, H() - 48);
}
