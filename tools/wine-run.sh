#!/usr/bin/env bash
# Runs one Windows program under Wine in Kestrane's own quiet prefix and returns its exit code.
# The loader and prefix match the executable: 32-bit programs go to the 32-bit Wine and prefix,
# 64-bit ones to the 64-bit Wine and prefix (tools/wine-env.sh).
# CMake uses it as the cross-compiling emulator, so ctest runs the Windows test executables
# through it; the harness and tools/run.sh start the game through it too.
# Windows that the program opens need an X display in DISPLAY (tools/test.sh starts Xvfb).
#   wine-run.sh [--wait] program.exe [arguments...]
# --wait starts the program through Wine's own "start /wait", whose exit code is the one Windows
# recorded when the program ended. Wine's server ends a process that is slow to go after it has
# exited (seen on a busy machine, after a clean Alt+F4) with SIGKILL, and the loader's own status
# then reads 137 where the program said 0.
set -u
wait=0
if [ "${1:-}" = --wait ]; then
    wait=1
    shift
fi
[ $# -ge 1 ] || { echo "usage: $0 [--wait] program.exe [arguments...]" >&2; exit 2; }
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
bits=$(kw_pe_bits "$1") || { echo "wine-run: $1 is not a 32- or 64-bit Windows executable" >&2; exit 2; }
kw_use "$bits"
if [ "$wait" = 1 ]; then
    # start takes a Windows path (a Unix one through its /unix, which would also move the program
    # into its own folder): the folder it runs in stays the caller's. Wine maps Z: to /.
    program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
    shift
    exec "$KW_LOADER" start /wait /b "Z:${program//\//\\}" "$@"
fi
exec "$KW_LOADER" "$@"
