#!/usr/bin/env bash
# The play view as a player meets it, on a 1280x800 Xvfb: after start-up the lit, textured
# terrain under the sky with the figure in the middle of the third-person view; holding W walks
# (the view moves, the figure stays in the middle on the ground); the mouse turns the view; wheel
# steps zoom (the figure's size changes); "\thirdperson 0" on the console gives the first-person
# view without the figure. Each step's screenshot is kept in OUTDIR for a person to look at.
# Usage: play_view_test.sh path/to/Kestrane.exe OUTDIR
set -u
source "$(dirname "$0")/../../tools/harness/harness.sh"
exe=$1
kh_use_folders "$2"
settings=$(kh_settings resolution_detect=0 resolution_width=1280 resolution_height=800 fullscreen=0)

# Percentage of pixels that differ by more than 8% between two screenshots.
changed() {
    local count
    count=$(compare -metric AE -fuzz 8% "$1" "$2" null: 2>&1)
    echo $((${count%%.*} * 100 / (1280 * 800)))
}

# Percentage of the middle third of the screen in the figure's dark, colourless grey (shadowed
# grass is dark too, but green).
figure_share() {
    convert "$1" -crop 426x800+427+0 -fx "r < 0.3 && abs(r-g) < 0.04 && abs(g-b) < 0.04" \
        -format "%[fx:int(100*mean)]" info:
}

# Percentage of the bottom quarter whose pixels are green above all: the grass texture.
green_share() {
    convert "$1" -crop 1280x200+0+600 -fx "g > r*1.1 && g > b*1.1" -format "%[fx:int(100*mean)]" info:
}

# Standard deviation of the bottom quarter's brightness, in percent: a textured ground varies,
# a flat colour does not.
ground_detail() {
    convert "$1" -crop 1280x200+0+600 -colorspace gray -format "%[fx:int(1000*standard_deviation)]" info:
}

# True when "$1" is at least "$2" (integers).

kh_start_display 1280 800 || exit 1
kh_start_game "$exe" "$settings"

echo "-- after start-up"
# The player drops onto the ground in the first frames, with the view high above it: the view is
# taken once the ground fills the bottom of the screen.
on_the_ground() { [ "$(green_share "$shots/1_start.png")" -ge 60 ]; }
kh_shoot_until 60 "$shots/1_start.png" on_the_ground
kh_expect_eq "sky colour in the top-left corner" "77,121,255" "$(kh_pixel "$shots/1_start.png" 10 10)"
kh_expect_eq "the ground is mostly green" yes "$(kh_at_least "$(green_share "$shots/1_start.png")" 60)"
kh_expect_eq "the ground is textured, not flat" yes "$(kh_at_least "$(ground_detail "$shots/1_start.png")" 15)"
start_figure=$(figure_share "$shots/1_start.png")
kh_expect_eq "the figure stands in the middle" yes "$(kh_at_least "$start_figure" 10)"

echo "-- W held until the view moves (at most 60 s)"
# The first frames of the walk can be slow on a busy machine (the renderer builds its programs
# then): the key stays down until a screenshot shows the view moving.
walked() {
    kh_screenshot "$shots/2_walked.png"
    [ "$(changed "$shots/1_start.png" "$shots/2_walked.png")" -ge 2 ]
}
kh_hold_until w 60 walked
# The view as the walk left it, for the turn to be measured from.
sleep 1
kh_screenshot "$shots/2_walked.png"
kh_expect_eq "the view moved" yes "$(kh_at_least "$(changed "$shots/1_start.png" "$shots/2_walked.png")" 2)"
kh_expect_eq "the figure is still in the middle" yes "$(kh_at_least "$(figure_share "$shots/2_walked.png")" 10)"
kh_expect_eq "ground still below it" yes "$(kh_at_least "$(green_share "$shots/2_walked.png")" 40)"

echo "-- mouse moved to the right"
timeout 10 xdotool mousemove_relative -- 250 0
turned() { [ "$(changed "$shots/2_walked.png" "$shots/3_turned.png")" -ge 10 ]; }
kh_shoot_until 60 "$shots/3_turned.png" turned
kh_expect_eq "the view turned" yes "$(kh_at_least "$(changed "$shots/2_walked.png" "$shots/3_turned.png")" 10)"
kh_expect_eq "the figure is still in the middle" yes "$(kh_at_least "$(figure_share "$shots/3_turned.png")" 10)"

echo "-- five wheel steps towards the player"
walked_figure=$(figure_share "$shots/3_turned.png")
timeout 10 xdotool click --repeat 5 --delay 100 4
zoomed() {
    [ "$(changed "$shots/3_turned.png" "$shots/4_zoomed.png")" -ge 5 ] &&
        [ "$(figure_share "$shots/4_zoomed.png")" -ne "$walked_figure" ]
}
kh_shoot_until 60 "$shots/4_zoomed.png" zoomed
zoomed_figure=$(figure_share "$shots/4_zoomed.png")
kh_expect_eq "the view changed" yes "$(kh_at_least "$(changed "$shots/3_turned.png" "$shots/4_zoomed.png")" 5)"
kh_expect_eq "the figure's size changed" yes \
    "$( [ "$zoomed_figure" -ne "$walked_figure" ] && echo yes || echo "no (both $zoomed_figure%)")"

echo "-- \\thirdperson 0 on the console"
kh_key backslash
sleep 0.5
kh_type 'thirdperson 0'
kh_key Return
# The console line closes and the view drops to the eye once the frames have read the typing.
first_person() {
    [ "$(figure_share "$shots/5_first_person.png")" -eq 0 ] &&
        [ "$(kh_pixel "$shots/5_first_person.png" 10 10)" = "77,121,255" ]
}
kh_shoot_until 60 "$shots/5_first_person.png" first_person
kh_expect_eq "the view changed" yes "$(kh_at_least "$(changed "$shots/4_zoomed.png" "$shots/5_first_person.png")" 10)"
kh_expect_eq "no figure in the middle" 0 "$(figure_share "$shots/5_first_person.png")"
kh_expect_eq "sky still in the top-left corner" "77,121,255" "$(kh_pixel "$shots/5_first_person.png" 10 10)"
# The line's letters are not presses for play: the e's of "thirdperson" open no inventory.
kh_expect_eq "no inventory tabs at the top" "77,121,255" "$(kh_pixel "$shots/5_first_person.png" 640 40)"

kh_close
kh_expect_eq "exit code after Alt+F4" 0 "$KH_EXIT"
rm -rf "$work"
kh_finish
