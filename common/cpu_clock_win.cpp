// The CPU meter's clock on Windows: the tick count and the system's and this process's times.
#include <windows.h>

#include "common/cpu_meter.h"

static std::uint64_t Value(const FILETIME& t) {
    return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

static std::uint32_t TickCount() { return GetTickCount(); }

static bool ReadTimes(CpuTimes* times) {
    FILETIME idle, kernel, user, creation, exit, processKernel, processUser;
    if (!GetSystemTimes(&idle, &kernel, &user)) return false;
    if (!GetProcessTimes(GetCurrentProcess(), &creation, &exit, &processKernel, &processUser)) return false;
    times->systemKernel = Value(kernel);
    times->systemUser = Value(user);
    times->processKernel = Value(processKernel);
    times->processUser = Value(processUser);
    return true;
}

CpuClock g_cpuClock = {TickCount, ReadTimes};
