#!/usr/bin/env bash
# Keys and clicks are not lost while frames are slow. Both cores are kept busy by other programs
# while a player taps keys as a person does (a short press, then a second's pause): E, Escape,
# backslash and Enter, F beside the chest, clicks on Resume and the inventory's tabs. After every
# press the screen must come to show the mode the window procedure and the frame say it leads to
# (play, inventory, chest view, menu, console line); a press that went unseen leaves the screen
# in the old mode, and the sequence stops there. The screenshots stay in OUTDIR.
# Usage: busy_input_test.sh path/to/Kestrane.exe OUTDIR
set -u
source "$(dirname "$0")/../../tools/harness/harness.sh"
exe=$1
kh_use_folders "$2"
settings=$(kh_settings resolution_detect=0 resolution_width=1280 resolution_height=800 fullscreen=0 debug=0)

# ---- the screen's mode ----

# Pixels of region GEOM (WxH+X+Y) of a screenshot for which the fx expression holds.
count_where() { convert "$1" -crop "$2" +repage -fx "$3" -format "%[fx:int(w*h*mean+0.5)]" info:; }

WHITE='r > 0.85 && g > 0.85 && b > 0.85'
PINK='r > 0.75 && g < 0.25 && b > 0.5'     # the chest's first row, Family Heirloom
SKY='abs(r-0.302) < 0.02 && abs(g-0.475) < 0.02 && abs(b-1) < 0.02'
VEIL='abs(r-0.18) < 0.02 && abs(g-0.282) < 0.02 && abs(b-0.6) < 0.02'   # the sky under the menu

# What a screenshot shows, from the most to the least covering: "menu" (the veil over the top-left
# sky), "console" (the line's box over the sky at the top), "chest" (the loot window with the
# chest's rows), "inventory" (the loot window: its money display) or "play".
mode_of() {
    local shot=$1
    if [ "$(count_where "$shot" 40x20+0+0 "$VEIL")" -ge 700 ]; then
        echo menu
    elif [ "$(count_where "$shot" 400x20+300+10 "$SKY")" -le 100 ]; then
        echo console
    elif [ "$(count_where "$shot" 320x20+660+200 "$PINK")" -ge 15 ]; then
        echo chest
    elif [ "$(count_where "$shot" 120x20+1160+33 "$WHITE")" -ge 10 ]; then
        echo inventory
    else
        echo play
    fi
}

# ---- playing ----

step=0

# Waits (at most a minute: a frame can take seconds here) for the screen to show MODE. Fails when
# it never does: the press was lost.
expect_mode() {
    local want=$1 what=$2 shot seen="" start=$SECONDS
    step=$((step + 1))
    shot="$shots/$(printf '%02d' "$step")_$want.png"
    while [ $((SECONDS - start)) -lt 60 ]; do
        kh_screenshot "$shot"
        seen=$(mode_of "$shot")
        [ "$seen" = "$want" ] && break
        sleep 0.5
    done
    kh_expect_eq "$step: $what shows $want" "$want" "$seen"
    [ "$seen" = "$want" ]
}

tap() { kh_key "$1"; }
click() { kh_mouse_move "$1" "$2" && timeout 10 xdotool click 1; }
line() { kh_key backslash && kh_type "$1" && kh_key Return; }

# One round through every mode: what the player does | the mode it leads to | what it is. The
# console lines count as the backslash and Enter they begin and end with; the player stays beside
# the chest.
ROUND=(
    "tap e|inventory|E"
    "click 580 70|inventory|a click on the hammer tab"
    "click 700 70|inventory|a click on the backpack tab"
    "tap Escape|play|Escape in the inventory"
    "tap Escape|menu|Escape in play"
    "click 560 500|play|a click on Resume"
    "tap Escape|menu|Escape in play"
    "tap Escape|play|Escape in the menu"
    "tap backslash|console|backslash"
    "tap Escape|play|Escape on the console line"
    "tap backslash|console|backslash"
    "tap Return|play|Enter on the console line"
    "line 'x -0.8'|play|a console line"
    "line 'z -3'|play|a console line"
    "tap f|chest|F beside the chest"
    "tap Escape|play|Escape in the chest view"
    "tap e|inventory|E"
    "tap Escape|play|Escape in the inventory"
)

# Plays the round; stops at the first press that was lost, since every later mode would be off.
round() {
    local row action want what
    for row in "${ROUND[@]}"; do
        IFS='|' read -r action want what <<<"$row"
        eval "$action"
        expect_mode "$want" "$what" || return 1
        sleep 1   # a player's pause before the next press
    done
}

# Two programs that want a whole core each, at the game's own priority, for as long as it runs.
busy=()
for _ in 1 2; do
    (while :; do :; done) &
    busy+=($!)
done
trap 'kill "${busy[@]}" 2>/dev/null; kh_cleanup' EXIT

kh_start_display 1280 800 || exit 1
kh_start_game "$exe" "$settings"
kh_expect_eq "the play view at the start" play "$(mode_of "$KH_RUN_DIR/first_frame.png")"
# Two rounds: 40 presses and clicks (a console line counts as its backslash and Enter), the
# second from beside the chest.
round && round

kill "${busy[@]}" 2>/dev/null
kh_close
kh_expect_eq "exit code after Alt+F4" 0 "$KH_EXIT"
rm -rf "$work"
kh_finish
