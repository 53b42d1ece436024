// The statistics the debug overlay shows: frames counted in one-second windows, and the history
// of the fast CPU meter's last 100 readings. RenderFrame counts the frame at its start and
// samples the meters at its end; the overlay reads what is here.
#pragma once

#include "common/cpu_meter.h"   // the meters and their history, g_cpuHistory

extern int g_frameCounter;           // frames counted in the current window ("FRU")
extern float g_fps;                  // frames per second of the last closed window
extern long g_fpsDeadline;           // when the current window closes, in clock milliseconds
extern bool g_fpsWindowStarted;      // the first frame has set the deadline

// The frame-rate window at the start of a frame, now in milliseconds. A window closes at the
// first frame after its deadline; its count is divided by its true length. Counts only while
// g_debugMode is set: a window after a pause is long and its rate low.
void CountFrame(long now);

// At the end of a frame: both CPU meters while g_debugMode is set, then the fast reading into
// the history, which keeps its last 100 values.
void SampleCpuStatistics();
