#!/usr/bin/env bash
# Four screenshots of the game's modes, taken the same way every run so that two builds can be
# compared pixel for pixel: the play view after start-up, the in-game menu over it, the title
# phase, and the chest view with the lid at rest. The debug overlay (whose figures change every
# second) stays off: the settings switch it off, and "\debug 0" again after the menu turns it on.
# The pointer rests in the middle of the display while the mouse is captured (any motion would
# turn the camera) and moves to a corner only once the chest view has freed it. Each screenshot
# is taken once two in a row, a second apart, are identical: the frames are still by then (the
# chest's lid has finished moving, the eye height has found the ground).
# Usage: tools/mode-screens.sh path/to/Kestrane.exe OUTDIR
#   OUTDIR gets play.png, menu.png, title.png and chest.png. Compare two folders with
#   `compare -metric AE A/play.png B/play.png null:` (0 = identical).
set -u
source "$(dirname "$0")/harness/harness.sh"
exe=$1
kh_use_folders "$2"
settings=$(kh_settings resolution_detect=0 resolution_width=1280 resolution_height=800 fullscreen=0 debug=0)

# Screenshots into OUTDIR/NAME.png until two in a row are identical and CHECK (a command that
# succeeds when the screen shows the mode) holds; at most 60 tries. Returns 1 if it never did.
still_shot() {
    local name=$1 file="$shots/$1.png" previous="$work/previous.png" tries=60
    shift
    kh_screenshot "$previous"
    while [ "$tries" -gt 0 ]; do
        sleep 1
        kh_screenshot "$file"
        if [ "$(compare -metric AE "$previous" "$file" null: 2>&1)" = 0 ] && "$@" "$file"; then
            echo "ok   $name"
            return 0
        fi
        cp "$file" "$previous"
        tries=$((tries - 1))
    done
    echo "FAIL $name: no still screen that passes the check"
    KH_FAILURES=$((KH_FAILURES + 1))
    return 1
}

pixel_is() { [ "$(kh_pixel "$1" "$2" "$3")" = "$4" ]; }
sky() { pixel_is "$1" 10 10 77,121,255; }
# The veil's blend rounds by one step either way, depending on the renderer.
veiled_sky() {
    local r g b
    IFS=, read -r r g b <<<"$(kh_pixel "$1" 10 10)"
    [ $((${r:-0} - 46)) -ge -1 ] && [ $((r - 46)) -le 1 ] && [ $((${g:-0} - 72)) -ge -1 ] && [ $((g - 72)) -le 1 ] &&
        [ $((${b:-0} - 153)) -ge -1 ] && [ $((b - 153)) -le 1 ]
}
title_gradient() { pixel_is "$1" 20 2 0,0,153; }
# The chest view's right-hand panel: its first row, Family Heirloom, in pink.
chest_panel() {
    [ "$(convert "$1" -crop 320x20+660+200 +repage -fx 'r > 0.75 && g < 0.25 && b > 0.5' \
        -format '%[fx:int(w*h*mean+0.5)]' info:)" -ge 15 ]
}

# One console command: backslash opens the line and becomes its first character.
command_line() {
    kh_key backslash
    sleep 0.5
    kh_type "$1"
    kh_key Return
    sleep 1
}

kh_start_display 1280 800 || exit 1
kh_start_game "$exe" "$settings" || { echo "FAIL first frame"; kh_finish; exit 1; }

still_shot play sky
kh_key Escape
still_shot menu veiled_sky
kh_key Escape
command_line 'debug 0'
command_line 'phase 0'
still_shot title title_gradient
command_line 'phase 1'
command_line 'x -4.8'
command_line 'z -3.2'
sleep 3   # the eye height finds the ground at the new place
kh_hold f 2.5
kh_mouse_move 1000 760
still_shot chest chest_panel
kh_close
rm -rf "$work"
kh_finish
