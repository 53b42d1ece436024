#!/usr/bin/env bash
# Runs one Windows program under Wine in Kestrane's own quiet prefix and returns its exit code.
# The loader and prefix match the executable: 32-bit programs go to the 32-bit Wine and prefix,
# 64-bit ones to the 64-bit Wine and prefix (tools/wine-env.sh).
# CMake uses it as the cross-compiling emulator, so ctest runs the Windows test executables
# through it; the harness and tools/run.sh start the game through it too.
# Windows that the program opens need an X display in DISPLAY (tools/test.sh starts Xvfb).
set -u
[ $# -ge 1 ] || { echo "usage: $0 program.exe [arguments...]" >&2; exit 2; }
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
bits=$(kw_pe_bits "$1") || { echo "wine-run: $1 is not a 32- or 64-bit Windows executable" >&2; exit 2; }
kw_use "$bits"
exec "$KW_LOADER" "$@"
