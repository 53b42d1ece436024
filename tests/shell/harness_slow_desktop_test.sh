#!/usr/bin/env bash
# The scripted player on a machine where Wine's desktop is not up in time: the game's first start
# finds no desktop (here made certain by taking the prefixes' explorer.exe, Wine's stand-in for
# the Windows desktop, away until that start has failed), cannot create its window and ends with
# 1. kh_launch must see that failure for what it is, start the game again from a fresh
# wineserver, and get the window; the game then plays its first frame and ends with 0 after
# Alt+F4.
# Usage: harness_slow_desktop_test.sh path/to/Kestrane.exe
set -u
source "$(dirname "$0")/../../tools/harness/harness.sh"
work=$(mktemp -d)

kh_start_display 800 600 || exit 1
kh_layout "$work/run" "$1" "$(kh_settings resolution_detect=0 resolution_width=800 resolution_height=600 \
    fullscreen=0 log=0)"

# Every explorer.exe of this display's prefixes (a 64-bit prefix has a 32-bit one as well).
desktops=()
for prefix in "${KH_PREFIXES[@]}"; do
    for folder in system32 syswow64; do
        [ -f "$prefix/drive_c/windows/$folder/explorer.exe" ] && desktops+=("$prefix/drive_c/windows/$folder/explorer.exe")
    done
done
for file in "${desktops[@]}"; do mv "$file" "$file.away"; done
# Back as soon as the first start has failed: kh_launch keeps its stderr as game.stderr.1.
(until [ -e "$KH_RUN_DIR/game.stderr.1" ]; do sleep 0.05; done
 for file in "${desktops[@]}"; do mv "$file.away" "$file"; done) &
restorer=$!

launched=no
kh_launch && launched=yes
kill "$restorer" 2>/dev/null
kh_expect_eq "the prefixes had a desktop program to take away" yes "$([ ${#desktops[@]} -gt 0 ] && echo yes || echo no)"
kh_expect_match "the first start found no desktop" '^Kestrane: the window could not be created \(error 0\)' \
    "$(cat "$KH_RUN_DIR/game.stderr.1" 2>/dev/null)"
kh_expect_eq "the game started again has its window" yes "$launched"
if [ "$launched" = yes ]; then
    kh_wait_first_frame || kh_expect_eq "first frame" yes no
    kh_close
    kh_expect_eq "exit code after Alt+F4" 0 "$KH_EXIT"
fi
[ "$KH_FAILURES" -eq 0 ] && rm -rf "$work"
kh_finish
