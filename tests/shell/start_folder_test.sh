#!/usr/bin/env bash
# Where the game reads and writes its files, on a 1280x800 Xvfb.
#   Another starting folder: Kestrane.exe started by its full path from an empty folder, as a
#     shortcut whose "Start in" is elsewhere would start it. The play view has its terrain, the
#     figure and the chest (the console puts the player beside it, its caption shows and the chest's
#     wood is drawn below it); the debug channel says once that the game plays from the exe's
#     folder; log.txt is written beside the exe, and nothing at all in the starting folder. The
#     icons the desktop gets for the game's window (_NET_WM_ICON, what a taskbar and Alt+Tab draw)
#     are the 32- and 16-pixel images of Kestrane.ico.
#   A read-only game folder (the game unpacked where the player may not write): started there, it
#     plays, writes no log.txt, says so once on the debug channel and nothing about its folder,
#     and Alt+F4 ends it with 0. The folder is made read-only for the game alone (a read-only bind
#     mount in a mount namespace of its own), or, failing that, immutable (chattr +i): the tests
#     run as root, whom plain permissions do not stop. Where neither works, that part is skipped.
# Screenshots stay in OUTDIR for a person to look at.
# Usage: start_folder_test.sh path/to/Kestrane.exe path/to/Kestrane.ico OUTDIR
set -u
source "$(dirname "$0")/../../tools/harness/harness.sh"
exe=$1
ico=$2
kh_use_folders "$3"
settings=$(kh_settings resolution_detect=0 resolution_width=1280 resolution_height=800 fullscreen=0 debug=0 log=1)
skipped=0
immutable=""
cleanup_folder() { [ -n "$immutable" ] && chattr -i "$immutable" 2>/dev/null; immutable=""; }
trap 'cleanup_folder; kh_cleanup' EXIT

# Percentage of the bottom quarter whose pixels are green above all: the grass texture.
green_share() {
    convert "$1" -crop 1280x200+0+600 -fx "g > r*1.1 && g > b*1.1" -format "%[fx:int(100*mean)]" info:
}
# Percentage of the middle third in the figure's dark, colourless grey.
figure_share() {
    convert "$1" -crop 426x800+427+0 -fx "r < 0.3 && abs(r-g) < 0.04 && abs(g-b) < 0.04" \
        -format "%[fx:int(100*mean)]" info:
}
# The chest's caption "Chest (F)" is the only pure white in its part of the screen when the player
# stands where the console puts them (as in the chest player test).
caption_pixels() {
    convert "$1" -crop 180x60+720+400 +repage -fuzz 2% -fill black +opaque white \
        -format "%[fx:int(mean*w*h)]" info:
}
# Pixels in the wood's brown below the caption, where the chest stands: red well above green,
# green well above blue. The chest gives some 8000 to 10000 of them; patches of bare earth in a
# region of that size without it, up to about 1400.
chest_pixels() {
    convert "$1" -crop 260x200+700+440 +repage -fx "r > 0.25 && r > g*1.3 && g > b*1.3" \
        -format "%[fx:int(mean*w*h)]" info:
}
# Each icon image of the game's X window against the icon file's bitmap of the same size: one
# "WxH: same" or "WxH: N pixels differ" line per image, smallest first.
desktop_icons() {
    xprop -id "$KH_WINDOW" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= //' | python3 -c '
import struct, sys
values = [int(v) & 0xFFFFFFFF for v in sys.stdin.read().replace(",", " ").split()]
icon = open(sys.argv[1], "rb").read()
bitmaps = {}
for k in range(struct.unpack_from("<H", icon, 4)[0]):
    width, offset = icon[6 + 16 * k], struct.unpack_from("<I", icon, 6 + 16 * k + 12)[0]
    if width and struct.unpack_from("<H", icon, offset + 14)[0] == 32:
        rows = offset + 40   # bottom row first, BGRA: the desktop wants top first, ARGB
        bitmaps[width] = [struct.unpack_from("<I", icon, rows + 4 * ((width - 1 - y) * width + x))[0]
                          for y in range(width) for x in range(width)]
at, lines = 0, []
while at + 2 <= len(values):
    w, h = values[at], values[at + 1]
    pixels = values[at + 2:at + 2 + w * h]
    at += 2 + w * h
    wanted = bitmaps.get(w) if w == h else None
    if wanted is None:
        lines.append((w, "%dx%d: no such image in the icon file" % (w, h)))
    else:
        differ = sum(1 for a, b in zip(pixels, wanted) if a != b)
        lines.append((w, "%dx%d: %s" % (w, h, "same" if differ == 0 else "%d pixels differ" % differ)))
print("\n".join(text for _, text in sorted(lines)))
' "$ico"
}
on_the_ground() { kh_screenshot "$1"; [ "$(green_share "$1")" -ge 60 ]; }
# Runs the game with the arguments' command line, its output in the scratch folder's game.stdout
# and game.stderr (kept out of the folders under test), and waits for its window.
launch_with() {
    KH_EXIT=""
    KH_WINDOW=""
    "$@" >"$work/game.stdout" 2>"$work/game.stderr" &
    KH_GAME_PID=$!
    kh_wait_for "$KH_TIMEOUT" eval 'kh_find_window || ! kh_alive "$KH_GAME_PID"' && [ -n "$KH_WINDOW" ]
}
folder_lines() { grep -c "playing from the folder of Kestrane.exe" "$work/game.stderr"; }
log_lines() { grep -c "log.txt: cannot be written" "$work/game.stderr"; }
# The game's own lines about its folder and its log, for the test's output.
said() { grep -E "playing from the folder|cannot be written|cannot play from" "$work/game.stderr" | sed 's/^/  game said: /'; }

kh_start_display 1280 800 || exit 1

echo "-- a read-only game folder"
# First, while no Wine server runs for this display's prefix: the server opens files for the game,
# so it must be started inside the game's mount namespace to see the folder read-only.
kh_layout "$work/readonly" "$exe" "$settings"
rm -f "$work/readonly/log.txt"
ro=$KH_RUN_DIR
read_only_game=()
if unshare --mount --propagation private bash -c 'mount --bind -o ro "$1" "$1" && ! touch "$1/probe" 2>/dev/null' _ "$ro" 2>/dev/null; then
    echo "read-only bind mount in a mount namespace of the game's own"
    read_only_game=(unshare --mount --propagation private bash -c \
        'mount --bind -o ro "$1" "$1" && cd "$1" && exec "$2" --wait ./Kestrane.exe' _ "$ro" "$KH_ROOT/tools/wine-run.sh")
elif chattr +i "$ro" 2>/dev/null && immutable=$ro && ! touch "$ro/probe" 2>/dev/null; then
    echo "immutable folder (chattr +i)"
    read_only_game=(bash -c 'cd "$1" && exec "$2" --wait ./Kestrane.exe' _ "$ro" "$KH_ROOT/tools/wine-run.sh")
else
    cleanup_folder
    rm -f "$ro/probe"
    echo "skipped: read-only game folder: neither a read-only bind mount (unshare, mount) nor chattr +i made the folder unwritable for root here"
    skipped=1
fi
if [ ${#read_only_game[@]} -gt 0 ]; then
    if launch_with "${read_only_game[@]}"; then
        kh_focus
        kh_mouse_move 640 400
        kh_wait_first_frame
        kh_wait_for 60 on_the_ground "$shots/1_read_only.png"
        kh_expect_eq "read-only: terrain" yes "$(kh_at_least "$(green_share "$shots/1_read_only.png")" 60)"
        kh_expect_eq "read-only: figure" yes "$(kh_at_least "$(figure_share "$shots/1_read_only.png")" 10)"
        kh_close
    else
        kh_expect_eq "read-only: window" yes no
        cat "$work/game.stderr"
        kh_wait_exit 10
    fi
    kh_expect_eq "read-only: exit code after Alt+F4" 0 "$KH_EXIT"
    said
    cleanup_folder
    kh_expect_eq "read-only: no log.txt" no "$([ -e "$ro/log.txt" ] && echo yes || echo no)"
    kh_expect_eq "read-only: one line says the log cannot be written" 1 "$(log_lines)"
    kh_expect_match "read-only: the line's words" \
        '(^|'$'\n'')log\.txt: cannot be written \([^)]+\); playing without the start-up log'$'\r''?('$'\n''|$)' \
        "$(cat "$work/game.stderr")"
    kh_expect_eq "read-only: started in its own folder, nothing said of folders" 0 "$(folder_lines)"
fi

echo "-- started by its full path from another folder"
kh_layout "$work/game" "$exe" "$settings"
rm -f "$KH_RUN_DIR/log.txt"
game=$KH_RUN_DIR
elsewhere="$work/elsewhere"
mkdir -p "$elsewhere"
# Its full path as a shortcut holds it, through Wine's start as wine-run.sh --wait does (the exit
# code is then the game's own), from the starting folder.
from_elsewhere=(bash -c 'cd "$1" && source "$2/tools/wine-env.sh" && kw_use "$(kw_pe_bits "$3")" &&
    exec "$KW_LOADER" start /wait /b "$4"' _ "$elsewhere" "$KH_ROOT" "$game/Kestrane.exe" "Z:${game//\//\\}\\Kestrane.exe")
if launch_with "${from_elsewhere[@]}"; then
    kh_focus
    kh_mouse_move 640 400
    kh_wait_first_frame
    kh_wait_for 60 on_the_ground "$shots/2_from_elsewhere.png"
    kh_expect_eq "sky in the top-left corner" "77,121,255" "$(kh_pixel "$shots/2_from_elsewhere.png" 10 10)"
    kh_expect_eq "terrain: the ground is mostly green" yes "$(kh_at_least "$(green_share "$shots/2_from_elsewhere.png")" 60)"
    kh_expect_eq "figure in the middle" yes "$(kh_at_least "$(figure_share "$shots/2_from_elsewhere.png")" 10)"
    kh_expect_eq "the window's icons on the desktop" $'16x16: same\n32x32: same' "$(desktop_icons 2>&1)"
    kh_console 'z -3' 1
    kh_console 'x -0.8' 1
    at_chest() { kh_screenshot "$shots/3_at_chest.png"; [ "$(caption_pixels "$shots/3_at_chest.png")" -ge 30 ]; }
    kh_wait_for 60 at_chest
    kh_expect_eq "chest: its caption" yes "$(kh_at_least "$(caption_pixels "$shots/3_at_chest.png")" 30)"
    kh_expect_eq "chest: its wood below the caption" yes "$(kh_at_least "$(chest_pixels "$shots/3_at_chest.png")" 4000)"
    kh_close
else
    kh_expect_eq "window" yes no
    cat "$work/game.stderr"
    kh_wait_exit 10
fi
kh_expect_eq "exit code after Alt+F4" 0 "$KH_EXIT"
said
kh_expect_eq "log.txt beside the exe, every start-up step" "$KH_START_LOG" "$(cat "$game/log.txt" 2>/dev/null)"
kh_expect_eq "nothing written in the starting folder" "" "$(ls -A "$elsewhere")"
kh_expect_eq "one line says where the game plays from" 1 "$(folder_lines)"
kh_expect_match "the line names both folders" \
    "Z:${game//\//\\\\}: playing from the folder of Kestrane.exe, as the working folder Z:${elsewhere//\//\\\\} lacks the game's files" \
    "$(cat "$work/game.stderr")"

rm -rf "$work"
kh_finish || exit 1
[ "$skipped" = 0 ] || exit 77
