#!/usr/bin/env bash
# The chest as a player meets it, on a 1280x800 Xvfb. The console puts the player beside the chest
# ("\x", "\z"): "Chest (F)" shows above the closed chest; F opens the lid over the next frames;
# Escape closes it again; the console then puts the player out of reach and the caption goes.
# The lid's motion is caught by pausing the game (SIGSTOP/SIGCONT to its process) between short
# runs, so that a screenshot never falls between two frames; the series is kept in OUTDIR for a
# person to look at. The checks read the screenshots: the caption's pure white text in the part of
# the screen above the chest, and the chest's pixels changing while the lid moves and resting
# where they started once it has closed.
# Usage: chest_player_test.sh path/to/Kestrane.exe OUTDIR
set -u
source "$(dirname "$0")/../../tools/harness/harness.sh"
exe=$1
kh_use_folders "$2"
# No debug overlay: closing the chest view turns it on, and it should not count as motion.
settings=$(kh_settings resolution_detect=0 resolution_width=1280 resolution_height=800 fullscreen=0 debug=0)

# Where the player stands: the chest in reach, to the right of the figure, its caption above it.
caption_region="180x60+720+400"
chest_region="260x200+700+440"

# Pure white pixels in the caption's part of the screen: the caption's text is the only pure white
# there.
caption_pixels() {
    convert "$1" -crop "$caption_region" +repage -fuzz 2% -fill black +opaque white -fill white -opaque white \
        -format "%[fx:int(mean*w*h)]" info:
}
caption_shown() { [ "$(caption_pixels "$1")" -ge 30 ] && echo yes || echo no; }
# Usage: caption_is yes|no FILE
caption_is() { [ "$(caption_shown "$2")" = "$1" ]; }

# Pixels of the chest's part of the screen that differ by more than 8% between two screenshots.
chest_changed() {
    compare -metric AE -fuzz 8% "$1[$chest_region]" "$2[$chest_region]" null: 2>&1 | cut -d' ' -f1 | cut -d. -f1
}

below() { [ "$1" -lt "$2" ] && echo yes || echo "no ($1 >= $2)"; }

# The game runs for `ms` milliseconds, then holds still while a screenshot is taken.
run_then_shoot() {
    kill -CONT "$game" 2>/dev/null
    sleep "$(awk -v ms="$1" 'BEGIN { printf "%.3f", ms / 1000 }')"
    kill -STOP "$game" 2>/dev/null
    kh_screenshot "$2"
}

# Slices of the game's time into PREFIX_NNNN.png until the chest has stayed the same for 2.4 s of
# it after it changed at least once (the lid has come to rest), at most LIMIT seconds of it. The
# first slice is compared with the chest as it stood before (a fast machine draws the lid's 38
# frames in a tenth of a second), and the slices start at 20 ms and double after each one that
# showed no change, up to 640 ms, so that a busy machine, which may draw a frame in a second, is
# not watched in thousands of slices. A key given is held down for the first 0.9 s: a frame reads F as held,
# not as pressed. Prints 1 when the chest moved, else 0.
shoot_motion() {
    local prefix=$1 limit_ms=$(($2 * 1000)) key=${3:-} previous="$1_before.png" moved=0 still_ms=0
    local slice_ms=20 elapsed=0 i=0 file key_down=0
    kh_screenshot "$previous"
    if [ -n "$key" ]; then
        timeout 10 xdotool keydown "$key"
        key_down=1
    fi
    while [ "$elapsed" -lt "$limit_ms" ]; do
        i=$((i + 1))
        file=$(printf '%s_%04d.png' "$prefix" "$i")
        run_then_shoot "$slice_ms" "$file"
        elapsed=$((elapsed + slice_ms))
        if [ "$key_down" = 1 ] && [ "$elapsed" -ge 900 ]; then
            timeout 10 xdotool keyup "$key"
            key_down=0
        fi
        if [ "$(chest_changed "$previous" "$file")" -gt 50 ]; then
            moved=1
            still_ms=0
        else
            still_ms=$((still_ms + slice_ms))
            rm -f "$previous"   # the same picture as this slice's: only the changes are kept
            [ "$slice_ms" -ge 640 ] || slice_ms=$((slice_ms * 2))
        fi
        previous=$file
        [ "$moved" = 1 ] && [ "$still_ms" -ge 2400 ] && break
    done
    [ "$key_down" = 1 ] && timeout 10 xdotool keyup "$key"
    kill -CONT "$game" 2>/dev/null
    echo "$moved"
}

kh_start_display 1280 800 || exit 1
kh_start_game "$exe" "$settings"
# The game's own process, which is paused between the slices.
game=$(kh_game_process) || { kh_expect_eq "the game's process" found "not found"; kh_finish; exit 1; }
kh_screenshot "$shots/00_start.png"
kh_expect_eq "no caption at the start, out of reach" no "$(caption_shown "$shots/00_start.png")"

kh_console 'z -3' 1
kh_console 'x -0.8' 1
kh_shoot_until 60 "$shots/01_closed_in_reach.png" caption_is yes "$shots/01_closed_in_reach.png"
# The eye height settles on the ground at the new place over some frames: the closed chest that
# the lid is compared against is taken once two screenshots in a row show it alike. A view that
# never settles leaves nothing to compare the lid with (and is a fault of its own).
at_rest() {
    local moved
    moved=$(chest_changed "$work/previous.png" "$shots/01_closed_in_reach.png")
    cp "$shots/01_closed_in_reach.png" "$work/previous.png"
    [ "$moved" -le 50 ]
}
cp "$shots/01_closed_in_reach.png" "$work/previous.png"
settled=yes
kh_shoot_until 60 "$shots/01_closed_in_reach.png" at_rest || settled="no (still moving after 60 s)"
kh_expect_eq "the view comes to rest beside the closed chest" yes "$settled"
kh_expect_eq "caption above the closed chest in reach" yes "$(caption_shown "$shots/01_closed_in_reach.png")"

# F held: the lid opens over 38 frames and stays open.
kill -STOP "$game"
kh_expect_eq "the lid moved while opening" 1 "$(shoot_motion "$shots/02_opening" 36 f)"
kh_screenshot "$shots/03_open.png"
kh_expect_eq "the lid is open" yes "$(kh_at_least "$(chest_changed "$shots/01_closed_in_reach.png" "$shots/03_open.png")" 500)"
kh_expect_eq "no caption while the chest view is open" no "$(caption_shown "$shots/03_open.png")"

# Escape closes the chest view; the lid swings back and rests where it started.
kill -STOP "$game"
timeout 10 xdotool key --delay 60 Escape
kh_expect_eq "the lid moved while closing" 1 "$(shoot_motion "$shots/04_closing" 36)"
# A busy machine may draw no frame for seconds, which the watch above takes for rest: the closed
# lid is waited for.
closed_again() { [ "$(chest_changed "$shots/01_closed_in_reach.png" "$shots/05_closed_again.png")" -lt 300 ]; }
kh_shoot_until 60 "$shots/05_closed_again.png" closed_again
kh_expect_eq "the lid is back where it started" yes \
    "$(below "$(chest_changed "$shots/01_closed_in_reach.png" "$shots/05_closed_again.png")" 300)"
kh_expect_eq "caption again, in reach with the view closed" yes "$(caption_shown "$shots/05_closed_again.png")"

# Out of reach: the caption goes.
kh_console 'z 10' 1
kh_shoot_until 60 "$shots/06_out_of_reach.png" caption_is no "$shots/06_out_of_reach.png"
kh_expect_eq "no caption out of reach" no "$(caption_shown "$shots/06_out_of_reach.png")"

kh_close
kh_expect_eq "exit code after Alt+F4" 0 "$KH_EXIT"
rm -rf "$work"
kh_finish
