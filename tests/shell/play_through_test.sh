#!/usr/bin/env bash
# One short game from start to Alt+F4, the way a player meets it, written to stay meaningful at a
# frame every few seconds (the 32-bit game under a CPU emulator draws about 0.4 frames a second):
# every step waits for what it checks instead of a fixed time, and keys stay down until a frame
# has seen them.
#   the play view: sky above, terrain below;
#   the console puts the player beside the chest, F opens the chest view (the loot window);
#   Alt+F4: exit code 0, the start-up log complete up to "sounds", and everything start-up made
#   was given back.
# The screenshots stay in OUTDIR for a person to look at.
# Usage: play_through_test.sh path/to/Kestrane.exe OUTDIR
set -u
source "$(dirname "$0")/../../tools/harness/harness.sh"
exe=$1
kh_use_folders "$2"
settings=$(kh_settings resolution_detect=0 resolution_width=1280 resolution_height=800 fullscreen=0 debug=0 log=1)
# Slow frames: the first one can take a minute and more under emulation.
KH_TIMEOUT=240

sky="77,121,255"

# How many pixels of a region differ by more than 8% between two screenshots.
changed() { compare -metric AE -fuzz 8% "$1[$3]" "$2[$3]" null: 2>&1 | cut -d' ' -f1 | cut -d. -f1; }

# Pixels of a region in the sky's colour (within 3%).
sky_pixels() {
    convert "$1" -crop "$2" +repage -fuzz 3% -fill white -opaque "rgb($sky)" -fill black +opaque white \
        -format "%[fx:int(mean*w*h)]" info:
}

# Takes screenshots into FILE until REGION differs from BEFORE by more than LIMIT pixels, for at
# most SECONDS. Succeeds when it did.
wait_change() {
    local before=$1 file=$2 region=$3 limit=$4 seconds=$5 start=$SECONDS
    while [ $((SECONDS - start)) -lt "$seconds" ]; do
        kh_screenshot "$file"
        [ "$(changed "$before" "$file" "$region")" -gt "$limit" ] && return 0
        sleep 1
    done
    return 1
}

# A console line: backslash opens the typed line, Return runs it. The line's text shows at the
# top of the screen, so each step waits until a frame has drawn it.
console_line() {
    local before="$work/console_before.png"
    kh_screenshot "$before"
    kh_key backslash
    wait_change "$before" "$work/console_open.png" "1280x60+0+0" 200 "$KH_TIMEOUT" || return 1
    kh_type "$1"
    kh_key Return
    wait_change "$work/console_open.png" "$work/console_done.png" "1280x60+0+0" 200 "$KH_TIMEOUT"
}

kh_start_display 1280 800 || exit 1
kh_layout "$work/game" "$exe" "$settings"
kh_launch || { kh_expect_eq "window" yes no; kh_finish; exit 1; }
kh_focus
kh_mouse_move 640 400
# The figure starts above the ground and settles on it over the first frames, which at a frame
# every few seconds takes a while: the view counts once the terrain fills the bottom of the screen.
play_view_shown() {
    kh_screenshot "$shots/01_play.png" && [ "$(kh_pixel "$shots/01_play.png" 10 10)" = "$sky" ] &&
        [ "$(sky_pixels "$shots/01_play.png" 1280x100+0+700)" -lt 1000 ]
}
start=$SECONDS
until play_view_shown || [ $((SECONDS - start)) -ge "$KH_TIMEOUT" ]; do sleep 1; done
kh_expect_eq "sky in the top-left corner" "$sky" "$(kh_pixel "$shots/01_play.png" 10 10)"
kh_expect_eq "the top band is mostly sky" yes \
    "$([ "$(sky_pixels "$shots/01_play.png" 1280x100+0+0)" -gt 100000 ] && echo yes || echo no)"
kh_expect_eq "the bottom band is terrain, not sky" yes \
    "$([ "$(sky_pixels "$shots/01_play.png" 1280x100+0+700)" -lt 1000 ] && echo yes || echo no)"

console_line 'z -3' && console_line 'x -0.8'
kh_expect_eq "console lines shown and run" 0 $?
kh_screenshot "$shots/02_beside_chest.png"

# F held until the loot window covers the middle of the screen.
timeout 10 xdotool keydown f
wait_change "$shots/02_beside_chest.png" "$shots/03_chest_view.png" "600x400+340+200" 40000 "$KH_TIMEOUT"
opened=$?
timeout 10 xdotool keyup f
kh_expect_eq "F beside the chest opens the chest view" 0 "$opened"

kh_close
kh_expect_eq "exit code after Alt+F4" 0 "$KH_EXIT"
# The log is written out when the game closes.
kh_expect_eq "the start-up log, every step up to sounds" "$KH_START_LOG" "$(kh_log)"
audit=$(grep -a "left after shutdown" "$KH_RUN_DIR/game.stderr" | tr -d '\r')
kh_expect_eq "nothing left after shutdown" \
    "Kestrane: left after shutdown: device 0, Direct3D 0, XAudio2 0, DirectInput 0, D3DX objects 0" "$audit"
rm -rf "$work"
kh_finish
