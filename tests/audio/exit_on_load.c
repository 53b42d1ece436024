/* A DLL that ends the process loading it with exit code 86, before that process can call
   anything in it. The engine fallback test plants it beside Kestrane.exe as xaudio2_9.dll: if
   the game ever loaded a DLL of that name from its own folder, it would end before its window. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) ExitProcess(86);
    return TRUE;
}
