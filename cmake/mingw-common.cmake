# Shared part of the two Windows toolchains (mingw-i686.cmake, mingw-x86_64.cmake): the caller sets
# KESTRANE_MINGW_TRIPLE and CMAKE_SYSTEM_PROCESSOR first.
set(CMAKE_SYSTEM_NAME Windows)
# The posix-thread variant: its C++ runtime has std::mutex and std::thread, which GoogleTest
# needs; -static links its winpthread in, so the exe still needs no MinGW DLL.
set(CMAKE_C_COMPILER ${KESTRANE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KESTRANE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KESTRANE_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${KESTRANE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Windows test executables run under Wine; wine-run.sh picks the 32- or 64-bit loader and prefix
# from the executable itself, and --wait reads the exit code Windows recorded (a test program that
# passed and was slow to go on a busy machine was killed by Wine's server, and failed).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run.sh --wait)
