// CpuUsageMeter: how much of the machine's processor time the game itself uses, as the debug
// overlay shows it. The share of the process's kernel-plus-user time in the whole system's
// kernel-plus-user time (every processor, idle time included) between two measurements, in whole
// percent. A meter measures again only once its interval has passed and otherwise answers with
// its last value, so it can be asked every frame. The figure stays within 0 to 100: a process time
// that runs ahead of the system's (whose count moves in coarser steps) is measured again over a
// longer span, up to the long interval, and what is still left over is cut at 100.
//
// The operating system's accounting is read through one seam, g_cpuClock, which the Windows
// build points at the system's calls (cpu_clock_win.cpp) and tests point at a fake.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

// The four times one measurement reads, in 100-nanosecond units.
struct CpuTimes {
    std::uint64_t systemKernel;   // includes the idle time
    std::uint64_t systemUser;
    std::uint64_t processKernel;
    std::uint64_t processUser;
};

struct CpuClock {
    std::uint32_t (*tickCount)();          // milliseconds, wrapping at 2^32
    bool (*readTimes)(CpuTimes* times);    // false when the system refused a read
};
extern CpuClock g_cpuClock;

class CpuUsageMeter {
public:
    // The usage in percent: -1 until a second measurement has been made. fast: at most one
    // measurement every 16 ms, else every 200 ms.
    std::int16_t Sample(bool fast);

    std::uint64_t lastSystemKernel = 0;
    std::uint64_t lastSystemUser = 0;
    std::uint64_t lastProcessKernel = 0;
    std::uint64_t lastProcessUser = 0;
    std::int16_t lastUsage = -1;
    std::uint64_t lastSampleTick = 0;   // 0: never measured
    std::atomic<std::int32_t> busy{0};  // Sample calls in progress

private:
    void Measure(std::uint64_t now);
};

extern CpuUsageMeter g_cpuMeter;    // sampled with the short interval
extern CpuUsageMeter g_cpuMeter2;   // sampled with the long interval
extern std::int16_t g_cpuUsage;     // the last result of g_cpuMeter
extern std::int16_t g_cpuUsage2;    // the last result of g_cpuMeter2

// The fast meter's last readings, oldest first, as the debug overlay draws them: start-up fills it
// with kCpuHistoryLength zeros and every frame adds one reading and drops the oldest.
extern std::vector<int> g_cpuHistory;
const int kCpuHistoryLength = 100;
