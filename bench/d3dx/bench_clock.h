// The clock and the result record the Windows benchmarks share (bench_load_win, bench_draw_win,
// bench_text2d_win, bench_chest_win): milliseconds from the performance counter, and a median with
// a fastest sample.
#pragma once

#include <windows.h>

inline double NowMs() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct Timing {
    double median, fastest;
};
