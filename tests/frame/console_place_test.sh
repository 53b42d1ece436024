#!/usr/bin/env bash
# The game keeps drawing after the console puts the player somewhere else: "\x -4" from the start
# gives a view of the terrain that once froze the game on a virtual display for good (the texture
# filter of its software renderer). Frames must still come (the debug overlay's figures and graph
# change between two screenshots) and Alt+F4 must still close the game.
# Usage: console_place_test.sh path/to/Kestrane.exe OUTDIR
set -u
source "$(dirname "$0")/../../tools/harness/harness.sh"
exe=$1
kh_use_folders "$2"
settings=$(kh_settings resolution_detect=0 resolution_width=1280 resolution_height=800 fullscreen=0 debug=1)
overlay="220x130+1010+640"   # the statistics panel in the bottom-right corner

# Pixels of the overlay's corner that differ between two screenshots.
overlay_changed() {
    compare -metric AE -fuzz 8% "$1[$overlay]" "$2[$overlay]" null: 2>&1 | cut -d' ' -f1 | cut -d. -f1
}

kh_start_display 1280 800 || exit 1
kh_start_game "$exe" "$settings"
kh_key backslash
sleep 0.5
kh_type 'x -4'
kh_key Return
sleep 4
kh_screenshot "$shots/1_moved.png"
# A frozen game never changes its overlay; a slow one does within the minute.
overlay_moved() { [ "$(overlay_changed "$shots/1_moved.png" "$shots/2_later.png")" -gt 20 ]; }
kh_shoot_until 60 "$shots/2_later.png" overlay_moved
kh_expect_eq "frames still come after \\x -4" yes "$(overlay_moved && echo yes || echo no)"
kh_close
kh_expect_eq "exit code after Alt+F4" 0 "$KH_EXIT"
rm -rf "$work"
kh_finish
