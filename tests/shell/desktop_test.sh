#!/usr/bin/env bash
# The game on a desktop with a window manager (openbox), as players run it, on a 1280x800 Xvfb:
# full screen survives another program taking the focus (the device is lost and comes back),
# several focus changes in a row and one while the chest's lid is moving; minimising and
# restoring keeps the loot window and the console line open and working, full screen and in a
# window; full screen at a size the display lacks plays full screen at the display's size;
# Alt+Enter switches from full screen to a window of the settings' size in the middle of the
# display and back, several times, also with the loot window and the console line open, and the
# player's view and open screens come back as they were.
# The checks read screenshots, kept in OUTDIR for a person to look at.
# Usage: desktop_test.sh path/to/Kestrane.exe OUTDIR
set -u
source "$(dirname "$0")/../../tools/harness/harness.sh"
exe=$1
kh_use_folders "$2"
# No debug overlay: its figures change every frame and would count as a changed view.
size=(resolution_detect=0 resolution_width=1280 resolution_height=800 debug=0)
full=$(kh_settings fullscreen=1 "${size[@]}")
windowed=$(kh_settings fullscreen=0 "${size[@]}")
pixels=$((1280 * 800))

# Pixels that differ by more than 8% between two screenshots, optionally within a region.
changed() {
    # compare prints large counts in exponent form (1.02398e+06).
    compare -metric AE -fuzz 8% "$1${3:+[$3]}" "$2${3:+[$3]}" null: 2>&1 | awk '{ printf "%d", $1 }'
}
# A view counts as the same when at most 2% of the screen changed: the caret, the lit sprite's
# rounding and a pointer nudge from the window system stay below that; a step or a turn does not.
same_view() { [ "$(changed "$1" "$2")" -le $((pixels / 50)) ]; }
other_view() { ! same_view "$1" "$2"; }
# The sky's clear colour in the top-left corner: the game draws its play view.
sky_shown() { [ "$(kh_pixel "$1" 3 3)" = "77,121,255" ]; }
sky_gone() { ! sky_shown "$1"; }
yes_no() { "$@" && echo yes || echo no; }

# Screenshots into FILE until two taken 2 s apart show the same view (the eye settles on the
# ground and the lid comes to rest over some frames; on a busy machine two screenshots close
# together can fall between two frames of a motion).
settle() {
    local file=$1
    kh_screenshot "$work/settle.png"
    kh_shoot_until 90 "$file" eval 'sleep 1; kh_screenshot "$file"; same_view "$work/settle.png" "$file" || { cp "$file" "$work/settle.png"; false; }'
}

# The game's window loses the focus to another program and gets it back: the screen leaves the
# game, then the play view is drawn again. NAME_away.png and NAME_back.png are kept.
focus_round() {
    local name=$1
    kh_take_focus
    kh_expect_eq "$name: the game gives up the screen" yes \
        "$(yes_no kh_shoot_until 60 "$shots/${name}_away.png" sky_gone "$shots/${name}_away.png")"
    kh_give_focus_back
    kh_expect_eq "$name: the play view is drawn again" yes \
        "$(yes_no kh_shoot_until 90 "$shots/${name}_back.png" sky_shown "$shots/${name}_back.png")"
}

# The share of one core the game's process used over a few seconds, in whole percent.
cpu_percent() {
    local before after game
    game=$(kh_game_process) || { echo "no game process"; return; }
    before=$(awk '{print $14 + $15}' "/proc/$game/stat")
    sleep 5
    after=$(awk '{print $14 + $15}' "/proc/$game/stat")
    echo $(((after - before) * 100 / ($(getconf CLK_TCK) * 5)))
}

# Minimise and restore; the view comes back to what it was (FILE_before.png against
# FILE_back.png).
minimise_round() {
    local name=$1
    settle "$shots/${name}_before.png"
    kh_minimise
    kh_restore
    kh_shoot_until 90 "$shots/${name}_back.png" same_view "$shots/${name}_before.png" "$shots/${name}_back.png"
    kh_expect_eq "$name: after minimise and restore the screen is as before" yes \
        "$(yes_no same_view "$shots/${name}_before.png" "$shots/${name}_back.png")"
}

# The loot window (E) and the console line survive minimising, and still work afterwards:
# Escape closes the loot window; the console runs a typed command.
overlays_survive_minimising() {
    local mode=$1
    settle "$shots/${mode}_play.png"
    kh_hold_until e 30 eval 'kh_screenshot "$work/e.png"; other_view "$shots/${mode}_play.png" "$work/e.png"'
    minimise_round "${mode}_loot"
    kh_key Escape
    kh_console 'debug false' 1
    kh_expect_eq "$mode: Escape still closes the loot window" yes \
        "$(yes_no kh_shoot_until 60 "$shots/${mode}_loot_closed.png" same_view "$shots/${mode}_play.png" "$shots/${mode}_loot_closed.png")"

    kh_key backslash
    kh_shoot_until 60 "$work/console.png" other_view "$shots/${mode}_play.png" "$work/console.png"
    minimise_round "${mode}_console"
    kh_type 'phase 0'
    kh_key Return
    kh_expect_eq "$mode: the console line still runs a command (the title phase)" yes \
        "$(yes_no kh_shoot_until 60 "$shots/${mode}_console_ran.png" sky_gone "$shots/${mode}_console_ran.png")"
}

# Alt+Enter: the window of the settings' size (1024x640) sits in the middle of the 1280x800
# display; full screen is the display's own size, the one it offers.
window_geometry="128,80 1024x640"
full_geometry="0,0 1280x800"
# The play view fills the window: the sky in its top corners, not outside it.
window_view() {
    [ "$(kh_pixel "$1" 131 83)" = "77,121,255" ] && [ "$(kh_pixel "$1" 1148 83)" = "77,121,255" ] && sky_gone "$1"
}
# Alt+Enter, then the window's place and size as the window manager shows them, once they are WANT.
alt_enter_to() {
    local want=$1
    kh_key alt+Return
    kh_wait_for 60 eval '[ "$(kh_geometry)" = "$want" ]'
    kh_geometry
}
# The window's part of a screenshot, the game's 1024x640.
window_part="1024x640+128+80"
# The window shows what full screen showed, scaled to its size: the same place and the same open
# screens. The 2D pictures keep their size in pixels where the world scales, so they differ: at
# most a tenth of the window may (a plain view differs in some 2,500 pixels, one with the loot
# window in some 40,000; a view drawn 160 pixels off, as a frame can be while the window system
# is still moving the window, in 260,000).
window_matches() {
    convert "$1" -resize 1024x640! "$work/scaled.png"
    convert "$2" -crop "$window_part" +repage "$work/window_part.png"
    [ "$(changed "$work/scaled.png" "$work/window_part.png")" -le $((1024 * 640 / 10)) ]
}
# Full screen to a window and back. In the window NAME_window.png shows the view of REFERENCE, a
# full-screen screenshot from before; back in full screen NAME_full.png shows it as it was.
# CHECK_WINDOW (optional) is a further check of NAME_window.png.
switch_round() {
    local name=$1 reference=$2 check_window=${3:-true}
    kh_expect_eq "$name: Alt+Enter makes a window of the settings' size in the middle" "$window_geometry" \
        "$(alt_enter_to "$window_geometry")"
    kh_expect_eq "$name: the game draws the same view in the window" yes \
        "$(yes_no kh_shoot_until 60 "$shots/${name}_window.png" eval 'window_view "$shots/${name}_window.png" && window_matches "$reference" "$shots/${name}_window.png" && $check_window "$shots/${name}_window.png"')"
    kh_expect_eq "$name: Alt+Enter makes full screen again" "$full_geometry" "$(alt_enter_to "$full_geometry")"
    kh_shoot_until 90 "$shots/${name}_full.png" same_view "$reference" "$shots/${name}_full.png"
    kh_expect_eq "$name: back in full screen the view is as before" yes \
        "$(yes_no same_view "$reference" "$shots/${name}_full.png")"
}
# An open screen shows in the window: it differs there from the plain play view in the window.
differs_from_play_window() { [ "$(changed "$shots/switch_1_window.png" "$1" "$window_part")" -gt 5000 ]; }

kh_start_display 1280 800 || exit 1
kh_start_wm || exit 1

echo "-- full screen: focus changes"
kh_start_game "$exe" "$full"
settle "$shots/full_start.png"
kh_say "while drawing the game uses $(cpu_percent)% of a core"
kh_take_focus
kh_shoot_until 60 "$shots/full_lost.png" sky_gone "$shots/full_lost.png"
lost_cpu=$(cpu_percent)
kh_say "while the device is lost the game uses $lost_cpu% of a core"
kh_expect_eq "while the device is lost the game does not spin (under 20% of a core)" yes "$(yes_no [ "$lost_cpu" -lt 20 ])"
kh_give_focus_back
focus_round full_focus
kh_shoot_until 90 "$shots/full_focus_back.png" same_view "$shots/full_start.png" "$shots/full_focus_back.png"
kh_expect_eq "focus back: the screen shows the same place as before" yes \
    "$(yes_no same_view "$shots/full_start.png" "$shots/full_focus_back.png")"
kh_expect_eq "focus back: W walks" yes \
    "$(yes_no kh_hold_until w 30 eval 'kh_screenshot "$work/w.png"; other_view "$shots/full_focus_back.png" "$work/w.png"')"
for round in 1 2 3; do focus_round "full_focus_row$round"; done
settle "$shots/full_after_row.png"
kh_expect_eq "after three in a row: W walks" yes \
    "$(yes_no kh_hold_until w 30 eval 'kh_screenshot "$work/w.png"; other_view "$shots/full_after_row.png" "$work/w.png"')"

echo "-- full screen: the focus goes while the chest's lid is moving"
kh_console 'x -0.8' 1
kh_console 'z -3' 1
# The eye finds the ground by looking down from where it was: W walked a number of frames, and on
# a fast machine that left it on a hill or in a dip. From high above it lands on the ground here.
kh_console 'y 200' 1
settle "$shots/full_chest_closed.png"
chest_region="260x200+700+440"
timeout 10 xdotool keydown f
kh_wait_for 60 eval 'kh_screenshot "$work/lid.png"; [ "$(changed "$shots/full_chest_closed.png" "$work/lid.png" "$chest_region")" -gt 50 ]'
timeout 10 xdotool keyup f
focus_round full_lid
settle "$shots/full_lid_settled.png"
kh_expect_eq "lid: the chest view is open after the focus came back" yes \
    "$(yes_no other_view "$shots/full_chest_closed.png" "$shots/full_lid_settled.png")"
kh_key Escape
# Closing the chest turns the overlay on; off again, the view is the closed chest's.
kh_console 'debug false' 1
# The lid takes 38 frames to close, which a busy machine draws over many seconds: the view is
# waited for, not taken as soon as two screenshots agree.
kh_shoot_until 90 "$shots/full_lid_closed.png" same_view "$shots/full_chest_closed.png" "$shots/full_lid_closed.png"
kh_expect_eq "lid: Escape closes the chest and the view returns to the closed chest" yes \
    "$(yes_no same_view "$shots/full_chest_closed.png" "$shots/full_lid_closed.png")"
kh_console 'z 10' 1

echo "-- full screen: minimise and restore with the loot window and the console line open"
overlays_survive_minimising full
kh_close
kh_expect_eq "full screen: exit code after Alt+F4" 0 "$KH_EXIT"

echo "-- window: minimise and restore with the loot window and the console line open"
kh_start_game "$exe" "$windowed"
overlays_survive_minimising windowed
kh_close
kh_expect_eq "window: exit code after Alt+F4" 0 "$KH_EXIT"

echo "-- full screen at a size the display lacks"
kh_start_game "$exe" "$(kh_settings fullscreen=1 resolution_detect=0 resolution_width=1024 resolution_height=768 debug=0)"
settle "$shots/fallback.png"
kh_expect_eq "fallback: the window covers the display" "0,0 1280x800" "$(kh_geometry)"
kh_expect_eq "fallback: the play view fills it" yes "$(yes_no sky_shown "$shots/fallback.png")"
kh_expect_eq "fallback: the sky reaches the far corner" "77,121,255" "$(kh_pixel "$shots/fallback.png" 1276 3)"
kh_close
kh_expect_eq "fallback: exit code after Alt+F4" 0 "$KH_EXIT"

echo "-- Alt+Enter: full screen to a window and back, several times"
kh_start_game "$exe" "$(kh_settings fullscreen=1 resolution_detect=0 resolution_width=1024 resolution_height=640 debug=0)"
settle "$shots/switch_full_start.png"
kh_expect_eq "switch: the game starts full screen at the display's size" "$full_geometry" "$(kh_geometry)"
for round in 1 2 3; do switch_round "switch_$round" "$shots/switch_full_start.png"; done
kh_expect_eq "switch: W still walks" yes \
    "$(yes_no kh_hold_until w 30 eval 'kh_screenshot "$work/w.png"; other_view "$shots/switch_full_start.png" "$work/w.png"')"
settle "$shots/switch_walked.png"

echo "-- Alt+Enter with the loot window open"
kh_hold_until e 30 eval 'kh_screenshot "$work/e.png"; other_view "$shots/switch_walked.png" "$work/e.png"'
settle "$shots/switch_loot_before.png"
switch_round switch_loot "$shots/switch_loot_before.png" differs_from_play_window
kh_key Escape
kh_console 'debug false' 1
kh_expect_eq "loot: Escape still closes the loot window" yes \
    "$(yes_no kh_shoot_until 60 "$shots/switch_loot_closed.png" same_view "$shots/switch_walked.png" "$shots/switch_loot_closed.png")"

echo "-- Alt+Enter with the console line open and a command typed"
kh_key backslash
kh_type 'phase 0'
kh_shoot_until 60 "$work/console.png" other_view "$shots/switch_walked.png" "$work/console.png"
settle "$shots/switch_console_before.png"
switch_round switch_console "$shots/switch_console_before.png" differs_from_play_window
kh_key Return
kh_expect_eq "console: the typed line still runs (the title phase)" yes \
    "$(yes_no kh_shoot_until 60 "$shots/switch_console_ran.png" sky_gone "$shots/switch_console_ran.png")"
kh_close
kh_expect_eq "switch: exit code after Alt+F4" 0 "$KH_EXIT"

echo "-- Alt+Enter from a window to full screen and back"
kh_start_game "$exe" "$(kh_settings fullscreen=0 resolution_detect=0 resolution_width=1024 resolution_height=640 debug=0)"
settle "$shots/switch_from_window_start.png"
kh_expect_eq "from a window: Alt+Enter makes full screen at the display's size" "$full_geometry" \
    "$(alt_enter_to "$full_geometry")"
kh_expect_eq "from a window: the play view fills the display" yes \
    "$(yes_no kh_shoot_until 60 "$shots/switch_from_window_full.png" eval 'sky_shown "$shots/switch_from_window_full.png" && [ "$(kh_pixel "$shots/switch_from_window_full.png" 1276 3)" = "77,121,255" ]')"
kh_expect_eq "from a window: Alt+Enter makes the window again, in the middle" "$window_geometry" \
    "$(alt_enter_to "$window_geometry")"
kh_expect_eq "from a window: the game draws in it" yes \
    "$(yes_no kh_shoot_until 60 "$shots/switch_from_window_back.png" window_view "$shots/switch_from_window_back.png")"
# A click lands where the player sees it in the moved window: the menu's Resume button, 150 to
# the left of the window's middle and 120 below it, at 130 pixels across and 20 up from its bottom.
settle "$shots/switch_from_window_play.png"
kh_key Escape
kh_shoot_until 60 "$shots/switch_from_window_menu.png" other_view "$shots/switch_from_window_play.png" "$shots/switch_from_window_menu.png"
kh_mouse_move $((128 + 512 - 150 + 130)) $((80 + 320 + 120 - 20))
kh_click
kh_console 'debug false' 1
kh_expect_eq "from a window: the menu's Resume button takes a click in the moved window" yes \
    "$(yes_no kh_shoot_until 60 "$shots/switch_from_window_resumed.png" same_view "$shots/switch_from_window_play.png" "$shots/switch_from_window_resumed.png")"
kh_close
kh_expect_eq "from a window: exit code after Alt+F4" 0 "$KH_EXIT"

rm -rf "$work"
kh_finish
