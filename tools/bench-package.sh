#!/usr/bin/env bash
# Prints what the release costs a player (never asserts): the zip's size, its unpacked size, and
# the time from process start to the first frame of the unpacked game against the same Release
# exe (unstripped) started from its build folder, fastest of N runs each, taken in turns on one
# private Xvfb. Uses tools/package.sh's output for the build this host runs (64-bit where 32-bit
# programs cannot run); run tools/package.sh first.
#   tools/bench-package.sh [RUNS]      (default 3)
set -u
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/tools/emu32.sh"
source "$root/tools/builds.sh"
runs=${1:-3}
ke_detect
if [ "$KE_32BIT" = native ]; then arch=i686 platform=win32; else arch=x86_64 platform=win64; fi
build=$(kb_dir win "$arch" release)
zip=$(ls "$build"/dist/Kestrane-*-"$platform".zip 2>/dev/null | head -n 1)
[ -n "$zip" ] && [ -f "$build/shell/Kestrane.exe" ] || { echo "bench: no $arch package: run tools/package.sh $arch" >&2; exit 1; }

source "$root/tools/harness/harness.sh"
scratch=$(mktemp -d)
trap 'kh_cleanup; rm -rf "$scratch"' EXIT
unzip -q "$zip" -d "$scratch/unpacked"
unpacked=$(ls -d "$scratch"/unpacked/Kestrane-*)
# The build folder's exe reads its assets from the working folder: a copy of them, so that its
# log.txt does not land in the repository.
mkdir -p "$scratch/from-build"
cp -R "$root/assets/." "$scratch/from-build/"

echo "bench: $(basename "$zip") ($arch)"
printf '  %-36s %10d bytes\n' "zip" "$(stat -c %s "$zip")"
printf '  %-36s %10d bytes in %d files\n' "unpacked" "$(find "$unpacked" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')" \
    "$(find "$unpacked" -type f | wc -l)"
printf '  %-36s %10d bytes\n' "Kestrane.exe in the zip (stripped)" "$(stat -c %s "$unpacked/Kestrane.exe")"
printf '  %-36s %10d bytes\n' "Kestrane.exe in the build folder" "$(stat -c %s "$build/shell/Kestrane.exe")"

kh_start_display 1280 800 2>/dev/null || exit 1
sky() { [ "$(import -window root -crop 1x1+10+10 -depth 8 txt:- 2>/dev/null | grep -oE '#[0-9A-F]{6}' | head -n 1)" = "#4D79FF" ]; }

# Seconds from the start of the process to the first frame with the sky's colour; the game is
# then closed with Alt+F4.
first_frame() {
    local dir=$1 exe=$2 start now
    rm -f "$dir/log.txt"
    start=$(date +%s.%N)
    (cd "$dir" && exec "$KH_ROOT/tools/wine-run.sh" "$exe") >/dev/null 2>&1 &
    KH_GAME_PID=$!
    if ! kh_wait_for 120 sky; then
        echo "timeout"
    else
        now=$(date +%s.%N)
        echo "$now - $start" | bc
    fi
    kh_find_window && kh_close >/dev/null 2>&1
    kh_alive "$KH_GAME_PID" && kh_stop "$KH_GAME_PID"
    KH_GAME_PID=""
    # The next start should find the display showing no sky.
    kh_wait_for 20 eval '! sky'
}

best_zip="" best_build=""
for i in $(seq 1 "$runs"); do
    t_zip=$(first_frame "$unpacked" ./Kestrane.exe)
    t_build=$(first_frame "$scratch/from-build" "$build/shell/Kestrane.exe")
    echo "  run $i: unpacked $t_zip s, build folder $t_build s"
    [ "$t_zip" != timeout ] && { [ -z "$best_zip" ] || (( $(echo "$t_zip < $best_zip" | bc) )); } && best_zip=$t_zip
    [ "$t_build" != timeout ] && { [ -z "$best_build" ] || (( $(echo "$t_build < $best_build" | bc) )); } && best_build=$t_build
done
printf '  %-36s %10s s\n' "first frame, unpacked (fastest)" "${best_zip:-none}"
printf '  %-36s %10s s\n' "first frame, build folder (fastest)" "${best_build:-none}"
