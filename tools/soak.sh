#!/usr/bin/env bash
# Long random play: the game under Wine on its own Xvfb, played by the scripted player with a fixed
# random seed for MINUTES (default 10): walking and running (W, A, S, D, Shift), F at the chest, E,
# Escape and backslash; console lines of every command with valid and invalid arguments (items
# given and removed in bulk, phases, models, far places and numbers that are no numbers); mouse
# motion, wheel, and clicks on the buttons of every screen (title, menu, the inventory's tabs and
# views, the loot window's rows, arrows, slider, Loot All and Store All; Quit Game only as the end
# would come anyway, so it is left out).
# At the start and then once a sampling interval (a minute) it reads the game's private bytes,
# handle count and thread count from inside its Wine prefix (proc_stats.exe, tests/soak). Private
# bytes are Windows' committed figure; Wine's resident one is printed beside it (see below).
# Passes when: the game never crashed (the process lives, no unhandled exception from Wine) nor
# hung (the screen keeps changing, or, when it shows a still screen, changes once the console line
# is opened); from the first interval's sample on, private bytes stay within 1 MiB and handles
# within 5 of it; Alt+F4 ends it with exit code 0; and the game's count at shutdown reads all zero.
# Prints a table of the samples and a verdict; exits 1 on failure.
# Usage: tools/soak.sh [MINUTES] [--exe Kestrane.exe] [--stats proc_stats.exe] [--seed N]
#                      [--seconds N] [--interval SECONDS] [--out DIR] [--idle]
# --idle leaves the game alone on its play screen and only watches and samples it: what the
# frames alone cost, to tell from what the play adds.
# Without --exe it builds and plays the x86_64 build of the tests (out/win-x86_64-debug, which
# tools/test.sh builds too); an i686 Kestrane.exe needs the proc_stats.exe of the same build,
# which is found beside it when not given.
set -u
root="$(cd "$(dirname "$0")/.." && pwd)"
minutes=10 idle=0 exe="" stats="" seed=20240611 seconds="" interval=60 outdir=""
while [ $# -gt 0 ]; do
    case $1 in
        --exe) exe=$2; shift 2 ;;
        --stats) stats=$2; shift 2 ;;
        --seed) seed=$2; shift 2 ;;
        --seconds) seconds=$2; shift 2 ;;
        --interval) interval=$2; shift 2 ;;
        --out) outdir=$2; shift 2 ;;
        --idle) idle=1; shift ;;
        [0-9]*) minutes=$1; shift ;;
        *) echo "usage: $0 [MINUTES] [--exe EXE] [--stats EXE] [--seed N] [--seconds N] [--interval S] [--out DIR] [--idle]" >&2
           exit 2 ;;
    esac
done
duration=${seconds:-$((minutes * 60))}
source "$root/tools/builds.sh"
out=$(kb_out)
outdir=${outdir:-$out/soak}

if [ -z "$exe" ]; then
    build=$(kb_dir win x86_64 debug)
    KB_NICE=10 kb_build "$build" Kestrane proc_stats >"$build.soak-build.log" 2>&1 ||
        { tail -n 40 "$build.soak-build.log"; exit 1; }
    exe="$build/shell/Kestrane.exe"
fi
if [ -z "$stats" ]; then
    # The build folder that made the exe holds proc_stats.exe of the same architecture.
    dir=$(cd "$(dirname "$exe")" && pwd)
    while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
    stats="$dir/tests/soak/proc_stats.exe"
fi
for file in "$exe" "$stats"; do
    [ -f "$file" ] || { echo "soak: $file is missing" >&2; exit 1; }
done
exe=$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")
stats=$(cd "$(dirname "$stats")" && pwd)/$(basename "$stats")

source "$root/tools/harness/harness.sh"
source "$root/tools/harness/loot-points.sh"
KH_TIMEOUT=${KH_TIMEOUT:-120}
rm -rf "$outdir"
mkdir -p "$outdir"
shots="$outdir/shots"
mkdir -p "$shots"
RANDOM=$seed
W=1280 H=800
settings=$(kh_settings resolution_detect=0 resolution_width=1280 resolution_height=800 fullscreen=0 debug=1 log=1)
problems=()
problem() { problems+=("$*"); echo "PROBLEM: $*"; }
say() { printf '[%4d s] %s\n' $((SECONDS - play_start)) "$*"; }

# ---- the game's figures ----

sample_times=() sample_private=() sample_committed=() sample_handles=() sample_threads=() sample_vmdata=()
# Private bytes as Windows counts them (sample_committed): the committed pages of the game's private
# allocations, read by proc_stats from its address space; the rule judges these. Wine answers
# "private bytes" itself with the process's resident anonymous memory (sample_private), which also
# grows while memory committed long before is touched for the first time: Direct3D commits its
# command rings whole at start-up and writes them round over the first minutes (present_only.exe
# shows it with no game code). The table shows that figure too, and the private writable mappings
# of the game's process as Linux counts them (VmData, in KiB; nothing where /proc does not show
# the process).
vmdata_kib() {
    local game
    game=$(kh_game_process) || return 1
    awk '/^VmData:/ { print $2; found = 1 } END { exit !found }' "/proc/$game/status" 2>/dev/null
}
take_sample() {
    local line
    line=$("$root/tools/wine-run.sh" "$stats" Kestrane.exe 2>>"$outdir/proc_stats.stderr" | tr -d '\r' | head -n 1)
    if [[ ! "$line" =~ ^pid\ [0-9]+\ private\ ([0-9]+)\ committed\ ([0-9]+)\ handles\ ([0-9]+)\ threads\ ([0-9]+) ]]; then
        problem "no figures from proc_stats at $((SECONDS - play_start)) s (${line:-nothing})"
        return 1
    fi
    sample_times+=($((SECONDS - play_start)))
    sample_private+=("${BASH_REMATCH[1]}")
    sample_committed+=("${BASH_REMATCH[2]}")
    sample_handles+=("${BASH_REMATCH[3]}")
    sample_threads+=("${BASH_REMATCH[4]}")
    sample_vmdata+=("$(vmdata_kib)")
    say "sample: private ${BASH_REMATCH[1]} bytes (committed ${BASH_REMATCH[2]}), ${BASH_REMATCH[3]} handles, ${BASH_REMATCH[4]} threads"
}

# ---- crash and hang watch ----

alive() {
    kh_alive "$KH_GAME_PID" && return 0
    wait "$KH_GAME_PID" 2>/dev/null
    KH_EXIT=$?
    problem "the game ended by itself after $((SECONDS - play_start)) s with exit code $KH_EXIT"
    KH_GAME_PID=""
    return 1
}

changed_pixels() { compare -metric AE -fuzz 2% "$1" "$2" null: 2>&1 | cut -d' ' -f1 | cut -d. -f1; }

# The screen changes between two looks, or, when it shows a still screen (a menu, the title), once
# the console line is opened, whose caret blinks; Escape then closes the line again.
last_look=""
look_count=0
check_frames() {
    local shot="$outdir/look$((look_count % 2)).png" probe="$outdir/probe.png" start
    look_count=$((look_count + 1))
    kh_screenshot "$shot"
    if [ -n "$last_look" ] && [ "$(changed_pixels "$last_look" "$shot")" = 0 ]; then
        kh_key backslash
        start=$SECONDS
        while :; do
            kh_screenshot "$probe"
            [ "$(changed_pixels "$shot" "$probe")" != 0 ] && break
            alive || return 1
            if [ $((SECONDS - start)) -ge "$KH_TIMEOUT" ]; then
                cp "$shot" "$shots/hang.png"
                problem "no new frame for $KH_TIMEOUT s at $((SECONDS - play_start)) s"
                return 1
            fi
            sleep 1
        done
        kh_key Escape
        sleep 0.5
        kh_screenshot "$shot"
    fi
    last_look=$shot
}

# ---- playing ----

# Random choices are made here, never in a command substitution: bash seeds a subshell's RANDOM
# anew, which would make the run differ from one time to the next.
pick() { local -n list=$1; P=${list[RANDOM % ${#list[@]}]}; }
chance() { [ $((RANDOM % 100)) -lt "$1" ]; }

# Held long enough for a slow frame to see the key.
hold() { kh_hold "$1" "0.$((3 + RANDOM % 7))"; }
console() {
    kh_console "$1" 0.3
    tick
}
# A click anywhere may meet the menu open (a random Escape), and the menu's Quit Game would end
# the run as a player would; a point on it (drawn at x 645-790, y 481-520; with a margin) moves
# below it.
click_at() {
    local x=$1 y=$2
    [ "$x" -ge 640 ] && [ "$x" -le 795 ] && [ "$y" -ge 475 ] && [ "$y" -le 527 ] && y=540
    kh_mouse_move "$x" "$y"
    sleep 0.3
    timeout 10 xdotool mousedown 1
    sleep 0.6
    timeout 10 xdotool mouseup 1
    sleep 0.3
}

NAMES=(Stone Gold "Water Bottle" Beieein "Family Heirloom" Hammer Apple Rope x "" money selection
       "a very long name that goes on and on past any row of the panel")
NUMBERS=(0 1 -1 5 12 300 -10 2147483647 -2147483648 99999999999 abc 1e3 "" " 7" 0x10)
FAR=(0 -4.8 -3.2 1e6 -1e6 1e30 -1e30 1e39 nan inf -inf 3.4e38 5000 -250.5 abc "")
BOOLS=(true TRUE 1 7 0 yes no "" false -1)
PHASES=(0 1 1 1 2 -1 99999999999 abc "")
MODELS=(null chara none "" CHARA)
STRAY=("Debug 1" "\\foo" "" "give" "remove" "x" "\\\\x 1" "move 0.5 0.5" "phase 1 2 3" "give  money 5")

random_command() {
    local a b
    case $((RANDOM % 14)) in
        0) pick NUMBERS; console "move $P" ;;
        1) pick BOOLS; console "thirdperson $P" ;;
        2) a=phase; chance 50 && a=gamephase; pick PHASES; console "$a $P" ;;
        3) pick FAR; console "x $P" ;;
        4) pick FAR; console "y $P" ;;
        5) pick FAR; console "z $P" ;;
        6) pick NAMES; a=$P; pick NUMBERS; console "give $a $P" ;;
        7) pick NAMES; a=$P; pick NUMBERS; console "remove $a $P" ;;
        8) console "clearinv" ;;
        9) pick BOOLS; console "debug $P" ;;
        10) pick MODELS; console "model $P" ;;
        11) pick STRAY; console "$P" ;;
        12) # items in bulk: more names than the 50 slots hold, some counted
            local i n=$((20 + RANDOM % 40))
            for i in $(seq 1 "$n"); do console "give Item$i $((RANDOM % 3 == 0 ? RANDOM : 1))" || break; done ;;
        13) # and taken out again, by name and by selection
            local i
            for i in $(seq 1 $((10 + RANDOM % 40))); do
                pick NUMBERS
                if chance 50; then console "remove Item$((1 + RANDOM % 60)) $P" || break
                else console "remove selection $P" || break; fi
            done ;;
    esac
}

# The buttons of every screen at 1280x800 (x, y of a point inside, screen coordinates).
TITLE_BUTTONS=("1180 180" "1180 220")
MENU_BUTTONS=("640 250" "640 350" "640 400" "560 500")       # Settings, Save, Load, Resume
TABS=("580 70" "700 70")                                        # hammer, backpack
# The loot window's points come from its layout (tools/harness/loot-points.sh).
row_point() { local x y; read -r x y <<<"$1"; echo "$x $((y + $2 * LOOT_ROW_H))"; }
PANEL_POINTS=("$LOOT_LEFT_UP" "$LOOT_LEFT_DOWN" "$LOOT_RIGHT_UP" "$LOOT_RIGHT_DOWN"   # arrows, both panels
              "$LOOT_LOOT_ALL" "$LOOT_STORE_ALL"
              "$LOOT_ABANDON_ROW0" "$LOOT_STORE_ROW0" "$LOOT_LOOT_ROW0"           # row buttons on a row
              "$(row_point "$LOOT_ABANDON_ROW0" 1)" "$(row_point "$LOOT_LOOT_ROW0" 2)")


# The inventory's rows: a click selects one, the row's buttons act on it.
click_rows() {
    local i
    for i in $(seq 1 $((1 + RANDOM % 5))); do
        time_up && break
        if chance 50; then click_at $((LOOT_LEFT_X + 10 + RANDOM % 300)) $((LOOT_TOP + 5 + RANDOM % 490))
        else click_at $((LOOT_RIGHT_X + 10 + RANDOM % 300)) $((LOOT_TOP + 5 + RANDOM % 430)); fi
        chance 50 && { pick PANEL_POINTS; click_at $P; }
    done
}

drag_slider() {
    kh_mouse_move "$LOOT_SLIDER_X" $((240 + RANDOM % 400))
    sleep 0.3
    timeout 10 xdotool mousedown 1
    sleep 0.8
    kh_mouse_move "$LOOT_SLIDER_X" $((240 + RANDOM % 460))
    sleep 0.8
    timeout 10 xdotool mouseup 1
}

# Whole screens, as a player goes through them, so that every button is met on its own screen.
scene() {
    case $((RANDOM % 5)) in
        0) say "scene: title"
           console "phase 0"; sleep 1
           pick TITLE_BUTTONS; click_at $P
           chance 50 && { sleep 1; pick TITLE_BUTTONS; click_at $P; } ;;
        1) say "scene: menu"
           kh_key Escape; sleep 1
           for _ in 1 2 3; do pick MENU_BUTTONS; click_at $P; done
           kh_key Escape ;;
        2) say "scene: inventory"
           hold e; sleep 1
           pick TABS; click_at $P; sleep 0.5
           chance 50 && { pick TITLE_BUTTONS; click_at $P; }
           click_at "${TABS[1]% *}" "${TABS[1]#* }"
           click_rows
           chance 50 && drag_slider
           kh_key Escape ;;
        3) say "scene: chest"
           console "x -4.8"; console "z -3.2"; sleep 2
           hold f; sleep 1
           click_rows
           chance 50 && click_at $LOOT_LOOT_ALL
           chance 50 && click_at $LOOT_STORE_ALL
           kh_key Escape ;;
        4) say "scene: walk"
           local i
           for i in 1 2 3; do
               pick WALK
               if chance 30; then timeout 10 xdotool keydown Shift_L; hold "$P"; timeout 10 xdotool keyup Shift_L
               else hold "$P"; fi
           done ;;
    esac
}

WALK=(w a s d w w)
KEYS=(w a s d Shift_L f e Escape backslash)

random_action() {
    local roll=$((RANDOM % 100))
    if [ "$roll" -lt 25 ]; then
        pick KEYS; hold "$P"
    elif [ "$roll" -lt 35 ]; then
        pick KEYS; kh_key "$P"
    elif [ "$roll" -lt 55 ]; then
        random_command
    elif [ "$roll" -lt 65 ]; then
        kh_mouse_move $((RANDOM % W)) $((RANDOM % H))
    elif [ "$roll" -lt 72 ]; then
        local i
        for i in $(seq 1 $((1 + RANDOM % 6))); do kh_click $((4 + RANDOM % 2)); done
    elif [ "$roll" -lt 80 ]; then
        click_at $((RANDOM % W)) $((RANDOM % H))
    elif [ "$roll" -lt 83 ]; then
        # typed text that is no command, with editing keys among it
        local text="" i
        for i in $(seq 1 $((1 + RANDOM % 12))); do text+=${TEXT_CHARS:RANDOM % ${#TEXT_CHARS}:1}; done
        kh_key backslash
        kh_type "$text"
        pick EDIT_KEYS; kh_key "$P"
        pick EDIT_KEYS; kh_key "$P"
        if chance 50; then kh_key Return; else kh_key Escape; fi
    else
        scene
    fi
}
EDIT_KEYS=(Left Right Home End BackSpace Delete Up Down)
TEXT_CHARS='abcdefghijklmnopqrstuvwxyz0123456789 .-_\%!?'

# Whether the play's time has run out. The long actions (a run of console lines, clicks on
# rows) ask it between their steps, so that a run ends on time and not up to a minute late.
time_up() { [ -n "${play_start_done:-}" ] && [ $((SECONDS - play_start)) -ge "$duration" ]; }

# Between actions, and between the lines of a long run of console commands: the look at the
# frames every 20 s and the sample once an interval, on time however long an action takes.
# Fails when the watch found a problem or the time is up, which ends a run of console lines.
watch_failed=0
tick() {
    [ "$watch_failed" = 0 ] || return 1
    [ -n "${play_start_done:-}" ] || return 0
    alive || { watch_failed=1; return 1; }
    local now=$((SECONDS - play_start))
    if [ "$now" -ge "$next_look" ]; then
        check_frames || { watch_failed=1; return 1; }
        next_look=$((SECONDS - play_start + 20))
    fi
    if [ "$now" -ge "$next_sample" ] && [ "$now" -lt "$duration" ]; then
        take_sample
        next_sample=$(( (now / interval + 1) * interval ))
    fi
    ! time_up
}

# ---- the run ----

play_start=$SECONDS
kh_start_display "$W" "$H" || exit 1
# The sounds play, into ALSA's null device (this machine may have no sound card): Wine's ALSA
# driver on the system's configuration with the null device as default on top.
export ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:$root/tests/audio/alsa_null.conf"
bits=$(kw_pe_bits "$exe") || { echo "soak: $exe is not a Windows executable" >&2; exit 1; }
(kw_use "$bits" && DISPLAY= timeout 120 "$KW_LOADER" reg.exe add 'HKCU\Software\Wine\Drivers' /v Audio /d alsa /f \
    >/dev/null 2>&1 && timeout 60 "$WINESERVER" -w)
kh_layout "$outdir/game" "$exe" "$settings"
if ! kh_launch; then
    echo "soak: FAIL (the game showed no window)"
    exit 1
fi
kh_focus
kh_mouse_move $((W / 2)) $((H / 2))
kh_wait_first_frame || problem "no first frame"
kh_screenshot "$shots/start.png"

play_start=$SECONDS
say "playing for $duration s, seed $seed, sampling every $interval s"
take_sample
play_start_done=1
next_sample=$interval
next_look=20
actions=0
while [ $((SECONDS - play_start)) -lt "$duration" ] && alive; do
    if [ "$idle" = 1 ]; then sleep 5; else random_action; fi
    actions=$((actions + 1))
    tick || break
done
played=$((SECONDS - play_start))
# An action under way when the time runs out finishes its few steps (a scene is some seconds of
# keys and clicks); a run that went on far longer did not keep to its time.
[ "$played" -le $((duration + 30)) ] || problem "played $played s where $duration s were asked"
if kh_alive "$KH_GAME_PID"; then
    # The last interval's sample, when the time ran out before it.
    [ "${#sample_times[@]}" -le $((duration / interval)) ] && take_sample
    kh_screenshot "$shots/end.png"
    say "$actions actions; Alt+F4"
    kh_focus
    kh_close
    [ "$KH_EXIT" = 0 ] || problem "Alt+F4: exit code $KH_EXIT, expected 0"
    # The log is written out at close; its last line is start-up's last step.
    last_step=${KH_START_LOG##*$'\n'}
    [ "$(kh_log | tail -n 1 | tr -d '\r')" = "$last_step" ] || problem "the log does not end with \"$last_step\""
    audit=$(grep -a 'left after shutdown' "$KH_RUN_DIR/game.stderr" | tr -d '\r')
    [ "$audit" = "Kestrane: left after shutdown: device 0, Direct3D 0, XAudio2 0, DirectInput 0, D3DX objects 0" ] ||
        problem "shutdown count: ${audit:-no line on stderr}"
fi
if grep -qai 'unhandled exception' "$KH_RUN_DIR/game.stderr"; then
    problem "Wine reported an unhandled exception (see $KH_RUN_DIR/game.stderr)"
fi

# ---- figures and verdict ----

echo
printf '%6s %14s %8s %14s %8s %7s %6s %7s %11s %8s\n' "time s" "private bytes" "change" "committed" "change" \
    handles change threads "VmData KiB" change
ref=-1
for i in "${!sample_times[@]}"; do
    [ "$ref" -lt 0 ] && [ "${sample_times[i]}" -ge "$interval" ] && ref=$i
    dp="" dc="" dh="" dv=""
    if [ "$ref" -ge 0 ]; then
        dp=$(( (sample_private[i] - sample_private[ref]) / 1024 ))
        dc=$(( (sample_committed[i] - sample_committed[ref]) / 1024 ))
        dh=$((sample_handles[i] - sample_handles[ref]))
        [ -n "${sample_vmdata[i]}" ] && [ -n "${sample_vmdata[ref]}" ] &&
            dv=$((sample_vmdata[i] - sample_vmdata[ref]))
    fi
    printf '%6s %14s %8s %14s %8s %7s %6s %7s %11s %8s\n' "${sample_times[i]}" "${sample_private[i]}" "$dp" \
        "${sample_committed[i]}" "$dc" "${sample_handles[i]}" "$dh" "${sample_threads[i]}" "${sample_vmdata[i]}" "$dv"
    if [ "$ref" -ge 0 ]; then
        [ "${dc#-}" -le 1024 ] || problem "private bytes at ${sample_times[i]} s are $dc KiB from the first interval's"
        [ "${dh#-}" -le 5 ] || problem "handles at ${sample_times[i]} s are $dh from the first interval's"
    fi
done
# A run shorter than two intervals (the test command's minute) checks crashes, hangs, the exit and
# the count at shutdown; the memory and handle rule needs a later sample to compare.
if [ "$ref" -lt 0 ] || [ $((${#sample_times[@]} - ref)) -lt 2 ]; then
    echo "memory and handle rule not measured: ${#sample_times[@]} samples, and it needs two from $interval s on"
fi
echo "(samples every $interval s; changes against the first sample from $interval s on; the game's"
echo " stderr and log in $KH_RUN_DIR, screenshots in $shots)"
if [ "${#problems[@]}" -eq 0 ]; then
    echo "soak: PASS ($played s of play for $duration s asked, $actions actions, seed $seed)"
    exit 0
fi
echo "soak: FAIL"
printf '  %s\n' "${problems[@]}"
exit 1
