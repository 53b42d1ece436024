// Private bytes as Windows counts them: the committed pages of every private allocation of a
// process, summed region by region over its address space. Wine's own "private bytes" figure is
// the resident anonymous memory instead, which also grows while memory committed long before is
// touched for the first time; this one does not.
#pragma once

#include <windows.h>

inline unsigned long long CommittedPrivateBytes(HANDLE process) {
    unsigned long long bytes = 0;
    MEMORY_BASIC_INFORMATION region;
    const char* at = nullptr;
    while (VirtualQueryEx(process, at, &region, sizeof region) == sizeof region) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) bytes += region.RegionSize;
        const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
        if (next <= at) break;   // the top of the address space
        at = next;
    }
    return bytes;
}
