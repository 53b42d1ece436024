#!/usr/bin/env bash
# The README's run command: set-up, the Windows build (32-bit where the host runs it, else
# 64-bit), a run folder (Kestrane.exe beside the contents of assets/), then the game under Wine.
# On the user's display when DISPLAY is set, otherwise on a fresh virtual one. After a few seconds
# it takes a screenshot, closes the game with Alt+F4 and says where the screenshot is.
#   tools/run.sh          as above
#   tools/run.sh --play   on a real display: keep playing until you close the window yourself
#   tools/run.sh --i686   the 32-bit game we ship even where the kernel runs it only under QEMU's
#                         emulator (tools/emu32.sh): about 40 times slower, a frame every few
#                         seconds; can be combined with --play
# KESTRANE_RUN_SECONDS (default 5) sets the wait before the screenshot; KESTRANE_OUT the output.
set -u
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/tools/builds.sh"
out=$(kb_out)
play=0
want_i686=0
for arg in "$@"; do
    case $arg in
        --play) play=1 ;;
        --i686) want_i686=1 ;;
        *) echo "usage: $0 [--play] [--i686]" >&2; exit 2 ;;
    esac
done

bash "$root/tools/setup.sh" || exit 1
source "$root/tools/emu32.sh"
mkdir -p "$out"
# The 32-bit game is the one we ship; a host that runs 32-bit programs only under emulation gets
# the same game built for x86_64 unless asked (--i686), and one that runs none always does.
ke_detect
why=$KE_32BIT_WHY
if [ "$KE_32BIT" = native ]; then
    arch=i686
    echo "run: the 32-bit game ($why)"
elif [ "$KE_32BIT" = emulated ] && [ "$want_i686" = 1 ]; then
    arch=i686
    echo "run: the 32-bit game, emulated: expect a window after some seconds, the first frame after"
    echo "run: a minute or so and then a frame every few seconds ($why)"
    trap ke_leave EXIT
    ke_enter || exit 1
elif [ "$want_i686" = 1 ]; then
    echo "run: the 32-bit game cannot run here ($why)" >&2
    exit 1
else
    arch=x86_64
    echo "run: the 64-bit build of the game, since the 32-bit one cannot run here at full speed ($why)"
    [ "$KE_32BIT" = emulated ] && echo "run: tools/run.sh --i686 runs the 32-bit game under the emulator"
fi
# The player gets the optimised game, from the release build the package and the benchmarks
# share; only the game itself is built.
build=$(kb_dir win "$arch" release)
# The build writes to a log, not here: the first one is silent for minutes, so say where to look.
[ -f "$build/shell/Kestrane.exe" ] ||
    echo "run: building the game in $build (the first build takes a few minutes; progress in $build.build.log)"
kb_build "$build" Kestrane >"$build.build.log" 2>&1 ||
    { tail -n 40 "$build.build.log"; echo "run: the build failed"; exit 1; }

source "$root/tools/harness/harness.sh"
# The harness stops what it started at exit; the emulator's binfmt entry goes too, when we hold it.
trap 'kh_cleanup; ke_leave' EXIT
rm -rf "$out/run"
kh_layout "$out/run" "$build/shell/Kestrane.exe" || exit 1
ini() { sed -n "s/^$1=//p" "$out/run/settings.ini" | tr -d '\r'; }
echo "run: $out/run holds the game as a player unpacks it; its settings.ini asks for" \
    "$(ini resolution_width)x$(ini resolution_height), $([ "$(ini fullscreen)" = 0 ] && echo "in a window" || echo "full screen")"
if [ -n "${DISPLAY:-}" ]; then
    echo "run: on your display $DISPLAY; starting Wine and the game (its window appears in a few seconds)"
else
    play=0
    kh_start_display 1440 900 || exit 1
    echo "run: no DISPLAY, so on a virtual 1440x900 display $DISPLAY"
fi

if ! kh_launch; then
    echo "run: the game did not open its window; its error output:"
    cat "$KH_RUN_DIR/game.stderr"
    exit 1
fi
echo "run: window \"$(xdotool getwindowname "$KH_WINDOW")\" at $(kh_geometry)"
kh_focus
# An emulated game draws its first frame only after a minute or so: wait for it.
if [ "$arch" = i686 ] && [ "$KE_32BIT" = emulated ]; then
    KH_TIMEOUT=300 kh_wait_first_frame || echo "run: no frame yet; the screenshot shows what there is"
fi
sleep "${KESTRANE_RUN_SECONDS:-5}"
shot="$out/screenshots/kestrane-$(date +%Y%m%d-%H%M%S).png"
kh_screenshot "$shot" || echo "run: the screenshot failed"

if [ "$play" = 1 ]; then
    echo "run: playing. Controls: W A S D walk, mouse looks, F opens the chest, E the inventory,"
    echo "run: Escape the menu, \\ the console (all in tools/package/PLAYING.txt)."
    echo "run: Alt+F4, or Quit Game in the menu, ends the game"
    wait "$KH_GAME_PID"
    KH_EXIT=$?
    KH_GAME_PID=""
else
    kh_close
fi
echo "run: the game ended with exit code $KH_EXIT"
if [ -f "$KH_RUN_DIR/log.txt" ]; then
    echo "run: log.txt:"
    sed 's/^/  /' "$KH_RUN_DIR/log.txt"
fi
echo "run: screenshot: $shot"
[ "$KH_EXIT" = 0 ]
