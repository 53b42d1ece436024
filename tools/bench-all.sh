#!/usr/bin/env bash
# Runs every benchmark we have on both Windows builds, x86_64 and i686, and prints each one's
# figures for the two builds one after the other, then a table of their headline ratios side by
# side. It prints figures and asserts nothing.
#   tools/bench-all.sh [--quick] [x86_64 | i686 | both]      (default: both)
# --quick takes fewer samples and runs (a few minutes in all, to try the command out).
# The Windows benchmarks, each on both builds, under Wine on one private Xvfb:
#   bench_load_win   (bench/d3dx)   our .x loads against Wine's d3dx9_43
#   bench_draw_win   (bench/d3dx)   texture loading, sprite and mesh drawing against Wine's d3dx9_43
#   bench_text2d_win (bench/text2d) ID3DXFont text and ID3DXLine against Wine's, the overlay's share
#   bench_chest_win  (bench/world)  the chest per frame, UpdateSkinnedMesh against Wine's
#   bench_frame_win  (bench/frame)  bare loop, the play frame's draw calls by hand, RenderFrame
# then tools/bench-startup.sh (start-up against a minimal program), tools/bench-frames.sh where
# it exists (frame times of a played session), and once, since it is a Linux program whatever
# the Windows build, bench_intersect (ray casts, search tree against a plain loop).
# tools/bench-package.sh is not run: it measures the release zips of tools/package.sh, not
# these build folders.
# The benchmarks are built in the release builds of tools/builds.sh, out/win-x86_64-release and
# out/win-i686-release, which tools/bench-startup.sh, tools/run.sh and tools/package.sh share
# (build log in FOLDER.build.log); bench_intersect in out/native-x86_64-release (the host's
# architecture). KESTRANE_OUT moves out/. The i686 build runs natively where the host runs
# 32-bit programs; where it does so only under QEMU's emulator (tools/emu32.sh), both sides of
# each of its ratios run under the emulator, so only its ratios mean anything, and it takes the
# --quick counts (a frame there takes some 40 times longer). Where no 32-bit program runs, only
# x86_64 runs.
set -u
root="$(cd "$(dirname "$0")/.." && pwd)"
quick=0 which=both
for arg in "$@"; do
    case $arg in
        --quick) quick=1 ;;
        x86_64 | i686 | both) which=$arg ;;
        *) echo "usage: $0 [--quick] [x86_64 | i686 | both]" >&2; exit 2 ;;
    esac
done
source "$root/tools/emu32.sh"
source "$root/tools/builds.sh"
source "$root/tools/harness/harness.sh"

say() { echo "bench-all: $*"; }
heading() { echo; echo "=== $*"; }

# The Windows benchmarks: target, its bench folder, its argument for a full run and for a quick
# one (samples, or seconds per loop for bench_frame_win; see each program's header comment).
WINDOWS_BENCHES=(
    "bench_load_win d3dx 30 5"
    "bench_draw_win d3dx 30 5"
    "bench_text2d_win text2d 15 5"
    "bench_chest_win world 30 5"
    "bench_frame_win frame 3 1"
)
STARTUP_RUNS_FULL=5 STARTUP_RUNS_QUICK=2
INTERSECT_RAYS_FULL=2000 INTERSECT_RAYS_QUICK=500

build_folder() { kb_dir win "$1" release; }

# ---- which builds run, and how ----

archs=()      # the builds that run
declare -A emulated=() why_not=()
[ "$which" != i686 ] && archs+=(x86_64)
if [ "$which" != x86_64 ]; then
    ke_detect
    why32=$KE_32BIT_WHY
    case $KE_32BIT in
        native) archs+=(i686) emulated[i686]=0; say "i686: $why32" ;;
        emulated)
            # The binfmt entry must stay while this script's own Wine processes run; the tools it
            # calls take their own hold.
            if ke_enter; then
                archs+=(i686) emulated[i686]=1
                say "i686: $why32; only its ratios mean anything, and it takes the --quick counts"
            else
                why_not[i686]="the i386 emulator could not be registered"
            fi
            ;;
        *) why_not[i686]=$why32 ;;
    esac
    [ -n "${why_not[i686]:-}" ] && say "i686 does not run here (${why_not[i686]}); x86_64 only"
fi
[ "${#archs[@]}" -gt 0 ] || { say "no build can run here"; exit 1; }

scratch=$(mktemp -d)
trap 'kh_cleanup; [ "${emulated[i686]:-0}" = 1 ] && ke_leave; rm -rf "$scratch"' EXIT

is_quick() { [ "$quick" = 1 ] || [ "${emulated[$1]:-0}" = 1 ]; }
pick() { is_quick "$1" && echo "$3" || echo "$2"; }   # ARCH FULL QUICK

# ---- building ----

# Configures one build, optimised, and builds each benchmark on its own: a target that does not
# compile (the sources in the middle of a change) leaves out only its own benchmark. The log ends
# with the exit code of the configuration or of the first build that failed.
declare -A built=()   # "ARCH TARGET" of every benchmark that built
build_windows() {
    local arch=$1 build entry target status=0 result
    build=$(build_folder "$arch")
    say "building the benchmarks ($arch, Release) in $build (log in $build.build.log)"
    {
        # Configured once, then each target on its own.
        KB_NICE=10 kb_build "$build" help >/dev/null || status=$?
        if [ "$status" = 0 ]; then
            for entry in "${WINDOWS_BENCHES[@]}" bench_startup_win; do
                target=${entry%% *}
                KB_NICE=10 kb_build "$build" "$target"
                result=$?
                if [ "$result" = 0 ]; then echo "built $target"; else [ "$status" = 0 ] && status=$result; fi
            done
        fi
        echo "rc=$status"
    } >"$build.build.log" 2>&1
    for target in $(sed -n 's/^built //p' "$build.build.log"); do built["$arch $target"]=1; done
    [ "$status" = 0 ] && return 0
    say "$arch: not every benchmark built; the log's last lines:"
    tail -n 30 "$build.build.log"
}
is_built() { [ -n "${built["$1 $2"]:-}" ]; }

for arch in "${archs[@]}"; do build_windows "$arch"; done

# ---- the Windows benchmarks on one private display ----

# One run of one benchmark: its output (carriage returns gone) shown and kept in
# $scratch/NAME.ARCH.out. Run from the scratch folder, so that nothing a run writes lands in the
# repository; each finds its files from the source folder built into it.
run_windows_bench() {
    local name=$1 folder=$2 arch=$3 argument=$4 file="$scratch/$1.$3.out" limit status
    local exe
    exe="$(build_folder "$arch")/bench/$folder/$name.exe"
    if ! is_built "$arch" "$name"; then
        heading "$name, $arch"
        say "$name ($arch) did not build (see $(build_folder "$arch").build.log): not run"
        return
    fi
    limit=$([ "${emulated[$arch]:-0}" = 1 ] && echo 7200 || echo 1200)
    heading "$name, $arch$([ "${emulated[$arch]:-0}" = 1 ] && echo ', under the emulator: ratios only')" \
        "($(basename "$exe") $argument)"
    (cd "$scratch" && timeout "$limit" "$root/tools/wine-run.sh" "$exe" "$argument" 2>"$file.err") | tr -d '\r' | tee "$file"
    status=${PIPESTATUS[0]}
    # Its error output after it, without ALSA's complaints about a host with no sound card (Wine's
    # XAudio2 makes its engine all the same).
    grep -v '^ALSA lib ' "$file.err" | tr -d '\r'
    [ "$status" = 0 ] || say "$name ($arch) ended with exit code $status$([ "$status" = 124 ] && echo " (stopped after $limit s)")"
}

# In a subshell: the display's exports (DISPLAY, the private Wine prefixes) stay out of the tools
# run afterwards, which make their own.
if [ "${#built[@]}" -gt 0 ]; then
    (
        trap kh_cleanup EXIT
        trap 'exit 130' INT
        trap 'exit 143' TERM
        kh_start_display 1440 900 2>/dev/null || { say "no private Xvfb"; exit 1; }
        for entry in "${WINDOWS_BENCHES[@]}"; do
            read -r name folder full fast <<<"$entry"
            for arch in "${archs[@]}"; do run_windows_bench "$name" "$folder" "$arch" "$(pick "$arch" "$full" "$fast")"; done
        done
    )
fi

# ---- the benchmark tools ----

# One tool's run: its output shown and kept in $scratch/KEY.ARCH.out.
run_tool() {
    local key=$1 arch=$2 status
    shift 2
    heading "$key, $arch$([ "${emulated[$arch]:-0}" = 1 ] && echo ', under the emulator: ratios only') ($*)"
    bash "$@" 2>&1 | tee "$scratch/$key.$arch.out"
    status=${PIPESTATUS[0]}
    [ "$status" = 0 ] || say "$key ($arch) ended with exit code $status"
}

# Given the folder, bench-startup.sh neither configures nor builds: bench_startup_win was built
# above, and its log stays as that build left it.
for arch in "${archs[@]}"; do
    if ! is_built "$arch" bench_startup_win; then
        heading "bench-startup, $arch"
        say "bench_startup_win ($arch) did not build (see $(build_folder "$arch").build.log): not run"
        continue
    fi
    run_tool bench-startup "$arch" "$root/tools/bench-startup.sh" \
        "$(pick "$arch" "$STARTUP_RUNS_FULL" "$STARTUP_RUNS_QUICK")" "$(build_folder "$arch")"
done

frames_tool="$root/tools/bench-frames.sh"
if [ -f "$frames_tool" ]; then
    for arch in "${archs[@]}"; do
        quick_frames=()
        # Under the emulator bench-frames.sh picks its own smaller frame count.
        if is_quick "$arch" && grep -q -- '--passes' "$frames_tool"; then
            quick_frames=(--passes 2)
            [ "${emulated[$arch]:-0}" = 1 ] || quick_frames+=(--frames 30)
        fi
        run_tool bench-frames "$arch" "$frames_tool" "$arch" "${quick_frames[@]}"
    done
else
    heading "bench-frames"
    say "tools/bench-frames.sh is absent: no session frame times"
fi

# bench_intersect is a Linux program: the same figures whatever the Windows build, so it runs once.
heading "bench_intersect (native Linux, once)"
native=$(kb_dir native "$(kb_host_arch)" release)
say "building bench_intersect (Release) in $native (log in $native.build.log)"
{
    KB_NICE=10 kb_build "$native" bench_intersect
    echo "rc=$?"
} >"$native.build.log" 2>&1
if tail -n 1 "$native.build.log" | grep -qx 'rc=0'; then
    "$native/bench/d3dx/bench_intersect" "$([ "$quick" = 1 ] && echo "$INTERSECT_RAYS_QUICK" || echo "$INTERSECT_RAYS_FULL")" \
        2>&1 | tee "$scratch/bench_intersect.native.out"
else
    tail -n 30 "$native.build.log"
    say "the native build failed"
fi

# ---- the summary ----

# Each extractor reads one output file and prints one figure, or nothing when the file lacks it;
# the patterns come through the environment, so that awk reads no escapes into them.

# The ratio cells ("2.3x") of the last line matching PATTERN, joined by " / " (median / fastest
# where the benchmark prints both); a cell where a side failed ("-") shows as n/a.
extract_cells() {
    PATTERN=$2 awk '
        $0 ~ ENVIRON["PATTERN"] { line = $0 }
        END {
            n = split(line, f, " +")
            for (i = 1; i <= n; ++i) {
                if (f[i] ~ /^([0-9]+([.][0-9]+)?|inf|-?nan)x$/) c = f[i]
                else if (f[i] == "-") c = "n/a"
                else continue
                s = (s == "") ? c : s " / " c
            }
            print s
        }' "$1"
}

# What follows MARK on the last line matching PATTERN: a number, with its "x" if any, or what
# the fourth argument matches.
extract_after() {
    PATTERN=$2 MARK=$3 VALUE=${4:-[0-9]+([.][0-9]+)?x?} awk '
        $0 ~ ENVIRON["PATTERN"] && index($0, ENVIRON["MARK"]) { line = $0 }
        END {
            rest = substr(line, index(line, ENVIRON["MARK"]) + length(ENVIRON["MARK"]))
            sub(/^ +/, "", rest)
            if (line != "" && match(rest, "^(" ENVIRON["VALUE"] ")")) print substr(rest, RSTART, RLENGTH)
        }' "$1"
}

# bench-frames' per-step table (step, frames, median, first, later, f/median, f/later): the
# largest first use / median, with its step.
extract_worst_step() {
    awk '
        /^  / && NF == 7 && $2 ~ /^[0-9]+$/ && $6 ~ /^[0-9]+([.][0-9]+)?$/ {
            if (best == "" || $6 + 0 > best + 0) { best = $6; step = $1 }
        }
        END { if (best != "") print best " (" step ")" }' "$1"
}

# One row of the table: LABEL, the outputs' key, the extractor and its arguments. A build that
# did not run shows "not run"; a figure that is not in its output, "n/a".
row() {
    local label=$1 key=$2 kind=$3 arch file value cells=()
    shift 3
    for arch in x86_64 i686; do
        file="$scratch/$key.$arch.out"
        if [[ " ${archs[*]} " != *" $arch "* ]]; then
            value="not run"
        else
            value=""
            [ -f "$file" ] && value=$("extract_$kind" "$file" "$@")
        fi
        cells+=("${value:-n/a}")
    done
    printf '%-58s | %-18s | %-18s\n' "$label" "${cells[0]}" "${cells[1]}"
}

# A side that refused the call did none of the work: its result code, from the output's own line.
notes=()
note_refusal() {
    local key=$1 pattern=$2 what=$3 arch code
    for arch in "${archs[@]}"; do
        [ -f "$scratch/$key.$arch.out" ] || continue
        code=$(sed -n "s/$pattern/\\1/p" "$scratch/$key.$arch.out" | tail -n 1)
        [ -n "$code" ] && [ "$code" != 0x00000000 ] &&
            notes+=("$arch: $what returned $code, so it did none of the work: that row's Wine/ours compares nothing")
    done
}
note_refusal bench_text2d_win '^ *the line drawn *Wine: Draw returned \(0x[0-9a-fA-F]*\).*' "Wine's ID3DXLine::Draw"
note_refusal bench_chest_win '^UpdateSkinnedMesh returned \(0x[0-9a-fA-F]*\) (Wine).*' "Wine's UpdateSkinnedMesh"

dashes() { printf "%$1s" "" | tr ' ' -; }

heading "summary"
for arch in "${!why_not[@]}"; do say "$arch: no figures: ${why_not[$arch]}"; done
[ "${emulated[i686]:-0}" = 1 ] &&
    say "i686 ran under QEMU's emulator, both sides of each ratio alike: compare its ratios, not its times"
[ "$quick" = 1 ] && say "--quick: fewer samples and runs than a full run"
[ "${emulated[i686]:-0}" = 1 ] && [ "$quick" = 0 ] && say "i686 took the --quick counts (emulated)"
echo "Wine/ours above 1: ours is faster; \"a / b\": median / fastest, where a benchmark prints both."
echo "The figures come from the outputs above; n/a: the output has no such figure."
echo
printf '%-58s | %-18s | %-18s\n' "benchmark" "x86_64 ratio" "i686 ratio"
printf '%s-|-%s-|-%s\n' "$(dashes 58)" "$(dashes 18)" "$(dashes 18)"
row "bench_load_win: .x loads, all files, Wine/ours" bench_load_win cells '^all files, both loaders'
row "bench_load_win: smallest Wine/ours of the fastest loads" bench_load_win after '^smallest Wine/ours' ': '
row "bench_draw_win: load the game PNGs, Wine/ours" bench_draw_win cells '^load [0-9]+ game PNGs'
row "bench_draw_win: sprites, game thread, Wine/ours" bench_draw_win cells '^[0-9]+ sprites, game thread'
row "bench_draw_win: sprites, until drawn, Wine/ours" bench_draw_win cells '^[0-9]+ sprites, until drawn'
row "bench_draw_win: map.x DrawSubset, game thread, Wine/ours" bench_draw_win cells '^map[.]x subset 0, game thread'
row "bench_draw_win: map.x DrawSubset, until drawn, Wine/ours" bench_draw_win cells '^map[.]x subset 0, until drawn'
row "bench_text2d_win: DrawTextA, 23 characters, Wine/ours" bench_text2d_win cells '^DrawTextA'
row "bench_text2d_win: ID3DXLine Begin/Draw/End, Wine/ours" bench_text2d_win cells '^ID3DXLine Begin'
row "bench_text2d_win: overlay-sized 2D draws / play frame" bench_text2d_win after '^overlay-sized' ' ms = '
row "bench_text2d_win: the game's debug overlay / play frame" bench_text2d_win after "^the game's debug overlay [(]" ' ms = '
row "bench_text2d_win: the overlay, one call a primitive / frame" bench_text2d_win after '^the same overlay, one 2D' ' ms = '
row "bench_text2d_win: the overlay, ten to a scene / play frame" bench_text2d_win after "^the game's debug overlay, 10" ' ms = '
row "bench_chest_win: UpdateSkinnedMesh, Wine/ours" bench_chest_win cells '^  Wine/ours'
row "bench_frame_win: RenderFrame / by hand, frames per second" bench_frame_win after '^[(]c[)] / [(]b[)]' '= '
row "bench_frame_win: by hand / bare loop" bench_frame_win after '^[(]b[)] / [(]a[)]' '(b) / (a) = '
row "bench_frame_win: RenderFrame / bare loop" bench_frame_win after '^[(]b[)] / [(]a[)]' '(c) / (a) = '
row "bench-startup: first frame presented, game / minimal" bench-startup after '^first frame presented:' 'game / minimal = '
row "bench-startup: first frame drawn, game / minimal" bench-startup after '^first frame drawn:' 'game / minimal = '
if [ -f "$frames_tool" ]; then
    row "bench-frames: session, 99th percentile / median frame" bench-frames after '^session.*whole frames' 'percentile / median = '
    row "bench-frames: steps whose first use meets its goal" bench-frames after '^first use:' 'first use: ' \
        '[0-9]+ of [0-9]+'
    row "bench-frames: slowest first use / step median (step)" bench-frames worst_step
else
    echo "bench-frames: tools/bench-frames.sh is absent"
fi
echo
if [ -f "$scratch/bench_intersect.native.out" ]; then
    # Triangles and speed-up of each terrain: the first and the fifth column of its rows.
    echo "bench_intersect (native Linux, once), search tree over plain loop per ray:" \
        "$(awk '$1 ~ /^[0-9]+$/ && $5 ~ /x$/ { s = s (s == "" ? "" : ", ") $1 " triangles " $5 } END { print (s == "" ? "n/a" : s) }' \
            "$scratch/bench_intersect.native.out")"
else
    echo "bench_intersect (native Linux, once): n/a"
fi
for line in "${notes[@]}"; do echo "note: $line"; done
say "all benchmarks took $((SECONDS / 60)) min $((SECONDS % 60)) s"
