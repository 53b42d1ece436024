// Frame and CPU statistics (see frame_stats.h).
#include "frame/frame_stats.h"

#include <cstddef>

#include "common/settings.h"

int g_frameCounter = 0;
float g_fps = 0.0f;
long g_fpsDeadline = 0;
bool g_fpsWindowStarted = false;

static const long kWindowMs = 1000;

void CountFrame(long now) {
    if (!g_fpsWindowStarted) {
        g_fpsDeadline = now + kWindowMs;
        g_fpsWindowStarted = true;
    }
    if (!g_debugMode) return;
    g_frameCounter += 1;
    long late = now - g_fpsDeadline;
    if (late > 0) {
        float seconds = static_cast<float>(static_cast<double>(late) / 1000.0 + 1.0);
        g_fps = static_cast<float>(g_frameCounter) / seconds;
        g_frameCounter = 0;
        g_fpsDeadline = now + kWindowMs;
    }
}

void SampleCpuStatistics() {
    if (g_debugMode) {
        g_cpuUsage = g_cpuMeter.Sample(true);
        g_cpuUsage2 = g_cpuMeter2.Sample(false);
    }
    g_cpuHistory.push_back(g_cpuUsage);
    if (g_cpuHistory.size() > static_cast<std::size_t>(kCpuHistoryLength)) g_cpuHistory.erase(g_cpuHistory.begin());
}
