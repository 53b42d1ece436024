#!/usr/bin/env bash
# Prints where the game's start-up time goes (never asserts): bench_startup_win.exe (bench/shell)
# runs the game's own start-up up to its first presented frame and, in turns with it, a minimal
# program that makes the same platform objects and presents one frame, RUNS times each under Wine
# on one private Xvfb, in a folder laid out like the shipped game. For each start-up step (the
# log's lines) the table gives the fastest time from process creation to the step's end and the
# fastest duration of the step itself; then the minimal program's steps, and the ratio of the
# two times to the first presented frame: when Present returned, and when the device was done
# drawing it (Wine's device thread draws behind the game's back; first draws compile shaders).
#   tools/bench-startup.sh [RUNS] [x86_64 | i686 | BUILD_FOLDER]     (default 5, x86_64)
# Without a build folder it configures and builds the benchmark in out/win-x86_64-release (x86_64) or
# out/win-i686-release (i686), optimised, with the tests. The i686 build runs where the host runs
# 32-bit programs, also under QEMU's emulator (tools/emu32.sh), there some 40 times slower.
# "Wine before the process" is the time from starting Wine's loader to the process's creation;
# it is not part of the other figures, which count from the creation.
# KESTRANE_WINE_CSMT=0 runs Wine's Direct3D without its command-stream thread (set in the run's
# private prefix only): every lock of a texture or buffer then costs no round trip to that thread.
set -u
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${KESTRANE_OUT:-$root/out}"
runs=${1:-5}
target=${2:-x86_64}
source "$root/tools/bench-build.sh"
bench_build bench_startup_win shell "$target"
exe=$BENCH_EXE
source "$root/tools/harness/harness.sh"
bench_hold_32bit
scratch=$(mktemp -d)
trap 'kh_cleanup; bench_release_32bit; rm -rf "$scratch"' EXIT

kh_layout "$scratch/run" "$exe" || exit 1
mv "$KH_RUN_DIR/Kestrane.exe" "$KH_RUN_DIR/bench_startup_win.exe"
ini() { sed -n "s/^$1=//p" "$KH_RUN_DIR/settings.ini" | tr -d '\r'; }
width=$(ini resolution_width) height=$(ini resolution_height)
kh_start_display 1440 900 2>/dev/null || exit 1
if [ -n "${KESTRANE_WINE_CSMT:-}" ]; then
    # kw_use picks the private copy that kh_start_display made.
    (kw_use "$(kw_pe_bits "$exe")" && "$KW_LOADER" reg add 'HKCU\Software\Wine\Direct3D' /v csmt /t REG_DWORD /d "$KESTRANE_WINE_CSMT" /f) >/dev/null 2>&1 ||
        { echo "bench: could not set csmt in the private prefix" >&2; exit 1; }
    echo "bench: Wine's Direct3D command stream (csmt) set to $KESTRANE_WINE_CSMT"
fi

# The fastest time of one event over the given runs' files.
fastest() {
    local event=$1
    shift
    sed -n "s/^t \([0-9.]*\) $event\$/\1/p" "$@" | sort -n | head -n 1
}

# One run of one mode: its events, plus the time Wine took before the process existed.
run_mode() {
    local mode=$1 file=$2 launched
    launched=$(date +%s%3N)
    (cd "$KH_RUN_DIR" && timeout 900 "$root/tools/wine-run.sh" ./bench_startup_win.exe "$mode" "$width" "$height") \
        2>"$file.err" | tr -d '\r' >"$file.out"
    local created
    created=$(sed -n 's/^created //p' "$file.out")
    # Under the i386 emulator the process's clock and the host's disagree by seconds: no figure.
    [ -n "$created" ] && [ "$created" -ge "$launched" ] &&
        echo "t $((created - launched)) Wine before the process" >>"$file.out"
    grep -q '^t .* first frame drawn$' "$file.out"
}

# A first run of each, not counted: the private prefix's first process starts its wineserver,
# and the first reads of Wine's and the game's files come from the disk.
run_mode game "$scratch/warm-game" || { echo "bench: the game mode failed:"; cat "$scratch/warm-game"*; exit 1; }
run_mode minimal "$scratch/warm-minimal" || { echo "bench: the minimal mode failed:"; cat "$scratch/warm-minimal"*; exit 1; }
for i in $(seq 1 "$runs"); do
    run_mode game "$scratch/game-$i" || echo "bench: run $i of the game presented no frame"
    run_mode minimal "$scratch/minimal-$i" || echo "bench: run $i of the minimal program presented no frame"
    printf 'bench: run %d: first frame drawn: game %s ms, minimal %s ms\n' "$i" \
        "$(fastest 'first frame drawn' "$scratch/game-$i.out")" "$(fastest 'first frame drawn' "$scratch/minimal-$i.out")"
done

# Per event, in the order of the runs' lines: the fastest end time, and the fastest duration
# (from the event before it in the same run). The Wine line comes first, alone.
table() {
    awk '
        FNR == 1 { prev = "" }
        /^t / {
            t = $2; name = $0; sub(/^t [^ ]+ /, "", name)
            if (!(name in best)) { order[++n] = name; best[name] = t }
            else if (t + 0 < best[name] + 0) best[name] = t
            if (name == "Wine before the process") next
            d = (prev == "") ? t : t - prev
            if (!(name in step) || d < step[name]) step[name] = d
            prev = t
        }
        END {
            printf "  %-38s %12s %12s\n", "step", "ends at (ms)", "takes (ms)"
            if ("Wine before the process" in best)
                printf "  %-38s %12s %12.0f\n", "(Wine before the process)", "", best["Wine before the process"]
            for (i = 1; i <= n; ++i) {
                name = order[i]
                if (name == "Wine before the process") continue
                printf "  %-38s %12.0f %12.0f\n", name, best[name], step[name]
            }
        }' "$@"
}

echo
echo "bench_startup_win ($(kw_pe_bits "$exe")-bit), ${width}x${height}, fastest of $runs runs each, from process creation"
echo "game:"
table "$scratch"/game-*.out
echo "minimal program:"
table "$scratch"/minimal-*.out
for event in "first frame presented" "first frame drawn"; do
    game=$(fastest "$event" "$scratch"/game-*.out)
    minimal=$(fastest "$event" "$scratch"/minimal-*.out)
    [ -n "$game" ] && [ -n "$minimal" ] &&
        printf '%s: game %.0f ms, minimal %.0f ms, game / minimal = %.2f (goal: at most 1.50)\n' \
            "$event" "$game" "$minimal" "$(echo "$game / $minimal" | bc -l)"
done
