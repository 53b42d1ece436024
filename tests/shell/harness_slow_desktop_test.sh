#!/usr/bin/env bash
# The scripted player on a machine too busy for Wine's desktop: the prefix's explorer.exe (Wine's
# stand-in for the Windows desktop) is held stopped as soon as it starts, so the game's first
# start finds no desktop and cannot create its window. kh_launch must see that failure for what
# it is, start the game again from a fresh wineserver, and get the window; the game then plays
# its first frame and ends with 0 after Alt+F4.
# Usage: harness_slow_desktop_test.sh path/to/Kestrane.exe
set -u
source "$(dirname "$0")/../../tools/harness/harness.sh"
work=$(mktemp -d)

kh_start_display 800 600 || exit 1
kh_layout "$work/run" "$1" "$(kh_settings resolution_detect=0 resolution_width=800 resolution_height=600 \
    fullscreen=0 log=0)"

# The first explorer.exe of this display's prefixes, stopped for good (ending the prefix's
# processes ends it). Prints its pid.
hold_first_desktop() {
    local p program prefix
    while :; do
        for p in /proc/[0-9]*; do
            program=""
            { IFS= read -r -d '' program <"$p/cmdline"; } 2>/dev/null
            case "$program" in *'\explorer.exe') ;; *) continue ;; esac
            for prefix in "${KH_PREFIXES[@]}"; do
                if { tr '\0' '\n' <"$p/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$prefix"; then
                    kill -STOP "${p#/proc/}" && echo "${p#/proc/}"
                    return 0
                fi
            done
        done
        sleep 0.05
    done
}
hold_first_desktop >"$work/held" &
holder=$!

launched=no
kh_launch && launched=yes
kill "$holder" 2>/dev/null
kh_expect_match "the desktop was held" '^[0-9]+$' "$(cat "$work/held")"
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
