// The CPU usage meter against a scripted clock: -1 until the second measurement, the percentage
// from the deltas, no system read inside the interval, the wrapped tick count, a system that did
// not advance, a refused read and a second caller while one is measuring. In the Windows build
// the same program also checks the real clock: a thread that keeps one processor busy reads as
// its share of all processors, measured independently from the thread's own times.
#include <gtest/gtest.h>

#include <cstdint>

#include "common/cpu_meter.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

// The scripted clock: what the next tick and time reads return, and how many reads were made.
struct Script {
    std::uint32_t tick = 1000;
    CpuTimes times = {0, 0, 0, 0};
    bool refuse = false;
    int reads = 0;
    CpuUsageMeter* reenter = nullptr;   // a meter sampled again from inside a read
    std::int16_t reentered = 0;
};
Script s_script;

std::uint32_t ScriptTick() { return s_script.tick; }
bool ScriptTimes(CpuTimes* t) {
    ++s_script.reads;
    if (s_script.reenter) s_script.reentered = s_script.reenter->Sample(true);
    if (s_script.refuse) return false;
    *t = s_script.times;
    return true;
}

// Advances the script: ms of ticks, and the system's and process's times (kernel and user split
// evenly, in 100-ns units).
void Advance(std::uint32_t ms, std::uint64_t system, std::uint64_t process) {
    s_script.tick += ms;
    s_script.times.systemKernel += system / 2;
    s_script.times.systemUser += system - system / 2;
    s_script.times.processKernel += process / 3;
    s_script.times.processUser += process - process / 3;
}

class CpuMeterTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = g_cpuClock;
        s_script = Script();
        g_cpuClock = CpuClock{ScriptTick, ScriptTimes};
    }
    void TearDown() override { g_cpuClock = m_saved; }
    CpuClock m_saved;
};

TEST_F(CpuMeterTest, FirstMeasurementOnlyRecordsThenDeltasGiveThePercentage) {
    CpuUsageMeter meter;
    EXPECT_EQ(meter.Sample(true), -1) << "the first measurement has nothing to compare with";
    EXPECT_EQ(s_script.reads, 1);
    struct Step {
        std::uint32_t ms;
        std::uint64_t system, process;
        std::int16_t percent;
    } steps[] = {
        {17, 4000, 1000, 25},
        {17, 3000, 2999, 99},    // truncated, not rounded
        {17, 1000, 0, 0},
        {17, 1000, 1000, 100},
        {17, 0, 0, 100},         // the system did not advance: the last value stays
        {17, 6, 1, 16},
    };
    for (const Step& s : steps) {
        Advance(s.ms, s.system, s.process);
        EXPECT_EQ(meter.Sample(true), s.percent) << s.system << " " << s.process;
    }
    // Base times still moved on in the step that kept its value.
    EXPECT_EQ(meter.lastSystemKernel + meter.lastSystemUser, s_script.times.systemKernel + s_script.times.systemUser);
}

// The system's count moving in coarser steps than the process's (as under Wine): a measurement
// whose process delta is larger than the system's keeps its base and measures again at the next
// call, so the figure comes from the longer span; after the long interval it is cut at 100.
TEST_F(CpuMeterTest, AProcessTimeAheadOfTheSystemNeverReadsAbove100) {
    CpuUsageMeter meter;
    meter.Sample(true);
    Advance(17, 1000, 500);
    ASSERT_EQ(meter.Sample(true), 50);
    struct Step {
        std::uint32_t ms;
        std::uint64_t system, process;
        std::int16_t percent;
    } steps[] = {
        {17, 1000, 1600, 50},   // ahead: the last value, base kept
        {1, 2000, 400, 66},     // the system caught up: 2000 of 3000 over both calls
        {17, 100, 1600, 66},    // ahead again, for longer than the long interval
        {50, 100, 1600, 66},
        {100, 100, 1600, 66},
        {50, 100, 1600, 100},   // 217 ms: cut at 100, base moved
        {17, 1000, 1000, 100},
        {17, 1000, 10, 1},
    };
    for (const Step& s : steps) {
        Advance(s.ms, s.system, s.process);
        std::int16_t percent = meter.Sample(true);
        EXPECT_EQ(percent, s.percent) << s.ms << " ms, " << s.system << " " << s.process;
        EXPECT_LE(percent, 100);
    }
}

TEST_F(CpuMeterTest, InsideTheIntervalNothingIsReadAndTheLastValueReturns) {
    struct Case {
        bool fast;
        std::uint32_t interval;
    } cases[] = {{true, 16}, {false, 200}};
    for (const Case& c : cases) {
        CpuUsageMeter meter;
        meter.Sample(c.fast);
        Advance(c.interval + 1, 1000, 500);
        ASSERT_EQ(meter.Sample(c.fast), 50);
        int reads = s_script.reads;
        Advance(c.interval, 1000, 1000);   // exactly the interval is not enough
        EXPECT_EQ(meter.Sample(c.fast), 50);
        EXPECT_EQ(s_script.reads, reads) << "no system read within the interval";
        Advance(1, 0, 0);
        EXPECT_EQ(meter.Sample(c.fast), 100) << "the deltas span both advances";
        EXPECT_EQ(s_script.reads, reads + 1);
    }
}

TEST_F(CpuMeterTest, AWrappedTickCountCountsAsEnoughTime) {
    CpuUsageMeter meter;
    s_script.tick = 0xFFFFFFF0u;
    meter.Sample(true);
    s_script.tick = 5;   // wrapped: below the last tick
    s_script.times.systemUser += 100;
    s_script.times.processUser += 10;
    EXPECT_EQ(meter.Sample(true), 10);
    EXPECT_EQ(meter.lastSampleTick, 5u) << "the high half stays 0";
}

TEST_F(CpuMeterTest, ARefusedReadKeepsEverything) {
    CpuUsageMeter meter;
    meter.Sample(true);
    Advance(20, 100, 40);
    s_script.refuse = true;
    EXPECT_EQ(meter.Sample(true), -1);
    EXPECT_EQ(meter.lastSampleTick, 1000u) << "not moved: the next try measures again";
    s_script.refuse = false;
    EXPECT_EQ(meter.Sample(true), 40);
}

TEST_F(CpuMeterTest, ASecondCallerWhileMeasuringGetsTheLastValue) {
    CpuUsageMeter meter;
    meter.Sample(true);
    Advance(20, 100, 30);
    meter.Sample(true);   // 30
    Advance(20, 100, 60);
    s_script.reenter = &meter;
    int reads = s_script.reads;
    EXPECT_EQ(meter.Sample(true), 60);
    EXPECT_EQ(s_script.reentered, 30) << "the inner call did not measure";
    EXPECT_EQ(s_script.reads, reads + 1);
    EXPECT_EQ(meter.busy.load(), 0);
}

#if defined(_WIN32)
std::uint64_t Value(const FILETIME& t) { return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

DWORD WINAPI Spin(LPVOID stop) {
    volatile unsigned long n = 0;
    while (!*static_cast<volatile LONG*>(stop)) ++n;
    return 0;
}

// The real clock: the meter against the busy thread's own accounting over the same second. On
// an idle two-processor machine both read about 50; on a loaded one the thread gets less, and
// both see the same share.
TEST(CpuMeterOnWindows, OneBusyThreadReadsAsItsShareOfAllProcessors) {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    CpuUsageMeter meter;
    EXPECT_EQ(meter.Sample(false), -1);
    volatile LONG stop = 0;
    HANDLE thread = CreateThread(nullptr, 0, Spin, const_cast<LONG*>(&stop), 0, nullptr);
    ASSERT_NE(thread, nullptr);
    Sleep(50);
    meter.Sample(false);   // the base, with the thread already spinning
    FILETIME c, e, k0, u0, k1, u1;
    GetThreadTimes(thread, &c, &e, &k0, &u0);
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    Sleep(1000);
    std::int16_t percent = meter.Sample(false);
    GetThreadTimes(thread, &c, &e, &k1, &u1);
    QueryPerformanceCounter(&t1);
    stop = 1;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    double threadSeconds = static_cast<double>(Value(k1) - Value(k0) + Value(u1) - Value(u0)) / 1e7;
    double wallSeconds = static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(f.QuadPart);
    double expected = 100.0 * threadSeconds / (wallSeconds * info.dwNumberOfProcessors);
    std::printf("meter %d%%, thread's share %.1f%% of %lu processors\n", percent, expected,
                static_cast<unsigned long>(info.dwNumberOfProcessors));
    EXPECT_NEAR(percent, expected, 10.0);
    EXPECT_GT(percent, 0);
}
#endif

}  // namespace
