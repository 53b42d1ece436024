// The clock and the result record the Windows benchmarks share (bench_load_win, bench_draw_win,
// bench_text2d_win, bench_chest_win): a stopwatch on the performance counter, and a median with a fastest
// sample.
#pragma once

#include <windows.h>

// Milliseconds since it started (or restarted). The interval is taken in whole counter ticks
// before it becomes a double: once a Direct3D device exists, the 32-bit build's x87 unit computes
// at single precision (as Direct3D sets it without D3DCREATE_FPU_PRESERVE), and an absolute
// counter value in a double would then be good to about a millisecond only.
class Stopwatch {
public:
    Stopwatch() { Restart(); }
    void Restart() { start_ = Ticks(); }
    double Ms() const { return static_cast<double>(Ticks() - start_) * 1000.0 / static_cast<double>(Frequency()); }

private:
    static LONGLONG Ticks() {
        LARGE_INTEGER t;
        QueryPerformanceCounter(&t);
        return t.QuadPart;
    }
    static LONGLONG Frequency() {
        static const LONGLONG frequency = [] {
            LARGE_INTEGER f;
            QueryPerformanceFrequency(&f);
            return f.QuadPart;
        }();
        return frequency;
    }
    LONGLONG start_;
};

struct Timing {
    double median, fastest;
};
