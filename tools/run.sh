#!/usr/bin/env bash
# The README's run command: set-up, the Windows build (32-bit where the host runs it, else
# 64-bit), a run folder (Kestrane.exe beside the contents of assets/), then the game under Wine.
# On the user's display when DISPLAY is set, otherwise on a fresh virtual one. After a few seconds
# it takes a screenshot, closes the game with Alt+F4 and says where the screenshot is.
#   tools/run.sh          as above
#   tools/run.sh --play   on a real display: keep playing until you close the window yourself
# KESTRANE_RUN_SECONDS (default 5) sets the wait before the screenshot; KESTRANE_OUT the output.
set -u
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${KESTRANE_OUT:-$root/out}"
play=0
[ "${1:-}" = "--play" ] && play=1

bash "$root/tools/setup.sh" || exit 1
mkdir -p "$out"
# The 32-bit game is the one we ship; a host that executes no 32-bit programs gets the same game
# built for x86_64 instead.
if why=$(bash "$root/tools/detect-32bit.sh"); then
    arch=i686
    echo "run: the 32-bit game ($why)"
else
    arch=x86_64
    echo "run: the 64-bit build of the game, since the 32-bit one cannot run here ($why)"
fi
# The player gets an optimised build without the tests, in a folder of its own.
build="$out/release-$arch"
[ -f "$build/shell/Kestrane.exe" ] || echo "run: building the game (the first build takes a few minutes)"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DKESTRANE_TESTS=OFF >/dev/null || exit 1
cmake --build "$build" -j2 --target Kestrane >"$build.build.log" 2>&1 ||
    { cat "$build.build.log"; echo "run: the build failed"; exit 1; }

source "$root/tools/harness/harness.sh"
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
