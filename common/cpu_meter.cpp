// The CPU usage meter (see cpu_meter.h).
#include "common/cpu_meter.h"

CpuUsageMeter g_cpuMeter;
CpuUsageMeter g_cpuMeter2;
std::int16_t g_cpuUsage = -1;
std::int16_t g_cpuUsage2 = -1;
std::vector<int> g_cpuHistory;

static const std::uint64_t kFastInterval = 16;
static const std::uint64_t kSlowInterval = 200;

std::int16_t CpuUsageMeter::Sample(bool fast) {
    std::int16_t result = lastUsage;
    // Only one caller measures at a time; any other gets the last value.
    if (busy.fetch_add(1) + 1 == 1) {
        std::uint64_t now = g_cpuClock.tickCount();
        // A tick count that wrapped below the last one makes the difference "negative": enough.
        std::int64_t elapsed = static_cast<std::int64_t>(now - lastSampleTick);
        if (elapsed < 0 || static_cast<std::uint64_t>(elapsed) > (fast ? kFastInterval : kSlowInterval)) {
            Measure(now);
            result = lastUsage;
        }
    }
    busy.fetch_sub(1);
    return result;
}

void CpuUsageMeter::Measure(std::uint64_t now) {
    CpuTimes t;
    if (!g_cpuClock.readTimes(&t)) return;
    if (lastSampleTick != 0) {
        std::uint64_t systemDelta = (t.systemKernel - lastSystemKernel) + (t.systemUser - lastSystemUser);
        if (systemDelta != 0) {
            std::uint64_t processDelta = (t.processKernel - lastProcessKernel) + (t.processUser - lastProcessUser);
            // The process cannot have used more than the whole machine. When its time runs ahead,
            // the system's count is updated in coarser steps than the process's (Wine reads it
            // from the kernel's per-tick counters): keep the base and measure again at the next
            // call, so the deltas span the system's next step. Once they span the long interval,
            // a step is small beside them and what is left over is cut at 100.
            std::int64_t span = static_cast<std::int64_t>(now - lastSampleTick);
            if (processDelta > systemDelta && span >= 0 && static_cast<std::uint64_t>(span) <= kSlowInterval) return;
            double percent = static_cast<double>(processDelta) * 100.0 / static_cast<double>(systemDelta);
            lastUsage = static_cast<std::int16_t>(percent < 100.0 ? static_cast<int>(percent) : 100);
        }
    }
    lastSystemKernel = t.systemKernel;
    lastSystemUser = t.systemUser;
    lastProcessKernel = t.processKernel;
    lastProcessUser = t.processUser;
    lastSampleTick = now;
}
