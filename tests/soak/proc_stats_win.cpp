// proc_stats: the Windows-side figures of running processes, as the soak run samples them from
// inside the game's own Wine prefix: private bytes, committed private bytes, handle count and
// thread count.
//   proc_stats NAME.exe    one line per process of that executable name (letter case ignored):
//                          "pid N private BYTES committed BYTES handles N threads N"; exit 1 when
//                          none runs
//   proc_stats --check     makes a child process of itself take 16 MiB that it writes, 16 MiB
//                          more that it only commits, 32 event handles and 3 threads, and
//                          checks that the same reading sees each of them change; exit 0 when it
//                          does (so the soak's figures are known to be real)
// Private bytes are the process's committed private memory as Windows counts it; Wine reports
// the resident anonymous memory of the process behind it, which also grows while memory committed
// long before is touched for the first time (Direct3D's command rings, for one, are committed
// whole and written round over minutes). "committed" is Windows' own meaning, read from the
// process's address space (committed_memory_win.h).
#include <windows.h>

#include "committed_memory_win.h"
#include "process_list_win.h"

#include <stdio.h>
#include <string.h>
#include <wchar.h>

namespace {

// The process's committed private bytes, or 0 when it cannot be opened.
unsigned long long CommittedBytesOf(DWORD pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid);
    if (!process) return 0;
    unsigned long long bytes = CommittedPrivateBytes(process);
    CloseHandle(process);
    return bytes;
}

bool Read(DWORD pid, Figures& figures) {
    ProcessList list;
    bool found = false;
    list.Each([&](DWORD id, const UNICODE_STRING&, const Figures& read) {
        if (id != pid) return;
        figures = read;
        found = true;
    });
    if (found) figures.committedBytes = CommittedBytesOf(pid);
    return found;
}

void Print(DWORD pid, const Figures& figures) {
    printf("pid %lu private %llu committed %llu handles %lu threads %lu\n", static_cast<unsigned long>(pid),
           figures.privateBytes, figures.committedBytes, figures.handles, figures.threads);
}

int ReportByName(const char* name) {
    wchar_t wide[MAX_PATH];
    if (!MultiByteToWideChar(CP_ACP, 0, name, -1, wide, MAX_PATH)) return 2;
    ProcessList list;
    if (!list.valid()) {
        fprintf(stderr, "proc_stats: no process list\n");
        return 2;
    }
    int found = 0;
    list.Each([&](DWORD pid, const UNICODE_STRING& image, const Figures& figures) {
        size_t length = image.Length / sizeof(wchar_t);
        if (!image.Buffer || length != wcslen(wide) || _wcsnicmp(image.Buffer, wide, length) != 0) return;
        Figures withCommitted = figures;
        withCommitted.committedBytes = CommittedBytesOf(pid);
        Print(pid, withCommitted);
        found++;
    });
    if (!found) fprintf(stderr, "proc_stats: no process named %s\n", name);
    return found ? 0 : 1;
}

const unsigned kChildBytes = 16u << 20;
const int kChildEvents = 32;
const int kChildThreads = 3;

DWORD WINAPI Idle(void* stop) {
    WaitForSingleObject(static_cast<HANDLE>(stop), INFINITE);
    return 0;
}

// The child: says it is at rest and waits to be read, then takes its memory, handles and threads
// and waits to be read again. The events come from the parent by name.
int RunChild(const char* tag) {
    char name[64];
    snprintf(name, sizeof name, "proc_stats_ready_%s", tag);
    HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, name);
    snprintf(name, sizeof name, "proc_stats_go_%s", tag);
    HANDLE go = OpenEventA(SYNCHRONIZE, FALSE, name);
    snprintf(name, sizeof name, "proc_stats_taken_%s", tag);
    HANDLE taken = OpenEventA(EVENT_MODIFY_STATE, FALSE, name);
    snprintf(name, sizeof name, "proc_stats_stop_%s", tag);
    HANDLE stop = OpenEventA(SYNCHRONIZE, FALSE, name);
    if (!ready || !go || !taken || !stop) return 3;
    SetEvent(ready);
    WaitForSingleObject(go, INFINITE);
    char* memory = static_cast<char*>(VirtualAlloc(nullptr, kChildBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!memory) return 4;
    for (unsigned i = 0; i < kChildBytes; i += 4096) memory[i] = 1;   // resident, not only committed
    // Committed and never touched: Windows counts it as private bytes, Wine's figure does not.
    if (!VirtualAlloc(nullptr, kChildBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) return 4;
    for (int i = 0; i < kChildEvents; ++i) CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Small stacks, so that the committed figure shows the memory above rather than the threads.
    for (int i = 0; i < kChildThreads; ++i)
        CreateThread(nullptr, 64 << 10, Idle, stop, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    SetEvent(taken);
    WaitForSingleObject(stop, INFINITE);
    return 0;
}

bool Expect(const char* what, long long change, long long least, long long most) {
    bool ok = change >= least && change <= most;
    printf("%s %s: changed by %lld (expected %lld to %lld)\n", ok ? "ok  " : "FAIL", what, change, least, most);
    return ok;
}

int RunCheck() {
    char self[MAX_PATH], tag[16], name[64];
    GetModuleFileNameA(nullptr, self, sizeof self);
    snprintf(tag, sizeof tag, "%lu", static_cast<unsigned long>(GetCurrentProcessId()));
    snprintf(name, sizeof name, "proc_stats_ready_%s", tag);
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, name);
    snprintf(name, sizeof name, "proc_stats_go_%s", tag);
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, name);
    snprintf(name, sizeof name, "proc_stats_taken_%s", tag);
    HANDLE taken = CreateEventA(nullptr, TRUE, FALSE, name);
    snprintf(name, sizeof name, "proc_stats_stop_%s", tag);
    HANDLE stop = CreateEventA(nullptr, TRUE, FALSE, name);

    char command[MAX_PATH + 64];
    snprintf(command, sizeof command, "\"%s\" --child %s", self, tag);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child = {};
    if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child)) {
        printf("FAIL cannot start the child (error %lu)\n", static_cast<unsigned long>(GetLastError()));
        return 1;
    }
    Figures before, after;
    bool ok = WaitForSingleObject(ready, 60000) == WAIT_OBJECT_0;
    ok = Read(child.dwProcessId, before) && ok;
    SetEvent(go);
    ok = WaitForSingleObject(taken, 60000) == WAIT_OBJECT_0 && ok;
    ok = Read(child.dwProcessId, after) && ok;
    Print(child.dwProcessId, before);
    Print(child.dwProcessId, after);
    // Wine's private bytes see the written memory only, Windows' the committed memory too.
    ok = Expect("private bytes", static_cast<long long>(after.privateBytes - before.privateBytes), kChildBytes,
                2 * kChildBytes + (8 << 20)) && ok;
    ok = Expect("committed bytes", static_cast<long long>(after.committedBytes - before.committedBytes),
                2 * kChildBytes, 2 * kChildBytes + (8 << 20)) && ok;
    // Windows counts the threads' handles too, Wine 8 only the events.
    ok = Expect("handles", static_cast<long long>(after.handles) - before.handles, kChildEvents,
                kChildEvents + kChildThreads + 8) && ok;
    ok = Expect("threads", static_cast<long long>(after.threads) - before.threads, kChildThreads, kChildThreads) && ok;
    SetEvent(stop);
    WaitForSingleObject(child.hProcess, 60000);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "--child") == 0) return RunChild(argv[2]);
    if (argc == 2 && strcmp(argv[1], "--check") == 0) return RunCheck();
    if (argc == 2) return ReportByName(argv[1]);
    fprintf(stderr, "usage: proc_stats NAME.exe | --check\n");
    return 2;
}
