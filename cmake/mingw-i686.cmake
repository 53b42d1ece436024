# Cross toolchain: 32-bit Windows with MinGW-w64 (Debian g++-mingw-w64-i686-posix). The game we
# ship is this build.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KESTRANE_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
