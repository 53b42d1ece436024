#!/usr/bin/env bash
# Runs every test of both builds from a clean clone, set-up included, and ends with one line
# "N passed, N failed, N skipped" (ctest tests of all builds plus fuzzer runs). Exits non-zero on
# any failure. A test program that skipped any of its cases (no ../shared/fixtures beside the
# clone, no emulator, no effect compiler) counts as skipped, never as passed, and what it skipped
# is listed after its build's ctest run.
#   1. tools/setup.sh (installs what is missing; needs root the first time)
#   2. native build + ctest
#   3. native build with AddressSanitizer and UndefinedBehaviorSanitizer + ctest
#   4. clang libFuzzer build; every fuzz_* target runs KESTRANE_FUZZ_SECONDS (45) with the seed
#      folders listed in its tests/**/<name>.seeds and the corpus that tools/fuzz-long.sh keeps
#      in tests/fuzz-corpus/<name>
#   5. both Windows builds (MinGW i686 and x86_64) + ctest under Wine on a private Xvfb: x86_64
#      always; i686 as this host runs 32-bit programs (tools/detect-32bit.sh): natively, all of
#      its tests; only under QEMU's emulator, the ones in EMULATED_TESTS below; not at all, none.
#      The i686 tests that do not run are counted as skipped and the reason is printed; its
#      host-side tests (label "host", such as the imports check) always run.
# Build folders go to out/ (KESTRANE_OUT overrides), named and configured by tools/builds.sh:
# native-, asan- and fuzz-x86_64-debug, win-i686-debug and win-x86_64-debug. A failed build
# counts as one failure, and what was built is still tested. KESTRANE_STAGES picks stages, e.g.
# "native windows"; KESTRANE_NO_I686=1 treats the host as one without 32-bit.
set -u
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/tools/emu32.sh"
source "$root/tools/fuzz-seeds.sh"
source "$root/tools/builds.sh"
out=$(kb_out)
fuzz_seconds="${KESTRANE_FUZZ_SECONDS:-45}"
stages="${KESTRANE_STAGES:-native asan fuzz windows}"   # a subset while working on one part
jobs=2
KB_JOBS=$jobs
passed=0
failed=0
skipped=0
started=$SECONDS

stage() { echo; echo "=== $* ($(( (SECONDS - started) / 60 )) min in)"; }
fail() { echo "FAILED: $*"; failed=$((failed + 1)); }

summary() {
    echo
    echo "total time $(( (SECONDS - started) / 60 )) min $(( (SECONDS - started) % 60 )) s"
    echo "$passed passed, $failed failed, $skipped skipped"
    [ "$failed" -eq 0 ]
}

# Runs ctest in a build folder (further arguments go to ctest) and adds its counts to the totals.
run_ctest() {
    local dir=$1 log="$1.ctest.log" line total bad skip
    shift
    ctest --test-dir "$dir" -j"$jobs" --timeout 900 --output-on-failure "$@" 2>&1 | tee "$log"
    line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
    if [ -z "$line" ]; then
        if grep -q 'No tests were found' "$log"; then
            echo "(no tests registered in $dir)"
            return
        fi
        fail "ctest in $dir gave no summary"
        return
    fi
    bad=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
    total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
    # ctest counts a test that skipped itself among the passed ones; here it is a skip.
    skip=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*\*\*\*Skipped' "$log")
    passed=$((passed + total - bad - skip))
    failed=$((failed + bad))
    skipped=$((skipped + skip))
    [ "$skip" -eq 0 ] || list_skips "$dir" "$log"
}

# A test that skipped anything counts as skipped as a whole (a GoogleTest program with one case
# skipped, a script with one part not checked): what it skipped is named here, from the
# "skipped: ..." lines of its output, which ctest keeps in LastTest.log only.
list_skips() {
    local dir=$1 log=$2 names
    names=$(sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .*\*\*\*Skipped.*/\1/p' "$log" | tr '\n' ' ')
    echo "skipped in $dir:"
    awk -v names=" $names " '
        /^[0-9]+\/[0-9]+ Testing: / { test = $3; output = 0; said[test] = 0; next }
        /^Output:$/ { output = 1; next }
        /^<end of output>$/ { output = 0; next }
        output && /^skipped/ && index(names, " " test " ") {
            print "  " test ": " $0
            said[test] = 1
        }
        END {
            n = split(names, list, " ")
            for (i = 1; i <= n; i++) if (!said[list[i]]) print "  " list[i] ": (it gave no reason)"
        }' "$dir/Testing/Temporary/LastTest.log"
}

# How many tests ctest would run in a build folder with these arguments.
count_ctest() {
    local dir=$1
    shift
    ctest --test-dir "$dir" -N "$@" | sed -nE 's/^Total Tests: ([0-9]+)$/\1/p'
}

# A build with tests, KIND native or asan: a failed build counts once, and whatever was built is
# still tested (ctest counts the tests whose executables are missing as failed).
native_stage() {
    local kind=$1 dir
    dir=$(kb_dir "$kind" "$(kb_host_arch)" debug)
    kb_build "$dir" || fail "$kind build"
    [ -f "$dir/CTestTestfile.cmake" ] && run_ctest "$dir"
}

fuzz_stage() {
    local dir targets name corpus seeds
    dir=$(kb_dir fuzz "$(kb_host_arch)" debug)
    # Only the fuzz targets are built here; the unit tests ran in the two stages before. The
    # target list comes from the configured folder, so the first build only configures it.
    kb_build "$dir" help >/dev/null || { fail "fuzz configure"; return; }
    targets=$(cmake --build "$dir" --target help | grep -oE 'fuzz_[A-Za-z0-9_]+' | sort -u | tr '\n' ' ')
    if [ -z "$targets" ]; then
        echo "(no fuzz targets)"
        return
    fi
    echo "fuzz targets: $targets"
    # shellcheck disable=SC2086
    kb_build "$dir" $targets || fail "fuzz build"
    for name in $targets; do
        local exe
        exe=$(find "$dir" -type f -name "$name" -perm -u+x -print -quit)
        if [ -z "$exe" ]; then
            fail "$name was not built"
            continue
        fi
        corpus=$(mktemp -d)
        mapfile -t seeds < <(fuzz_seed_args "$name" "$corpus")
        echo "-- $name for ${fuzz_seconds} s, seeds: ${seeds[*]:-(none)}"
        # The scratch corpus comes first: libFuzzer writes new inputs only there, never into
        # the seed folders of the repository.
        if (cd "$(dirname "$exe")" && timeout $((fuzz_seconds + 120)) "$exe" \
                -max_total_time="$fuzz_seconds" -timeout=20 -rss_limit_mb=2048 \
                -print_final_stats=1 "$corpus" "${seeds[@]}" >"$dir/$name.log" 2>&1); then
            grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$dir/$name.log" | tail -n 2
            passed=$((passed + 1))
        else
            tail -n 60 "$dir/$name.log"
            fail "$name (log: $dir/$name.log)"
        fi
        rm -rf "$corpus"
    done
}

# The i686 tests worth running where 32-bit programs run only under QEMU's emulator (about 40
# times slower): those that compute rather than animate, the readers under Wine, the shutdown
# count, one player run and the check that both builds compute the same. The rest of the i686
# tests are counted as skipped there.
EMULATED_TESTS=(
    # The D3DX layer: math, meshes, skinning, animation, the .x reader and loaders, textures,
    # effects and fonts.
    test_d3dx_math test_d3dx_mesh test_d3dx_skin test_d3dx_anim test_d3dx_intersect
    test_xfile_inflate test_xfile_reader test_xfile_fixtures test_load_mesh test_load_hierarchy
    test_d3dx_texture_image test_d3dx_texture_win test_d3dx_effect test_d3dx_font
    test_d3dx_device_reset_win
    # The game's models and animation on top of it.
    world_bone_hierarchy_test world_animation_test world_model_test world_chest_pose_test
    # The bitmap-font and wave readers under Wine.
    text2d_font_loader_test audio_wave_chunks_test audio_wave_load_test
    # Shutdown gives back everything start-up made.
    shell_release_graphics_win_test
    # The shipped game played once, and the two builds side by side.
    shell_play_through_test tools_cross_build_test
)

# The ctest name filter for a list of tests.
name_filter() {
    local IFS='|'
    echo "^($*)\$"
}

# One Windows build, configured and built (a failed build counts once).
windows_build() {
    local arch=$1
    kb_build "$(kb_dir win "$arch" debug)" || fail "Windows $arch build"
}

# The i686 tests as this host allows: all of them (native), the table above (emulated), or only
# those that need no Wine (label "host"). What does not run is counted as skipped.
windows_i686_tests() {
    local dir=$1 mode=$2 rest ran why
    case $mode in
        native)
            run_ctest "$dir"
            return
            ;;
        emulated)
            if ! ke_enter; then
                # Without the emulator none of the Wine tests can run: they are counted as
                # skipped, not lost, beside the failure.
                fail "registering the i386 emulator"
                why=$(ke_unavailable_reason)
                run_ctest "$dir" -L host
                rest=$(count_ctest "$dir" -LE host)
                echo "(${rest:-0} i686 tests skipped: the i386 emulator could not be registered: ${why:-writing its binfmt_misc entry failed})"
                skipped=$((skipped + ${rest:-0}))
                return
            fi
            run_ctest "$dir" -L host
            # Under the emulator the slowest of these took under 2 minutes on a busy machine.
            run_ctest "$dir" -LE host -R "$(name_filter "${EMULATED_TESTS[@]}")" --timeout 600
            ke_leave
            ran=$(count_ctest "$dir" -LE host -R "$(name_filter "${EMULATED_TESTS[@]}")")
            rest=$(( $(count_ctest "$dir" -LE host) - ${ran:-0} ))
            echo "(${rest} i686 tests skipped: they animate, and here $why32)"
            ;;
        *)
            run_ctest "$dir" -L host
            rest=$(count_ctest "$dir" -LE host)
            echo "(${rest:-0} i686 tests skipped: they run under the 32-bit Wine, and here $why32)"
            ;;
    esac
    skipped=$((skipped + ${rest:-0}))
}

windows_stage() {
    local dir win64 mode
    dir=$(kb_dir win i686 debug)
    win64=$(kb_dir win x86_64 debug)
    mkdir -p "$out"
    ke_detect
    mode=$KE_32BIT why32=$KE_32BIT_WHY
    case $mode in
        native) echo "i686 tests under Wine: run ($why32)" ;;
        emulated) echo "i686 tests under Wine: those that fit emulation (${#EMULATED_TESTS[@]} listed; $why32)" ;;
        *) echo "i686 tests under Wine: skipped ($why32)" ;;
    esac
    (
        # A private display with GLX for the tests that open windows; the harness stops it.
        source "$root/tools/harness/harness.sh"
        trap 'ke_leave; kh_cleanup' EXIT
        kh_start_display 1280 800 || exit 1
        # Both builds first: the i686 tests compare their results with the x86_64 build's.
        echo "--- building i686 (the game we ship) and x86_64"
        windows_build i686
        windows_build x86_64
        echo "--- x86_64 tests"
        [ -f "$win64/CTestTestfile.cmake" ] && run_ctest "$win64"
        echo "--- i686 tests ($mode)"
        started_i686=$SECONDS
        [ -f "$dir/CTestTestfile.cmake" ] && windows_i686_tests "$dir" "$mode"
        echo "(i686 tests took $(( (SECONDS - started_i686) / 60 )) min $(( (SECONDS - started_i686) % 60 )) s)"
        echo "$passed $failed $skipped" >"$dir.counts"
    ) || fail "virtual display for the Windows tests"
    if [ -f "$dir.counts" ]; then
        read -r passed failed skipped <"$dir.counts"
        rm -f "$dir.counts"
    fi
}

stage "set-up"
if ! bash "$root/tools/setup.sh"; then
    fail "set-up"
    summary
    exit 1
fi

wanted() { [[ " $stages " == *" $1 "* ]]; }
if wanted native; then
    stage "native build and tests"
    native_stage native
fi
if wanted asan; then
    stage "native build with AddressSanitizer and UndefinedBehaviorSanitizer"
    native_stage asan
fi
if wanted fuzz; then
    stage "fuzzers, ${fuzz_seconds} s each"
    fuzz_stage
fi
if wanted windows; then
    stage "Windows builds and tests under Wine"
    windows_stage
fi

summary
