# Scripted player for Kestrane: the game as a player meets it, under Wine on an X display.
#
# Source this file from a bash script (tests/*/player_*.sh, tools/run.sh), then:
#   kh_start_display W H          start a private Xvfb (with GLX) of that size and private
#                                 copies of the Wine prefixes for it; exports DISPLAY
#   kh_start_wm                   start a window manager (openbox) on that display, as a
#                                 player's desktop has one: focus, minimising, full screen
#   kh_take_focus / kh_give_focus_back
#                                 another program's window takes the keyboard focus, then
#                                 goes away and the game's window is activated again
#   kh_minimise / kh_restore      minimise the game's window, then bring it back
#   kh_refuse_3d                  make this display's Wine refuse every Direct3D device
#   kh_read_box READER TITLE      print the text of the message box TITLE and press its OK
#                                 (READER: tests/shell's message_box_reader.exe of the game's build)
#   kh_settings KEY=VALUE...      print a settings.ini: [settings], then each key=value on its own
#                                 line, e.g. INI=$(kh_settings resolution_detect=0 fullscreen=0)
#   kh_layout DIR EXE [INI]       make a run folder: the exe, the contents of assets/, and
#                                 settings.ini from INI (it ends with a line feed whether INI does
#                                 or not; "-" = no settings file at all; absent = the one from
#                                 assets/ if any)
#   kh_launch                     start the game in that folder; waits for its window (a start
#                                 that Wine failed is started again)
#   kh_game_process               print the game's own Linux process id (to pause it, read its
#                                 CPU time or memory)
#   kh_geometry                   print the game window's place and size as "X,Y WxH"
#   kh_focus                      give the game's window the keyboard focus
#   kh_key KEY...                 press and release keys (xdotool names: Escape, backslash, alt+F4)
#   kh_type TEXT                  type text character by character
#   kh_hold KEY SECONDS           hold one key down for a while
#   kh_mouse_move X Y, kh_click [BUTTON]
#   kh_screenshot FILE            PNG of the whole display
#   kh_close                      Alt+F4 and wait for the exit; KH_EXIT holds the exit code
#   kh_wait_exit [SECONDS]        wait for the game to end by itself; KH_EXIT as above
#   kh_log                        print the run folder's log.txt; KH_START_LOG is what a complete
#                                 start-up writes there (tools/harness/start-log.txt, the one list
#                                 of those lines, without its last line feed)
#   kh_console LINE [PAUSE]       one console command as a player types it: backslash (which opens
#                                 the line and becomes its first character), the text, Enter; then
#                                 PAUSE seconds (default 0.5) for a frame to run it
#   kh_at_least N MIN             print "yes" when the whole number N (empty: nothing) is at least
#                                 MIN, else "no (N < MIN)": a check's answer for kh_expect_eq
#   kh_hold_until KEY SECONDS CHECK...
#                                 hold KEY down until the command CHECK succeeds (tried every
#                                 second) or SECONDS have passed; succeeds when CHECK did
#   kh_use_folders SHOTS          a test's screenshot folder (emptied) in `shots`, a scratch one in `work`
#   kh_pixel FILE X Y             print one pixel of a screenshot as "r,g,b"
#   kh_start_game EXE INI         layout, launch, focus, pointer to the middle, wait for the first frame
#   kh_wait_first_frame           wait until the sky's colour shows in the top-left corner
# Every wait is bounded (KH_TIMEOUT seconds, default 60). The harness ends only the processes it
# started (Xvfb and the game), by their ids, when the script exits: sourcing installs the EXIT,
# INT and TERM traps that do it.
# Checks for test scripts: kh_expect_eq WHAT EXPECTED ACTUAL, kh_expect_match WHAT REGEX TEXT,
# then kh_finish, which exits non-zero when a check failed.

KH_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
KH_TIMEOUT="${KH_TIMEOUT:-60}"
KH_XVFB_PID=""
KH_WM_PID=""
KH_OTHER_PID=""
declare -A KH_PREFIXES=()   # private Wine prefix per loader kind (32, 64)
KH_GAME_PID=""
KH_RUN_DIR=""
KH_WINDOW=""
KH_EXIT=""
KH_FAILURES=0

source "$KH_ROOT/tools/wine-env.sh"

kh_say() { echo "harness: $*" >&2; }

# Polls a command every 0.2 s until it succeeds or the given number of seconds has passed.
kh_wait_for() {
    local seconds=$1
    shift
    local tries=$((seconds * 5))
    while [ "$tries" -gt 0 ]; do
        "$@" && return 0
        sleep 0.2
        tries=$((tries - 1))
    done
    return 1
}

kh_alive() { [ -n "$1" ] && kill -0 "$1" 2>/dev/null; }

# Stops one process that this harness started: politely, then for certain.
kh_stop() {
    local pid=$1
    kh_alive "$pid" || return 0
    kill -TERM "$pid" 2>/dev/null
    kh_wait_for 5 eval "! kh_alive $pid" || kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}

# The game runs under Wine's start (see kh_launch), so stopping the process we hold leaves the
# game itself running: every process of this display's private prefixes is ended with it.
kh_stop_game() {
    kh_stop "$KH_GAME_PID"
    kh_end_prefixes
}

# Ends every process of this display's private prefixes, and their wineservers.
kh_end_prefixes() {
    local bits prefix
    for bits in 32 64; do
        prefix=${KH_PREFIXES[$bits]:-}
        [ -n "$prefix" ] || continue
        (kw_use "$bits" && WINEPREFIX="$prefix" timeout 30 "$WINESERVER" -k 2>/dev/null)
    done
}

kh_cleanup() {
    if kh_alive "$KH_GAME_PID"; then
        kh_say "game $KH_GAME_PID still running at exit; stopping it"
        kh_stop_game
    fi
    [ -n "$KH_OTHER_PID" ] && kh_stop "$KH_OTHER_PID"
    [ -n "$KH_WM_PID" ] && kh_stop "$KH_WM_PID"
    [ -n "$KH_XVFB_PID" ] && kh_stop "$KH_XVFB_PID"
    local bits
    for bits in 32 64; do
        local prefix=${KH_PREFIXES[$bits]:-}
        [ -n "$prefix" ] || continue
        # The prefix's wineserver ends by itself a few seconds after the game.
        (kw_use "$bits" && WINEPREFIX="$prefix" timeout 30 "$WINESERVER" -w 2>/dev/null)
        rm -rf "$prefix"
    done
    KH_GAME_PID=""
    KH_XVFB_PID=""
    KH_WM_PID=""
    KH_OTHER_PID=""
    KH_PREFIXES=()
}
trap kh_cleanup EXIT
# An interrupted script still stops what it started (bash skips the EXIT trap on a bare signal).
trap 'exit 130' INT
trap 'exit 143' TERM

kh_start_display() {
    local width=$1 height=$2 fdfile
    KH_WIDTH=$width
    KH_HEIGHT=$height
    fdfile=$(mktemp)
    # -displayfd lets Xvfb pick a free display number, so parallel runs never collide.
    Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" +extension GLX -nolisten tcp -noreset \
        3>"$fdfile" >/dev/null 2>&1 &
    KH_XVFB_PID=$!
    if ! kh_wait_for 20 test -s "$fdfile"; then
        rm -f "$fdfile"
        kh_say "Xvfb did not start within 20 s"
        kh_stop "$KH_XVFB_PID"
        KH_XVFB_PID=""
        return 1
    fi
    export DISPLAY=":$(tr -dc '0-9' <"$fdfile")"
    rm -f "$fdfile"
    # A virtual display draws with Mesa's llvmpipe. Its anisotropic texture filter (Mesa 22.3)
    # can spin without end on the terrain seen from some places (the game froze for good after
    # "\x -4" on the console); hiding the extension makes Wine filter linearly instead.
    export MESA_EXTENSION_OVERRIDE="-GL_EXT_texture_filter_anisotropic -GL_ARB_texture_filter_anisotropic"
    kh_say "Xvfb $KH_XVFB_PID on $DISPLAY at ${width}x${height}"
    kh_private_prefix
}

# Wine processes of one prefix share one wineserver, and it takes the desktop size from the first
# display any of them used. So each display gets its own prefixes: copies of the set-up ones (the
# 64-bit one always, the 32-bit one where this host has it), with the large read-only files
# hard-linked and the registry copied (Wine rewrites it by renaming). tools/wine-run.sh then picks
# the copy that matches the executable.
kh_private_prefix() {
    local bits template copy reg made=0
    for bits in 32 64; do
        template=$(kw_template_prefix "$bits")
        [ -f "$template/system.reg" ] || continue
        copy=$(mktemp -d "$(dirname "$template")/.kestrane-wine$bits-run.XXXXXX") || return 1
        KH_PREFIXES[$bits]=$copy
        if ! cp -al "$template/." "$copy/" 2>/dev/null; then
            rm -rf "$copy"
            mkdir -p "$copy"
            cp -a "$template/." "$copy/" || return 1
        fi
        for reg in "$template"/*.reg; do
            rm -f "$copy/$(basename "$reg")"
            cp -p "$reg" "$copy/"
        done
        if [ "$bits" = 64 ]; then
            export KESTRANE_WINEPREFIX64="$copy"
        else
            export KESTRANE_WINEPREFIX="$copy"
        fi
        made=1
    done
    [ "$made" = 1 ] || { kh_say "no Wine prefix: run tools/setup.sh"; return 1; }
}

# A window manager, as on a player's desktop: without one, focus on a bare X server follows the
# pointer and nothing minimises, which no desktop does. Waits until it manages the screen.
kh_start_wm() {
    openbox --sm-disable >/dev/null 2>&1 &
    KH_WM_PID=$!
    if ! kh_wait_for 20 eval 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'; then
        kh_say "openbox did not start within 20 s"
        return 1
    fi
    kh_say "openbox $KH_WM_PID manages $DISPLAY"
}

# Another program's window comes up and takes the keyboard focus, as a chat message, a
# notification or Alt+Tab does. The game's window loses its activation.
kh_take_focus() {
    local other
    xmessage -name kh_other -center "another program" >/dev/null 2>&1 &
    KH_OTHER_PID=$!
    kh_wait_for 20 eval 'other=$(xdotool search --classname "^kh_other$" 2>/dev/null | head -n 1); [ -n "$other" ]' ||
        { kh_say "the other program's window did not appear"; return 1; }
    timeout 20 xdotool windowactivate --sync "$other" 2>/dev/null
}

# The other program ends and the player clicks the game back into the front.
kh_give_focus_back() {
    kh_stop "$KH_OTHER_PID"
    KH_OTHER_PID=""
    kh_activate
}

kh_is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$KH_WINDOW" ]; }
kh_is_iconic() { xprop -id "$KH_WINDOW" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }

# Activates the game's window the way a taskbar click does (it also restores a minimised one).
# The window manager may still be busy with an earlier change and drop the request, so it is
# repeated until the game's window is the active one.
kh_activate() {
    local start=$SECONDS
    while [ $((SECONDS - start)) -lt "$KH_TIMEOUT" ]; do
        timeout 20 xdotool windowactivate "$KH_WINDOW" 2>/dev/null
        kh_wait_for 5 kh_is_active && return 0
    done
    kh_say "the game's window did not become active within $KH_TIMEOUT s"
    return 1
}

# Minimises the game's window and waits until the window manager shows it as minimised.
kh_minimise() {
    timeout 20 xdotool windowminimize "$KH_WINDOW" 2>/dev/null
    kh_wait_for "$KH_TIMEOUT" kh_is_iconic || { kh_say "the game's window was not minimised"; return 1; }
}

kh_restore() { kh_activate; }

# Wine offers a renderer without 3D; every device the game asks for is then refused, as on a
# machine without a Direct3D 9 driver. Only this display's private prefixes change.
kh_refuse_3d() {
    local bits prefix
    for bits in 32 64; do
        prefix=${KH_PREFIXES[$bits]:-}
        [ -n "$prefix" ] || continue
        (kw_use "$bits" && export WINEPREFIX="$prefix" &&
            timeout 120 "$KW_LOADER" reg.exe add 'HKCU\Software\Wine\Direct3D' /v renderer /t REG_SZ \
                /d no3d /f >/dev/null 2>&1 && timeout 60 "$WINESERVER" -w) || return 1
    done
}

# Reads the message box titled TITLE through READER (built for the game's own Wine) and presses
# its OK. Prints the box's text; fails when no box came within KH_TIMEOUT seconds.
kh_read_box() {
    timeout $((KH_TIMEOUT + 30)) "$KH_ROOT/tools/wine-run.sh" "$1" "$2" "$KH_TIMEOUT" 2>/dev/null | tr -d '\r'
    return "${PIPESTATUS[0]}"
}

kh_layout() {
    local dir=$1 exe=$2
    mkdir -p "$dir"
    KH_RUN_DIR="$(cd "$dir" && pwd)"
    cp "$exe" "$KH_RUN_DIR/Kestrane.exe" || return 1
    # The asset tree is optional while it is being built up: copy whatever exists.
    if [ -d "$KH_ROOT/assets" ]; then
        cp -R "$KH_ROOT/assets/." "$KH_RUN_DIR/"
    fi
    if [ $# -ge 3 ]; then
        rm -f "$KH_RUN_DIR/settings.ini"
        [ "$3" = "-" ] || printf '%s\n' "${3%$'\n'}" >"$KH_RUN_DIR/settings.ini"
    fi
}

kh_settings() {
    echo "[settings]"
    printf '%s\n' "$@"
}

kh_find_window() {
    KH_WINDOW=$(xdotool search --name '^Kestrane$' 2>/dev/null | head -n 1)
    [ -n "$KH_WINDOW" ]
}

# Starts the game and waits until its window exists or it ends. Returns 1 when no window came
# (KH_EXIT then holds the exit code if the game has already ended). The game runs under Wine's
# start, whose exit code is the game's own as Windows recorded it (see tools/wine-run.sh).
# Two of Wine's own start-up failures never happen on a player's Windows, and a busy machine
# brings both: Wine's start.exe cannot start the game at all ("ShellExecuteEx failed"), or the
# game finds no desktop (Wine starts its stand-in, explorer.exe, with the first program of a
# fresh wineserver, and a program waits only seconds for it), so it cannot create its window
# (no Windows error) and exits with 1. Either is started again, at most twice, and said; its
# stderr is kept as game.stderr.N.
kh_launch() {
    local attempt failure
    for attempt in 1 2 3; do
        kh_launch_once && return 0
        failure=$(kh_start_failure)
        [ "$attempt" -lt 3 ] && [ "$KH_EXIT" = 1 ] && [ -n "$failure" ] || return 1
        mv "$KH_RUN_DIR/game.stderr" "$KH_RUN_DIR/game.stderr.$attempt"
        kh_say "Wine failed the game's start ($failure); starting again"
        # The next start begins as the first did, from no wineserver, not beside a desktop
        # still half started.
        kh_end_prefixes
    done
}

# The line of the game's stderr that shows Wine failed it at start-up, if there is one.
kh_start_failure() {
    grep -aE '^ShellExecuteEx failed|^Kestrane: the window could not be created \(error 0\)' \
        "$KH_RUN_DIR/game.stderr" | head -n 1 | tr -d '\r'
}

kh_launch_once() {
    KH_EXIT=""
    KH_WINDOW=""
    (cd "$KH_RUN_DIR" && exec "$KH_ROOT/tools/wine-run.sh" --wait ./Kestrane.exe) \
        >"$KH_RUN_DIR/game.stdout" 2>"$KH_RUN_DIR/game.stderr" &
    KH_GAME_PID=$!
    kh_say "game $KH_GAME_PID started in $KH_RUN_DIR"
    if [ -z "${DISPLAY:-}" ]; then
        return 0
    fi
    if ! kh_wait_for "$KH_TIMEOUT" eval 'kh_find_window || ! kh_alive "$KH_GAME_PID"'; then
        kh_say "no game window within $KH_TIMEOUT s"
        return 1
    fi
    if ! kh_alive "$KH_GAME_PID" && [ -z "$KH_WINDOW" ]; then
        kh_wait_exit 1
        kh_say "game ended with $KH_EXIT before it showed a window"
        return 1
    fi
    return 0
}

# The game's own Linux process, for what must reach the game itself (pausing it, reading its CPU
# time or memory): under Wine's start (see kh_launch) it is not the process kh_launch holds but
# one Wine started apart, found by its command line among this display's private prefixes.
kh_game_process() {
    local p prefix program
    for p in /proc/[0-9]*; do
        # The program itself, not Wine's start, whose command line names it too.
        program=""
        { IFS= read -r -d '' program <"$p/cmdline"; } 2>/dev/null
        case "$program" in
            *'\Kestrane.exe') ;;
            *) continue ;;
        esac
        for prefix in "${KH_PREFIXES[@]}"; do
            if { tr '\0' '\n' <"$p/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$prefix"; then
                echo "${p#/proc/}"
                return 0
            fi
        done
    done
    return 1
}

kh_geometry() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(timeout 10 xdotool getwindowgeometry --shell "$KH_WINDOW")"
    echo "$X,$Y ${WIDTH}x$HEIGHT"
}

kh_has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$KH_WINDOW" ]; }

# Keys go to the window with the X input focus. Wine names the window before it maps it, and on a
# busy machine the mapping (and a window manager's own focus change) can come seconds later, when
# a focus given too early is refused or taken away again: so the focus is given until it holds.
kh_focus() {
    [ -n "$KH_WINDOW" ] || kh_find_window || return 1
    local start=$SECONDS
    while [ $((SECONDS - start)) -lt "$KH_TIMEOUT" ]; do
        timeout 10 xdotool windowfocus --sync "$KH_WINDOW" 2>/dev/null
        kh_wait_for 2 kh_has_focus && return 0
    done
    kh_say "the game's window did not take the keyboard focus within $KH_TIMEOUT s"
    return 1
}

kh_key() { timeout 30 xdotool key --delay 60 "$@"; }

kh_type() { timeout 60 xdotool type --delay 60 "$1"; }

kh_hold() {
    local key=$1 seconds=$2
    timeout 10 xdotool keydown "$key"
    sleep "$seconds"
    timeout 10 xdotool keyup "$key"
}

kh_mouse_move() { timeout 10 xdotool mousemove "$1" "$2"; }

kh_click() { timeout 10 xdotool click "${1:-1}"; }

kh_screenshot() {
    mkdir -p "$(dirname "$1")"
    timeout 30 import -window root "$1"
}

# Waits for the game to end by itself; KH_EXIT is its exit code, or "timeout" when it was
# still running after the wait and had to be stopped.
kh_wait_exit() {
    local seconds=${1:-$KH_TIMEOUT}
    if kh_wait_for "$seconds" eval '! kh_alive "$KH_GAME_PID"'; then
        wait "$KH_GAME_PID" 2>/dev/null
        KH_EXIT=$?
    else
        kh_say "game $KH_GAME_PID still running after $seconds s; stopping it"
        kh_stop_game
        KH_EXIT=timeout
    fi
    KH_GAME_PID=""
    [ "$KH_EXIT" != timeout ]
}

kh_window_gone() { ! xwininfo -id "$KH_WINDOW" >/dev/null 2>&1; }

# Alt+F4 as a player gives it: the window goes as soon as the game reads the key, then the game
# shuts down, which on a busy machine can take long. A key that found the window without the
# focus (taken by the window manager, say) is lost, so it is given again while the window stays.
kh_close() {
    local tries
    for tries in 1 2 3 4; do
        kh_focus
        timeout 10 xdotool key alt+F4
        kh_wait_for $((KH_TIMEOUT / 4)) eval 'kh_window_gone || ! kh_alive "$KH_GAME_PID"' && break
        kh_say "the window is still there $((KH_TIMEOUT / 4)) s after Alt+F4; pressing it again"
    done
    kh_wait_exit $((KH_TIMEOUT * 2))
}

kh_log() { cat "$KH_RUN_DIR/log.txt" 2>/dev/null; }

# Every line of a complete start-up's log, in order: the one list of them, which the tests of the
# log (scripts and tests/graphics/device_test.cpp) all read.
KH_START_LOG=$(cat "$KH_ROOT/tools/harness/start-log.txt")

kh_at_least() { [ "${1:-0}" -ge "$2" ] && echo yes || echo "no (${1:-nothing} < $2)"; }

kh_console() {
    kh_key backslash
    sleep 0.3
    kh_type "$1"
    kh_key Return
    sleep "${2:-0.5}"
}

# The frame reads a held key once a frame, and a busy machine may draw less than one a second:
# the key stays down until its effect shows.
kh_hold_until() {
    local key=$1 seconds=$2 start=$SECONDS status=1
    shift 2
    timeout 10 xdotool keydown "$key"
    while [ $((SECONDS - start)) -lt "$seconds" ]; do
        sleep 1
        "$@" && { status=0; break; }
    done
    timeout 10 xdotool keyup "$key"
    return "$status"
}

# Screenshots into FILE until CHECK (a command run after each screenshot) succeeds or SECONDS have
# passed: the frame that answers a key can come seconds late on a busy machine. The checks that
# follow read FILE's last screenshot. Usage: kh_shoot_until SECONDS FILE CHECK...
kh_shoot_until() {
    local seconds=$1 file=$2 start=$SECONDS
    shift 2
    while :; do
        kh_screenshot "$file"
        "$@" && return 0
        [ $((SECONDS - start)) -lt "$seconds" ] || return 1
        sleep 1
    done
}

# A test's two folders: SHOTS (kept for a person to look at; emptied of an earlier run's
# screenshots) in `shots`, and a scratch folder of its own in `work`.
kh_use_folders() {
    shots=$1
    work=$(mktemp -d)
    mkdir -p "$shots"
    rm -f "$shots"/*.png
}

# The red,green,blue (0-255) of one pixel of a screenshot.
kh_pixel() {
    convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}

# The start most screenshot tests share: the run folder for EXE with SETTINGS in the scratch folder
# (`work`), the game started and focused, the pointer resting in the middle of the display (so that
# later motions are the only ones the game sees), and its first frame waited for. A game that shows
# no window fails the check "window" and ends the test.
kh_start_game() {
    kh_layout "$work/game" "$1" "$2"
    kh_launch || { kh_expect_eq "window" yes no; kh_finish; exit 1; }
    kh_focus
    kh_mouse_move $((KH_WIDTH / 2)) $((KH_HEIGHT / 2))
    kh_wait_first_frame
}

# Waits for the first presented play frame: the sky's clear colour in the top-left corner.
# Start-up loads every model and texture first, which takes a while on a busy machine; gives up
# (returns 1) after about two minutes.
kh_wait_first_frame() {
    local shot="$KH_RUN_DIR/first_frame.png"
    for _ in $(seq 1 60); do
        kh_screenshot "$shot"
        [ "$(kh_pixel "$shot" 10 10)" = "77,121,255" ] && return 0
        sleep 2
    done
    return 1
}

kh_expect_eq() {
    if [ "$2" == "$3" ]; then
        echo "ok   $1"
    else
        echo "FAIL $1: expected [$2], got [$3]"
        KH_FAILURES=$((KH_FAILURES + 1))
    fi
}

kh_expect_match() {
    if [[ "$3" =~ $2 ]]; then
        echo "ok   $1"
    else
        echo "FAIL $1: [$3] does not match /$2/"
        KH_FAILURES=$((KH_FAILURES + 1))
    fi
}

kh_finish() {
    kh_cleanup
    echo "$KH_FAILURES failed check(s)"
    [ "$KH_FAILURES" -eq 0 ]
}
