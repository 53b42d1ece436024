#!/usr/bin/env bash
# The release zip as a player meets it, on a 1280x800 Xvfb: unpacked into an empty folder outside
# the repository, Kestrane.exe started there with nothing else around it (its own settings.ini:
# windowed 1280x800, log on). The first frame comes; W held walks (the view changes); the console
# puts the player beside the chest, whose caption shows, and F opens it (the loot window covers the
# view); Alt+F4 ends the game with exit code 0. Afterwards log.txt holds every start-up step up to
# "sounds", and it is the only file the game added to its folder. Screenshots stay in OUTDIR.
# Runs for whichever build's zip it is given.
# Usage: play_test.sh Kestrane-<version>-<platform>.zip OUTDIR
set -u
source "$(dirname "$0")/../../tools/harness/harness.sh"
zip=$1
kh_use_folders "$2"

# Percentage of pixels above the debug overlay and the version caption (which change by
# themselves) that differ by more than 8% between two screenshots.
changed() {
    local count
    count=$(compare -metric AE -fuzz 8% "$1[1280x640+0+0]" "$2[1280x640+0+0]" null: 2>&1)
    echo $((${count%%.*} * 100 / (1280 * 640)))
}

# The chest's caption "Chest (F)" is the only pure white in its part of the screen when the player
# stands where the console puts them (as in the chest player test).
caption_pixels() {
    convert "$1" -crop 180x60+720+400 +repage -fuzz 2% -fill black +opaque white \
        -format "%[fx:int(mean*w*h)]" info:
}

unpacked=$(mktemp -d)
echo "-- unpacked into $unpacked"
unzip -q "$zip" -d "$unpacked" || { kh_expect_eq "unzip" 0 $?; kh_finish; exit 1; }
mapfile -t top < <(ls -A "$unpacked")
kh_expect_eq "one top folder" "1 $(basename "$zip" | sed -E 's/-win(32|64)\.zip$//')" "${#top[@]} ${top[0]}"
game="$unpacked/${top[0]}"
before=$(cd "$game" && find . | sort)

kh_start_display 1280 800 || exit 1
# Started as a double-click would: in its own folder, its output kept elsewhere, so that nothing
# but the game itself writes there. The harness's own files go to the scratch folder.
KH_RUN_DIR=$work
(cd "$game" && exec "$KH_ROOT/tools/wine-run.sh" --wait ./Kestrane.exe) >"$work/game.stdout" 2>"$work/game.stderr" &
KH_GAME_PID=$!
if ! kh_wait_for "$KH_TIMEOUT" eval 'kh_find_window || ! kh_alive "$KH_GAME_PID"' || [ -z "$KH_WINDOW" ]; then
    kh_expect_eq "window" yes no
    cat "$work/game.stderr"
    kh_finish
    exit 1
fi
kh_focus
kh_mouse_move 640 400
kh_wait_first_frame
kh_screenshot "$shots/1_first_frame.png"
kh_expect_eq "first frame: sky in the top-left corner" "77,121,255" "$(kh_pixel "$shots/1_first_frame.png" 10 10)"
kh_expect_eq "window" "0,0 1280x800" "$(kh_geometry)"

# Walking moves a fixed step a frame, and a busy machine draws a frame a second or less.
echo "-- W held until the view moves (at most 60 s)"
view_moved() {
    kh_screenshot "$shots/2_walked.png"
    [ "$(changed "$shots/1_first_frame.png" "$shots/2_walked.png")" -ge 2 ]
}
kh_hold_until w 60 view_moved
kh_expect_eq "walking moved the view" yes "$(kh_at_least "$(changed "$shots/1_first_frame.png" "$shots/2_walked.png")" 2)"

echo "-- to the chest with the console, then F"
kh_console 'z -3' 1
kh_console 'x -0.8' 1
# The caption shows from the first frame drawn at the chest, which may be seconds away.
caption_shown() {
    kh_screenshot "$shots/3_at_chest.png"
    [ "$(caption_pixels "$shots/3_at_chest.png")" -ge 30 ]
}
kh_wait_for 60 caption_shown
kh_expect_eq "chest caption in reach" yes "$(kh_at_least "$(caption_pixels "$shots/3_at_chest.png")" 30)"
chest_opened() {
    kh_screenshot "$shots/4_chest_open.png"
    [ "$(changed "$shots/3_at_chest.png" "$shots/4_chest_open.png")" -ge 10 ]
}
kh_hold_until f 60 chest_opened
kh_expect_eq "F opened the chest's loot window" yes \
    "$(kh_at_least "$(changed "$shots/3_at_chest.png" "$shots/4_chest_open.png")" 10)"

kh_close
kh_expect_eq "exit code after Alt+F4" 0 "$KH_EXIT"
kh_expect_eq "log.txt, every start-up step up to sounds" "$KH_START_LOG" "$(cat "$game/log.txt" 2>/dev/null)"
after=$(cd "$game" && find . | sort)
kh_expect_eq "files the game added to its folder" "./log.txt" "$(comm -13 <(echo "$before") <(echo "$after") | tr '\n' ' ' | sed 's/ $//')"
rm -rf "$work" "$unpacked"
kh_finish
