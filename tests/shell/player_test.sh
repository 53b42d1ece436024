#!/usr/bin/env bash
# The game as a player starts and ends it, under Wine on a private 800x600 Xvfb: which settings
# give which window, what the start-up log holds afterwards, Alt+F4's exit code, and the orderly
# stop when no window or no graphics device can be created, with the message box a player reads.
# Usage: player_test.sh path/to/Kestrane.exe path/to/message_box_reader.exe
set -u
source "$(dirname "$0")/../../tools/harness/harness.sh"
exe=$1
reader=$2
work=$(mktemp -d)

# File contents with their trailing line feeds kept; "(none)" when the file is absent.
contents() {
    if [ -f "$1" ]; then
        local text
        text=$(cat "$1"; echo x)
        printf '%q' "${text%x}"
    else
        echo "(none)"
    fi
}

windowed=(resolution_detect=0 resolution_width=640 resolution_height=480 fullscreen=0)

# One start and Alt+F4. Arguments: the case's name; settings.ini ("-": none, "@file": a copy of
# that file); log.txt before ("-": none); log.txt after ("(none)": absent); the window's X,Y WxH.
check_run() {
    local name=$1 ini=$2 oldlog=$3 wantlog=$4 wantgeom=$5
    local dir="$work/${name//[^a-z]/_}"
    echo "-- $name"
    if [ "${ini:0:1}" = "@" ]; then
        kh_layout "$dir" "$exe" -
        cp "${ini:1}" "$dir/settings.ini"
    else
        kh_layout "$dir" "$exe" "$ini"
    fi
    rm -f "$dir/log.txt"
    [ "$oldlog" = "-" ] || printf '%s' "$oldlog" >"$dir/log.txt"
    if kh_launch; then
        kh_expect_eq "$name: window" "$wantgeom" "$(kh_geometry)"
        kh_close
    else
        kh_expect_eq "$name: window" "$wantgeom" "no window"
        kh_wait_exit 10
    fi
    kh_expect_eq "$name: exit code after Alt+F4" 0 "$KH_EXIT"
    [ "$wantlog" = "(none)" ] || wantlog=$(printf '%q' "$wantlog")
    kh_expect_eq "$name: log.txt" "$wantlog" "$(contents "$dir/log.txt")"
}

# The start-up log of a complete start, so far as its steps have landed.
startlog="$KH_START_LOG"$'\n'

kh_start_display 800 600 || exit 1
check_run "log on, windowed" "$(kh_settings "${windowed[@]}" log=1)" "stale line" "$startlog" "0,0 640x480"
check_run "log on, full screen at the display's size" "$(kh_settings fullscreen=1 log=1)" - \
    "$startlog" "0,0 800x600"
check_run "log off leaves the old log" "$(kh_settings "${windowed[@]}" log=0)" "kept" "kept" "0,0 640x480"
check_run "no settings file: desktop size" - - "(none)" "0,0 800x600"
check_run "binary garbage in settings" "@$(dirname "$0")/data/garbage_settings.ini" - "(none)" "0,0 800x600"

echo "-- no display: the window cannot be created"
dir="$work/no_display"
kh_layout "$dir" "$exe" "$(kh_settings log=1)"
saved_display=$DISPLAY
unset DISPLAY
kh_launch
kh_wait_exit 60
export DISPLAY=$saved_display
kh_expect_eq "no display: exit code" 1 "$KH_EXIT"
kh_expect_match "no display: reason on stderr" "window could not be created" "$(cat "$dir/game.stderr")"
kh_expect_match "no display: the reason is the log's only line" \
    '^Kestrane: the window could not be created \(error [0-9]+\)'$'\n''x$' "$(cat "$dir/log.txt"; echo x)"

echo "-- full screen at a size the display does not have: full screen at the display's size"
kh_layout "$work/fallback" "$exe" "$(kh_settings resolution_detect=0 resolution_width=1000 resolution_height=700 \
    fullscreen=1 log=1)"
if kh_launch; then
    kh_wait_first_frame
    kh_expect_eq "fallback: window" "0,0 800x600" "$(kh_geometry)"
    kh_close
fi
kh_expect_eq "fallback: exit code after Alt+F4" 0 "$KH_EXIT"
kh_expect_match "fallback: stderr says what was chosen and why" \
    'settings.ini: full screen at 1000x700 could not be set up \(the display does not offer it, 0x8876086A\); playing full screen at the desktop.s 800x600' \
    "$(cat "$KH_RUN_DIR/game.stderr")"
kh_expect_eq "fallback: log.txt keeps its fixed lines" "$(printf '%q' "$startlog")" "$(contents "$KH_RUN_DIR/log.txt")"

echo "-- no Direct3D device at all: a message box says why and what to try"
kh_refuse_3d || kh_expect_eq "Wine's renderer without 3D" set "not set"
kh_layout "$work/no_device" "$exe" "$(kh_settings fullscreen=1 log=1)"
kh_launch
box=$(kh_read_box "$reader" "Kestrane cannot start")
kh_expect_match "no device: the box says why" "^Kestrane could not start: the Direct3D device could not be created" "$box"
kh_expect_match "no device: the box says which settings to try" "fullscreen=0.*resolution_detect=0.*resolution_width.*resolution_height" "$(tr '\n' ' ' <<<"$box")"
kh_wait_exit 60
kh_expect_eq "no device: exit code after the box" 1 "$KH_EXIT"
kh_expect_match "no device: reason on stderr" "Direct3D device could not be created" \
    "$(cat "$KH_RUN_DIR/game.stderr")"
kh_expect_match "no device: the log stops at the Direct3D object, then the reason" \
    '^windows'$'\n''->create the Direct3D interface'$'\n''Kestrane: the Direct3D device could not be created \(error [0-9]+\)'$'\n''x$' \
    "$(kh_log; echo x)"

rm -rf "$work"
kh_finish
