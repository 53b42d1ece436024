#!/usr/bin/env bash
# The screens as a player clicks through them on a 1280x800 Xvfb, every click a real pointer click:
# the title phase (console "\phase 0") and its picture button back into play; the menu over play
# (Escape); the inventory screen's start view (E), hammer and backpack views (the tabs); the chest
# view (walked to the chest with "\x" and "\z", then F) with both panels; "Loot All" (chest empty,
# 300 gold in money, footer updated); a full 50-slot inventory ("\give") scrolled with the slider
# and an arrow; the console line with a typed command; Quit Game from the menu (exit code 0, the
# log written out at close). Each step's screenshot is kept in OUTDIR for a person to look at.
# Usage: screens_test.sh path/to/Kestrane.exe OUTDIR
set -u
source "$(dirname "$0")/../../tools/harness/harness.sh"
source "$(dirname "$0")/../../tools/harness/loot-points.sh"
exe=$1
kh_use_folders "$2"
settings=$(kh_settings resolution_detect=0 resolution_width=1280 resolution_height=800 fullscreen=0 log=1)

# ---- reading screenshots ----

# "yes" when two "r,g,b" colours differ by at most $3 in every channel.
near() {
    local IFS=,
    local -a a=($1) b=($2)
    local i d
    for i in 0 1 2; do
        d=$((a[i] - b[i]))
        [ "${d#-}" -le "$3" ] || { echo "no ($2 is not within $3 of $1)"; return; }
    done
    echo yes
}

# Pixels of region GEOM (WxH+X+Y) for which the fx expression holds.
count_where() {
    convert "$1" -crop "$2" +repage -fx "$3" -format "%[fx:int(w*h*mean+0.5)]" info:
}

# Percentage of region GEOM that differs by more than 8% between two screenshots.
changed_in() {
    local count
    count=$(convert "$1" "$2" -crop "$3" +repage -compose difference -composite -separate \
        -evaluate-sequence max -threshold 8% -format "%[fx:int(100*mean+0.5)]" info: 2>/dev/null)
    echo "${count:-0}"
}

# Mean brightness (0-255) of region GEOM.
brightness() {
    convert "$1" -crop "$2" +repage -colorspace gray -format "%[fx:int(255*mean)]" info:
}

at_most() { [ -n "$1" ] && [ "$1" -le "$2" ] && echo yes || echo "no (${1:-nothing} > $2)"; }

# ---- playing ----

# The game may draw only a few frames a second on a busy machine: every input is held for longer
# than a frame, and every step waits until its screen shows.

# A real click of the left button at (x, y), held as a hand holds it and with the pointer left
# there a moment: the frame reads the button and the cursor once per frame, so a press and
# release between two frames would go unseen, and a release seen after the pointer moved on
# would land elsewhere.
click_at() {
    kh_mouse_move "$1" "$2"
    sleep 0.5
    timeout 10 xdotool mousedown 1
    sleep 2
    timeout 10 xdotool mouseup 1
    sleep 2
}

S() { echo "$shots/$1.png"; }

# Screenshots into NAME until the check (a command printing "yes" when the screen shows what it
# waits for) holds, for up to 60 s; the checks that follow read the last screenshot.
says_yes() { [ "$("$@")" = yes ]; }
settle() {
    local name=$1
    shift
    echo "-- $name"
    kh_shoot_until "${SETTLE_SECONDS:-60}" "$(S "$name")" says_yes "$@" || { echo "   (still waiting)"; return 1; }
}

# A click at (X, Y) that settles NAME; on a machine so busy that a frame outlasted the held button,
# the click is given again (at most three times in all). Usage: click_settle X Y NAME CHECK...
click_settle() {
    local x=$1 y=$2 name=$3 attempt
    shift 3
    for attempt in 1 2 3; do
        click_at "$x" "$y"
        [ -z "${AWAY:-}" ] || kh_mouse_move ${AWAY}
        SETTLE_SECONDS=20 settle "$name" "$@" && return 0
        echo "   (clicking again)"
    done
    return 1
}

# The same for a key held down (E, F), which the frame reads once per frame too.
hold_settle() {
    local key=$1 name=$2 attempt
    shift 2
    for attempt in 1 2 3; do
        kh_hold "$key" 2.5
        [ -z "${AWAY:-}" ] || kh_mouse_move ${AWAY}
        SETTLE_SECONDS=20 settle "$name" "$@" && return 0
        echo "   (holding it again)"
    done
    return 1
}

# Checks for settle: "pixel_near NAME X Y RGB TOL", "region_changed BASE NAME GEOM PERCENT",
# "region_same BASE NAME GEOM", "has_colour NAME GEOM EXPR COUNT", "lacks_colour NAME GEOM EXPR".
pixel_near() { near "$4" "$(kh_pixel "$(S "$1")" "$2" "$3")" "$5"; }
region_changed() { kh_at_least "$(changed_in "$(S "$1")" "$(S "$2")" "$3")" "$4"; }
region_same() { at_most "$(changed_in "$(S "$1")" "$(S "$2")" "$3")" 1; }
has_colour() { kh_at_least "$(count_where "$(S "$1")" "$2" "$3")" "$4"; }
lacks_colour() { at_most "$(count_where "$(S "$1")" "$2" "$3")" 0; }

# Colour tests, as fx expressions over one pixel (0..1 channels).
PINK='r > 0.75 && g < 0.25 && b > 0.5'            # quality 6: Family Heirloom (255, 0, 196)
BLUE='r < 0.15 && g < 0.25 && b > 0.6'            # quality 7: Beieein, Gold (0, 15, 230)
WHITE='r > 0.85 && g > 0.85 && b > 0.85'
STONE='r > 0.45 && abs(r-b) < 0.05'                # quality 0: the given stones (134)
TABS='r > 0.6 && g > 0.35 && b < 0.35 && r > b * 2'     # the tab pictures' wood and leather
GREY='r > 0.45 && r < 0.75 && abs(r-g) < 0.05 && abs(g-b) < 0.05'   # the greyed captions (155)

# Regions (WxH+X+Y) of the 1280x800 screen; the loot window's from its layout
# (tools/harness/loot-points.sh).
# Part of row ROW of a panel whose left edge is X: WIDTH wide, FROM pixels in from the edge.
row_region() { echo "${3}x$LOOT_ROW_H+$(($1 + $4))+$((LOOT_TOP + $2 * LOOT_ROW_H))"; }
TITLE_BUTTONS=100x78+1130+161
BESIDE_TITLE_BUTTONS=100x78+1000+161
LEFT_PANEL=$LOOT_LEFT_ROWS
LEFT_ROW0=$LOOT_LEFT_ROW0
LEFT_NAMES=60x$((LOOT_LEFT_BOTTOM - LOOT_TOP))+$LOOT_LEFT_X+$LOOT_TOP
RIGHT_ROW0=$LOOT_RIGHT_ROW0
RIGHT_ROW1=$(row_region "$LOOT_RIGHT_X" 1 320 0)
WATER_COUNT=$(row_region "$LOOT_RIGHT_X" 3 120 200)   # the count column, 200 in from the edge
FOOTER_TEXT=200x14+$((LOOT_RIGHT_X + 3))+$((LOOT_RIGHT_BOTTOM + 4))
LAST_ROW_NAME=$(row_region "$LOOT_LEFT_X" $(((LOOT_LEFT_BOTTOM - LOOT_TOP) / LOOT_ROW_H - 1)) 200 3)
MONEY_TEXT=120x20+1160+33
MONEY_DIGITS=30x12+1158+33
TAB_BAR=300x94+490+0
SLIDER_TOP=$LOOT_SLIDER_TOP
SLIDER_BOTTOM=$LOOT_SLIDER_BOTTOM
CONSOLE_LINE=1260x30+10+5

kh_start_display 1280 800 || exit 1
kh_layout "$work/game" "$exe" "$settings"
kh_launch || { kh_expect_eq "window" yes no; kh_finish; exit 1; }
kh_focus
kh_mouse_move 640 400
settle 0_started pixel_near 0_started 10 10 77,121,255 0

kh_console 'phase 0'
settle 1_title pixel_near 1_title 20 2 0,0,153 8
kh_expect_eq "title: dark blue at the top" yes "$(pixel_near 1_title 20 2 0,0,153 8)"
kh_expect_eq "title: light blue at the bottom" yes "$(pixel_near 1_title 20 797 20,138,255 8)"
kh_expect_eq "title: no world, the gradient in the middle" yes "$(pixel_near 1_title 640 400 10,69,204 10)"
# The gradient is the same along a row: the buttons show as a difference from the strip beside them.
convert "$(S 1_title)" -crop "$BESIDE_TITLE_BUTTONS" +repage "$(S beside)"
convert "$(S 1_title)" -crop "$TITLE_BUTTONS" +repage "$(S buttons)"
kh_expect_eq "title: the picture buttons at the right edge" yes "$(region_changed beside buttons 100x78+0+0 5)"
rm -f "$(S beside)" "$(S buttons)"

# From here on the pointer moves only while a screen has freed the mouse: a captured mouse's
# motion would turn the camera.
echo "-- the upper title button"
click_settle 1180 180 2_play pixel_near 2_play 10 10 77,121,255 0
kh_expect_eq "play: the sky again" "77,121,255" "$(kh_pixel "$(S 2_play)" 10 10)"

kh_key Escape
settle 3_menu pixel_near 3_menu 10 10 46,72,153 3
kh_expect_eq "menu: the sky under a black veil of 102/255" yes "$(pixel_near 3_menu 10 10 46,72,153 3)"
kh_expect_eq "menu: Resume's blue panel" yes "$(pixel_near 3_menu 496 500 0,61,245 6)"
kh_expect_eq "menu: Settings' blue panel" yes "$(pixel_near 3_menu 496 250 0,61,245 6)"
kh_expect_eq "menu: Settings greyed" yes "$(has_colour 3_menu 296x36+492+232 "$GREY" 30)"
kh_expect_eq "menu: Save Game greyed" yes "$(has_colour 3_menu 296x36+492+332 "$GREY" 30)"
kh_expect_eq "menu: Load Game greyed" yes "$(has_colour 3_menu 296x36+492+382 "$GREY" 30)"
kh_expect_eq "menu: Resume in white" yes "$(has_colour 3_menu 141x36+492+482 "$WHITE" 30)"
kh_expect_eq "menu: Quit Game in white" yes "$(has_colour 3_menu 141x36+647+482 "$WHITE" 30)"
kh_expect_eq "menu: no white on the greyed ones" yes "$(lacks_colour 3_menu 296x36+492+232 "$WHITE")"

echo "-- a click on the greyed Settings"
click_at 640 250
sleep 2
kh_screenshot "$(S settings_clicked)"
kh_expect_eq "menu: Settings did nothing" yes "$(region_same 3_menu settings_clicked 1280x800+0+0)"
rm -f "$(S settings_clicked)"

echo "-- Resume"
click_settle 560 500 4_resumed pixel_near 4_resumed 10 10 77,121,255 0
kh_expect_eq "Resume: the sky without the veil" "77,121,255" "$(kh_pixel "$(S 4_resumed)" 10 10)"

AWAY="640 400" hold_settle e 5_inventory_start has_colour 5_inventory_start "$MONEY_TEXT" "$WHITE" 10
kh_expect_eq "start view: the money display" yes "$(has_colour 5_inventory_start "$MONEY_TEXT" "$WHITE" 10)"
kh_expect_eq "start view: the circle picture at the left" yes \
    "$(region_changed 4_resumed 5_inventory_start 130x280+0+260 20)"
kh_expect_eq "start view: the tab bar" yes "$(region_changed 4_resumed 5_inventory_start 300x94+490+0 20)"
kh_expect_eq "start view: no panel" yes "$(region_same 4_resumed 5_inventory_start 300x400+300+250)"

echo "-- the hammer tab"
click_settle 580 70 6_hammer_view region_changed 4_resumed 6_hammer_view "$TITLE_BUTTONS" 5
kh_expect_eq "hammer view: the title's picture buttons at the right edge" yes \
    "$(region_changed 4_resumed 6_hammer_view "$TITLE_BUTTONS" 5)"
kh_expect_eq "hammer view: the circle picture gone" yes "$(region_same 4_resumed 6_hammer_view 130x200+0+300)"
kh_expect_eq "hammer view: the chosen tab changed its look" yes \
    "$(region_changed 5_inventory_start 6_hammer_view 100x100+530+20 10)"

echo "-- the backpack tab"
AWAY="1000 760" click_settle 700 70 7_backpack_view region_changed 4_resumed 7_backpack_view "$LOOT_LEFT_STRIP" 30
kh_expect_eq "backpack view: the scroll strip and slider" yes \
    "$(region_changed 4_resumed 7_backpack_view "$LOOT_LEFT_STRIP" 30)"
play_panel=$(brightness "$(S 4_resumed)" "$LEFT_PANEL")
backpack_panel=$(brightness "$(S 7_backpack_view)" "$LEFT_PANEL")
kh_expect_eq "backpack view: the panel shades the world (about 3/4 as bright)" yes \
    "$(at_most "$((backpack_panel * 100 / (play_panel + 1)))" 85)"
kh_expect_eq "backpack view: no chest panel" yes "$(region_same 4_resumed 7_backpack_view 300x400+$((LOOT_RIGHT_X + 10))+$((LOOT_TOP + 10)))"
kh_expect_eq "backpack view: the title's picture buttons gone again" yes \
    "$(region_same 4_resumed 7_backpack_view "$TITLE_BUTTONS")"

echo "-- to the chest and F"
kh_key Escape
settle closed region_same 4_resumed closed 300x94+490+0
kh_console 'x -4.8'
kh_console 'z -3.2'
settle 8_at_chest region_changed 4_resumed 8_at_chest 1280x300+0+450 2
sleep 3   # the eye height finds the ground at the new place
AWAY="1000 760" hold_settle f 9_chest_view has_colour 9_chest_view "$RIGHT_ROW0" "$PINK" 15
kh_expect_eq "chest view: Family Heirloom in its pink, first row" yes \
    "$(has_colour 9_chest_view "$RIGHT_ROW0" "$PINK" 15)"
kh_expect_eq "chest view: Beieein in its blue, second row" yes "$(has_colour 9_chest_view "$RIGHT_ROW1" "$BLUE" 10)"
kh_expect_eq "chest view: a count on the water bottles' row" yes \
    "$(has_colour 9_chest_view "$WATER_COUNT" "r > 0.75 && abs(r-b) < 0.05" 5)"
kh_expect_eq "chest view: the footer's text" yes "$(has_colour 9_chest_view "$FOOTER_TEXT" "$WHITE" 30)"
kh_expect_eq "chest view: the player's panel beside it, empty" yes "$(lacks_colour 9_chest_view "$LEFT_ROW0" "$PINK")"
kh_expect_eq "the tabs' warm colours, where they are shown" yes "$(has_colour 5_inventory_start "$TAB_BAR" "$TABS" 200)"
kh_expect_eq "chest view: no tabs" yes "$(lacks_colour 9_chest_view "$TAB_BAR" "$TABS")"

echo "-- Loot All"
AWAY="1000 760" click_settle $LOOT_LOOT_ALL 10_loot_all has_colour 10_loot_all "$LEFT_ROW0" "$PINK" 15
kh_expect_eq "Loot All: Family Heirloom leads the player's rows" yes \
    "$(has_colour 10_loot_all "$LEFT_ROW0" "$PINK" 15)"
kh_expect_eq "Loot All: the chest's rows are gone" yes "$(lacks_colour 10_loot_all "$LOOT_RIGHT_ROWS" "$PINK || ($BLUE)")"
kh_expect_eq "Loot All: the footer changed" yes "$(region_changed 9_chest_view 10_loot_all "$FOOTER_TEXT" 3)"
kh_expect_eq "Loot All: the money changed" yes "$(region_changed 9_chest_view 10_loot_all "$MONEY_DIGITS" 3)"
kh_expect_eq "Loot All: ten stacks on the left, the tenth in its row" yes \
    "$(has_colour 10_loot_all "$(row_region "$LOOT_LEFT_X" 9 200 3)" "$WHITE" 5)"
kh_expect_eq "Loot All: no eleventh (the gold went to money)" yes \
    "$(lacks_colour 10_loot_all "$(row_region "$LOOT_LEFT_X" 10 320 0)" "($WHITE) || ($BLUE)")"

echo "-- forty more stacks fill the player's 50 slots"
for i in $(seq -w 1 40); do
    if [ $((10#$i % 8)) -eq 0 ]; then kh_console "give Stone$i $((10#$i))"; else kh_console "give Stone$i"; fi
done
kh_mouse_move 1000 760
sleep 3   # the last command's line closes
settle 11_full_inventory has_colour 11_full_inventory "$LAST_ROW_NAME" "$STONE" 5
kh_expect_eq "full: rows down to the panel's bottom" yes "$(has_colour 11_full_inventory "$LAST_ROW_NAME" "$STONE" 5)"

echo "-- the slider dragged to the bottom"
kh_mouse_move "$LOOT_SLIDER_X" 240
sleep 0.5
timeout 10 xdotool mousedown 1
sleep 2.5
kh_mouse_move "$LOOT_SLIDER_X" 500
sleep 1.5
kh_mouse_move "$LOOT_SLIDER_X" 760
# Held until the slider shows at the bottom, however slowly the frames come.
settle dragging region_changed 11_full_inventory dragging "$SLIDER_BOTTOM" 20
timeout 10 xdotool mouseup 1
sleep 2
kh_mouse_move 1000 760
settle 12_scrolled has_colour 12_scrolled "$LAST_ROW_NAME" "$STONE" 5
kh_expect_eq "scrolled: Family Heirloom scrolled away" yes "$(lacks_colour 12_scrolled "$LEFT_ROW0" "$PINK")"
kh_expect_eq "scrolled: the slider left the top" yes "$(region_changed 11_full_inventory 12_scrolled "$SLIDER_TOP" 20)"
kh_expect_eq "scrolled: the slider at the bottom of its travel" yes \
    "$(region_changed 11_full_inventory 12_scrolled "$SLIDER_BOTTOM" 20)"
kh_expect_eq "scrolled: the last stack in the last row" yes "$(has_colour 12_scrolled "$LAST_ROW_NAME" "$STONE" 5)"

echo "-- one row back with the up arrow"
AWAY="1000 760" click_settle $LOOT_LEFT_UP 13_arrow_up region_changed 12_scrolled 13_arrow_up "$LEFT_NAMES" 1
kh_expect_eq "arrow: the rows moved by one" yes "$(region_changed 12_scrolled 13_arrow_up "$LEFT_NAMES" 1)"
kh_expect_eq "arrow: the slider moved up a little" yes "$(region_changed 12_scrolled 13_arrow_up 19x60+$LOOT_LEFT_STRIP_X+630 5)"

echo "-- the console line with a typed command"
kh_key backslash
sleep 0.2
kh_type 'give Gold 5'
sleep 3   # the frames catch up with the typing
settle 14_console_line region_changed 13_arrow_up 14_console_line "$CONSOLE_LINE" 2
kh_expect_eq "console: the line at the top" yes "$(region_changed 13_arrow_up 14_console_line "$CONSOLE_LINE" 2)"

echo "-- Quit Game"
kh_key Escape   # closes the console line only
settle console_closed region_same 13_arrow_up console_closed "$CONSOLE_LINE"
kh_key Escape   # closes the loot window
settle loot_closed region_same 4_resumed loot_closed "$MONEY_TEXT"
kh_key Escape   # opens the menu
settle 15_menu_quit pixel_near 15_menu_quit 651 500 0,61,245 6
kh_expect_eq "quit: the menu is open" yes "$(pixel_near 15_menu_quit 651 500 0,61,245 6)"
rm -f "$(S 0_started)" "$(S closed)" "$(S dragging)" "$(S console_closed)" "$(S loot_closed)"
click_at 717 500
kh_wait_exit 60
kh_expect_eq "Quit Game: exit code" 0 "$KH_EXIT"
# Quitting from the menu leaves the start-up lines in the log (each reached the file as it was logged).
kh_expect_match "Quit Game: the log holds the start-up lines" $'^windows\n.*D3D\n.*fonts' "$(kh_log)"
# The game's own count at exit of what it made and did not give back (a build with assertions).
kh_expect_eq "Quit Game: nothing left alive" \
    "Kestrane: left after shutdown: device 0, Direct3D 0, XAudio2 0, DirectInput 0, D3DX objects 0" \
    "$(grep -a 'left after shutdown' "$KH_RUN_DIR/game.stderr" | tr -d '\r')"
rm -rf "$work"
kh_finish
