// The system's process list with each process's figures as Windows keeps them there: private
// bytes, handle count, thread count. Wine 8 answers GetProcessMemoryInfo and GetProcessHandleCount
// with zeros, for another process and for the calling one alike; its process list carries the real
// figures, and Windows gives the same there. Link ntdll.
#pragma once

#include <windows.h>

#include <winternl.h>   // NtQuerySystemInformation

struct Figures {
    unsigned long long privateBytes;
    unsigned long long committedBytes;
    unsigned long handles;
    unsigned long threads;
};

// The system's process list (the private bytes come from each process's own memory counters).
class ProcessList {
public:
    ProcessList() {
        for (ULONG size = 1 << 16; size <= (1u << 26); size *= 2) {
            buffer_ = new char[size];
            NTSTATUS status = NtQuerySystemInformation(SystemProcessInformation, buffer_, size, nullptr);
            if (status >= 0) return;
            delete[] buffer_;
            buffer_ = nullptr;
            if (status != static_cast<NTSTATUS>(0xC0000004L)) return;   // anything but "too small"
        }
    }
    ~ProcessList() { delete[] buffer_; }
    ProcessList(const ProcessList&) = delete;
    ProcessList& operator=(const ProcessList&) = delete;

    bool valid() const { return buffer_ != nullptr; }

    // Calls visit(pid, name, figures) for each process.
    template <typename Visit>
    void Each(Visit visit) const {
        for (const char* at = buffer_; at;) {
            const SYSTEM_PROCESS_INFORMATION* entry = reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(at);
            Figures figures;
            figures.committedBytes = 0;   // read per process, by Read and ReportByName
#ifdef _MSC_VER
            figures.privateBytes = entry->PagefileUsage;   // private bytes are the pagefile usage
#else
            figures.privateBytes = entry->VirtualMemoryCounters.PagefileUsage;
#endif
            figures.handles = entry->HandleCount;
            figures.threads = entry->NumberOfThreads;
            visit(static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(entry->UniqueProcessId)), entry->ImageName, figures);
            at = entry->NextEntryOffset ? at + entry->NextEntryOffset : nullptr;
        }
    }

private:
    char* buffer_ = nullptr;
};

// The calling process's handle count from the list, or 0 when the list cannot be read.
inline unsigned long OwnHandleCount() {
    unsigned long handles = 0;
    ProcessList list;
    const DWORD self = GetCurrentProcessId();
    list.Each([&](DWORD pid, const UNICODE_STRING&, const Figures& figures) {
        if (pid == self) handles = figures.handles;
    });
    return handles;
}
