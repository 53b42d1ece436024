#!/usr/bin/env bash
# The game with pieces of its asset tree missing, as a player who deleted or lost them would meet
# it: it starts, draws what it has for 10 s, and Alt+F4 still ends it with exit code 0 and a full
# start-up log. A screenshot of each case is kept in the test's folder for a person to look at.
# Usage: missing_assets_test.sh path/to/Kestrane.exe OUTDIR
set -u
source "$(dirname "$0")/../../tools/harness/harness.sh"
exe=$1
kh_use_folders "$2"
settings=$(kh_settings resolution_detect=0 resolution_width=640 resolution_height=400 fullscreen=0 log=1)

kh_start_display 800 600 || exit 1
# case name | path removed from the run folder
while IFS='|' read -r name removed; do
    echo "-- $name"
    dir="$work/${name//[^a-z0-9]/_}"
    kh_layout "$dir" "$exe" "$settings"
    rm -rf "${dir:?}/$removed"
    if ! kh_launch; then
        kh_expect_eq "$name: window" yes no
        continue
    fi
    kh_focus
    sleep 10
    kh_expect_eq "$name: still running after 10 s" yes "$(kh_alive "$KH_GAME_PID" && echo yes || echo no)"
    kh_screenshot "$shots/${name//[^a-z0-9]/_}.png"
    kh_close
    kh_expect_eq "$name: exit code after Alt+F4" 0 "$KH_EXIT"
    kh_expect_eq "$name: start-up log" "$KH_START_LOG" "$(kh_log)"
done <<'CASES'
no ground texture|Materials/Textures/gr01.png
no terrain|Models/map.x
no figure|Models/chara_PH.x
no fonts folder|Fonts
no textures at all|Materials
no sounds folder|Sounds
CASES
rm -rf "$work"
kh_finish
