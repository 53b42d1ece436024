// The debug overlay's statistics: the frame-rate window (counting only while g_debugMode is set,
// closing at the first frame after its deadline, dividing by its true length, the counter at 0 in
// the closing frame) and the CPU history that always keeps the last 100 readings.
#include <gtest/gtest.h>

#include "common/cpu_meter.h"
#include "common/settings.h"
#include "frame/frame_stats.h"

namespace {

class FrameStats : public ::testing::Test {
protected:
    void SetUp() override {
        g_frameCounter = 0;
        g_fps = 0.0f;
        g_fpsWindowStarted = false;
        g_debugMode = true;
        g_cpuHistory.assign(kCpuHistoryLength, 0);
    }
};

TEST_F(FrameStats, AWindowClosesAtTheFirstFrameAfterItsDeadline) {
    CountFrame(5000);   // the first frame sets the deadline a second ahead, and counts
    EXPECT_EQ(g_fpsDeadline, 6000);
    for (long t = 5010; t <= 6000; t += 10) CountFrame(t);   // 100 more frames, the last exactly at the deadline
    EXPECT_EQ(g_frameCounter, 101) << "exactly at the deadline is not late";
    CountFrame(6250);   // 250 ms late: the window lasted 1.25 s
    EXPECT_EQ(g_frameCounter, 0) << "the closing frame shows 0";
    EXPECT_FLOAT_EQ(g_fps, 102.0f / 1.25f);
    EXPECT_EQ(g_fpsDeadline, 7250);
}

TEST_F(FrameStats, NothingIsCountedWithoutTheDebugFlag) {
    g_debugMode = false;
    CountFrame(1000);
    EXPECT_EQ(g_fpsDeadline, 2000) << "the first frame sets the deadline even so";
    for (long t = 1100; t < 10000; t += 100) CountFrame(t);
    EXPECT_EQ(g_frameCounter, 0);
    EXPECT_EQ(g_fpsDeadline, 2000) << "the deadline stays where it was";
    g_debugMode = true;
    CountFrame(10000);   // 8 s late: the long window's rate is low
    EXPECT_FLOAT_EQ(g_fps, 1.0f / 9.0f);
}

TEST_F(FrameStats, HistoryKeepsTheLast100FastReadingsDebugOrNot) {
    // A scripted clock: the meters read 20 % after their first measurement.
    static std::uint32_t tick = 1000;
    static CpuTimes times = {0, 0, 0, 0};
    CpuClock saved = g_cpuClock;
    g_cpuClock = CpuClock{[]() { return tick; }, [](CpuTimes* t) {
                              *t = times;
                              return true;
                          }};
    for (int frame = 0; frame < 150; ++frame) {
        tick += 300;
        times.systemUser += 100;
        times.processUser += 20;
        SampleCpuStatistics();
    }
    ASSERT_EQ(g_cpuHistory.size(), 100u);
    EXPECT_EQ(g_cpuHistory.back(), 20);
    EXPECT_EQ(g_cpuUsage2, 20);
    g_debugMode = false;
    g_cpuUsage = 33;
    SampleCpuStatistics();
    EXPECT_EQ(g_cpuHistory.size(), 100u);
    EXPECT_EQ(g_cpuHistory.back(), 33) << "without the flag the last fast reading repeats";
    EXPECT_EQ(g_cpuHistory[98], 20);
    g_cpuClock = saved;
}

}  // namespace
