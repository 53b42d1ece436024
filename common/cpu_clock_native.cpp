// The CPU meter's clock where the game does not run (native test builds): nothing to read until
// a test installs its own clock.
#include "common/cpu_meter.h"

static std::uint32_t NoTicks() { return 0; }
static bool NoTimes(CpuTimes*) { return false; }

CpuClock g_cpuClock = {NoTicks, NoTimes};
