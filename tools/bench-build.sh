# The start the benchmark tools share; source it after setting `root` and `out`.
#   bench_build TARGET SUBFOLDER [x86_64 | i686 | BUILD_FOLDER]
#       builds the benchmark TARGET in the release build of tools/builds.sh, out/win-x86_64-release
#       (x86_64, the default) or out/win-i686-release (i686), its log in FOLDER.build.log, or takes
#       it from BUILD_FOLDER as it is; sets BENCH_EXE to BUILD/bench/SUBFOLDER/TARGET.exe. Exits
#       when there is none.
#   bench_hold_32bit
#       for a 32-bit BENCH_EXE, finds out how this host runs it and, under QEMU's emulator
#       (tools/emu32.sh), holds the emulator's registration until bench_release_32bit; sets
#       BENCH_EMULATED to 1 there, else 0. Exits where no 32-bit program runs.
source "$root/tools/emu32.sh"
source "$root/tools/builds.sh"
BENCH_EMULATED=0
bench_held_emulation=0

bench_build() {
    local target=$1 subfolder=$2 which=${3:-x86_64} build arch
    case $which in
        x86_64 | i686) arch=$which build=$(kb_dir win "$which" release) ;;
        *) build=$which arch="" ;;
    esac
    if [ -n "$arch" ]; then
        echo "bench: building $target ($arch, Release) in $build (log in $build.build.log)"
        KB_NICE=10 kb_build "$build" "$target" >"$build.build.log" 2>&1 ||
            { tail -n 30 "$build.build.log"; echo "bench: the build failed" >&2; exit 1; }
    fi
    BENCH_EXE="$build/bench/$subfolder/$target.exe"
    [ -f "$BENCH_EXE" ] || { echo "bench: no $BENCH_EXE" >&2; exit 1; }
}

bench_hold_32bit() {
    [ "$(kw_pe_bits "$BENCH_EXE")" = 32 ] || return 0
    ke_detect
    case $KE_32BIT in
        native) ;;
        emulated) ke_enter || exit 1; bench_held_emulation=1 BENCH_EMULATED=1; echo "bench: 32-bit under the emulator ($KE_32BIT_WHY)" ;;
        *) echo "bench: the 32-bit build cannot run here ($KE_32BIT_WHY)" >&2; exit 1 ;;
    esac
}

bench_release_32bit() { [ "$bench_held_emulation" = 1 ] && ke_leave; return 0; }
