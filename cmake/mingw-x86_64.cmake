# Cross toolchain: 64-bit Windows with MinGW-w64 (Debian g++-mingw-w64-x86-64-posix). The same
# code as the i686 build; it is the one that runs under Wine on hosts that execute no 32-bit code.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KESTRANE_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
