#!/usr/bin/env bash
# Prints how even the game's frames are over a played session (never asserts). A scripted player
# on a private Xvfb plays bench_frames_win.exe (bench/frame: the game as Kestrane.exe runs it,
# with a stopwatch after every frame) through the same steps in every pass: a rest with no input
# (the control: what the platform's own unevenness costs any step), walk, turn, zoom, the
# console line with two commands (which take the player to the chest), open the chest, Store All,
# loot a row, Loot All, close the chest, the inventory, its two tabs, the menu, the title phase
# and back. The first pass uses each thing for the first time, later passes use it again.
# The table (tools/bench-frames-table.py) gives per step the median frame, the slowest frame of
# its first use and of its later uses, and the first use's ratio to the median (goal: at most
# 2) and to the later uses; over the whole session the median, the 99th percentile and the worst
# frame after the first second (goal: 99th percentile at most 1.5 x the median).
#   tools/bench-frames.sh [x86_64 | i686 | BUILD_FOLDER] [--passes N] [--frames N] [--plant-stall MS]
# Without a build folder it builds the benchmark in out/win-x86_64-release (x86_64) or
# out/win-i686-release (i686), optimised, as tools/bench-startup.sh does. The i686 build runs where
# the host runs 32-bit programs, also under QEMU's emulator (tools/emu32.sh): there a frame takes
# seconds and only the ratios mean something.
#   --passes N        passes through the steps (default 3: one first use, two later ones)
#   --frames N        frames each step lasts at least (default 90; 8 under the emulator)
#   --plant-stall MS  sleeps MS in the frame after the chest view first opened (a planted stall)
# The scripted player waits for the benchmark's state lines (what the screen shows), never for a
# fixed time, and takes no screenshots while it plays: a screenshot costs the display's frames.
# The raw figures are kept in out/bench-frames/<32|64>-bit/ (frames.txt, marks.txt).
set -u
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${KESTRANE_OUT:-$root/out}"
target=x86_64 passes=3 frames="" stall=0
while [ $# -gt 0 ]; do
    case $1 in
        --passes) passes=$2; shift ;;
        --frames) frames=$2; shift ;;
        --plant-stall) stall=$2; shift ;;
        *) target=$1 ;;
    esac
    shift
done
source "$root/tools/bench-build.sh"
bench_build bench_frames_win frame "$target"
exe=$BENCH_EXE
source "$root/tools/harness/harness.sh"
source "$root/tools/harness/loot-points.sh"
bench_hold_32bit
emulated=$BENCH_EMULATED
[ -n "$frames" ] || frames=$([ "$emulated" = 1 ] && echo 8 || echo 90)
# Under the emulator a frame can take several seconds.
KH_TIMEOUT=$([ "$emulated" = 1 ] && echo 900 || echo 60)
scratch=$(mktemp -d)
trap 'kh_cleanup; bench_release_32bit; rm -rf "$scratch"' EXIT

# ---- the benchmark's state lines ----

# "s FRAME phase menu loot view console lid chest player money x z yaw zoom"
state() { grep -a '^s ' "$KH_RUN_DIR/game.stdout" 2>/dev/null | tail -n 1 | tr -d '\r'; }
# Fields of the last state line by name.
field() {
    local -A at=([frame]=2 [phase]=3 [menu]=4 [loot]=5 [view]=6 [console]=7 [lid]=8 [chest]=9 [player]=10
        [money]=11 [x]=12 [z]=13 [yaw]=14 [zoom]=15)
    state | awk -v i="${at[$1]}" '{ print $i }'
}
# True when the awk condition holds for the last state line, with the fields by name.
holds() {
    state | awk "{ frame=\$2; phase=\$3; menu=\$4; loot=\$5; view=\$6; console=\$7; lid=\$8; chest=\$9;
                   player=\$10; money=\$11; x=\$12; z=\$13; yaw=\$14; zoom=\$15 }
                 END { exit !(NR > 0 && ($1)) }"
}
# Waits (bounded) until the condition holds; says so when it never did.
until_holds() {
    kh_wait_for "$KH_TIMEOUT" holds "$1" && return 0
    echo "bench: step $step never showed ($1); last state: $(state)" >&2
    return 1
}
# Waits until at least N more frames have been drawn.
after_frames() { until_holds "frame >= $(($(field frame) + $1))"; }

# ---- input, held until a frame has seen it ----

key_down_until() { timeout 10 xdotool keydown "$1"; until_holds "$2"; local ok=$?; timeout 10 xdotool keyup "$1"; return $ok; }
# A click at (X, Y): the button stays down for a few frames, the pointer stays until the effect.
click_until() {
    kh_mouse_move "$1" "$2"
    after_frames 2
    timeout 10 xdotool mousedown 1
    after_frames 3
    timeout 10 xdotool mouseup 1
    until_holds "$3"
}
console_line() {
    kh_key backslash
    until_holds "console == 1"
    kh_type "$1"
    after_frames 2
    kh_key Return
    until_holds "console == 0 && ($2)"
}

# ---- the steps ----

now_us() { date +%s%6N; }
marks="$scratch/marks"
# Runs one step of the pass: its actions, then enough frames that its median means something.
step() {
    step=$1
    local start
    start=$(now_us)
    "step_$1" || echo "bench: pass $pass, step $1 did not complete" >&2
    after_frames "$frames"
    echo "m $1 $pass $start $(now_us)" >>"$marks"
}

# A control: no input and nothing new, only frames. Its slowest frames are what the platform's
# own unevenness (Wine, the X server, the renderer's threads) adds to any step.
step_rest() { after_frames $((frames * 3)); }
step_walk() {
    local x0 z0
    x0=$(field x) z0=$(field z)
    key_down_until w "(x - $x0) ^ 2 + (z - $z0) ^ 2 > 4 && frame >= $(($(field frame) + frames))"
}
step_turn() {
    local yaw0
    yaw0=$(field yaw)
    timeout 10 xdotool mousemove_relative -- 250 0
    until_holds "yaw != $yaw0"
}
step_zoom() {
    local zoom0
    zoom0=$(field zoom)
    timeout 10 xdotool click --repeat 3 --delay 100 4
    until_holds "zoom != $zoom0"
}
step_console() {
    console_line 'x -4.8' 'x == -4.80' && console_line 'z -3.2' 'z == -3.20'
}
step_chest() {
    key_down_until f "loot == 1 && view == 3" || return 1
    kh_mouse_move 1000 760   # the freed pointer off the panels
    until_holds "lid == 4"   # the lid at rest
}
# The points are "x y", two words.
step_store_all() { local c0; c0=$(field chest); click_until $LOOT_STORE_ALL "chest != $c0 || player == 0"; }
step_loot_row() { local c0; c0=$(field chest); click_until $LOOT_LOOT_ROW0 "chest != $c0 || chest == 0"; }
step_loot_all() { click_until $LOOT_LOOT_ALL "chest == 0"; }
step_close_chest() { kh_key Escape; until_holds "loot == 0 && lid == 4"; }
step_inventory() { key_down_until e "loot == 1 && view == 0"; }
step_hammer_tab() { click_until 580 70 "view == 1"; }
step_backpack_tab() { click_until 700 70 "view == 2"; }
step_close_inventory() { kh_mouse_move 640 400; kh_key Escape; until_holds "loot == 0"; }
step_menu() { kh_key Escape; until_holds "menu == 1" && after_frames "$frames" && kh_key Escape && until_holds "menu == 0"; }
step_title() { console_line 'phase 0' 'phase == 0'; }
step_title_back() { click_until 1180 180 "phase == 1"; kh_mouse_move 640 400; }

STEPS=(rest walk turn zoom console chest store_all loot_row loot_all close_chest inventory hammer_tab backpack_tab
       close_inventory menu title title_back)

# ---- the session ----

kh_start_display 1280 800 2>/dev/null || exit 1
kh_layout "$scratch/run" "$exe" || exit 1
export KESTRANE_PLANT_STALL_MS=$stall
kh_launch || { echo "bench: no window"; cat "$KH_RUN_DIR"/game.std*; exit 1; }
kh_focus
kh_mouse_move 640 400
until_holds "frame >= 10" || { echo "bench: no frames"; exit 1; }
echo "bench: bench_frames_win ($(kw_pe_bits "$exe")-bit) playing $passes passes of ${#STEPS[@]} steps," \
    "each at least $frames frames$([ "$stall" != 0 ] && echo ", a ${stall} ms stall planted in the chest's first open")"
for pass in $(seq 1 "$passes"); do
    for s in "${STEPS[@]}"; do step "$s"; done
    echo "bench: pass $pass done at frame $(field frame)"
done
kh_close || echo "bench: the game did not close cleanly ($KH_EXIT)"

echo
echo "bench_frames_win ($(kw_pe_bits "$exe")-bit$([ "$emulated" = 1 ] && echo ', under the emulator: ratios only')), 1280x800, $passes passes"
# The raw figures stay for a closer look: the frame times and the steps' marks.
kept="$out/bench-frames/$(kw_pe_bits "$exe")-bit"
mkdir -p "$kept"
cp "$KH_RUN_DIR/game.stdout" "$kept/frames.txt"
cp "$marks" "$kept/marks.txt"
python3 "$root/tools/bench-frames-table.py" "$kept/frames.txt" "$kept/marks.txt"
echo "(raw figures in $kept)"
