# The one recipe for every build the tools make, and the one folder scheme they share under out/
# (KESTRANE_OUT moves out/). Source it after setting `root`:
#   kb_dir KIND ARCH CONFIG   print the build's folder, out/KIND-ARCH-CONFIG (making out/)
#   kb_build DIR [TARGET...]  configure DIR with the options its name stands for, then build the
#                             targets (all without any), going on past a failing one. The
#                             configure's output goes to DIR.configure.log (shown when it fails),
#                             the build's to stdout. Returns non-zero when either failed.
#                             KB_NICE (a niceness) runs both niced, KB_JOBS sets make's -j (2).
# The folder's name is the whole of its recipe:
#   KIND    native   the host's compiler
#           asan     the host's compiler with AddressSanitizer and UndefinedBehaviorSanitizer
#           fuzz     clang, the libFuzzer targets beside the tests, with both sanitizers
#           win      MinGW-w64, the Windows game and its tests (run under Wine)
#   ARCH    x86_64 or i686 for win; the host's own (uname -m) for the others
#   CONFIG  debug    CMake's default flags: no optimisation, assertions on; what the tests run
#           release  optimised (-O3, without assertions), with -g: GCC makes the same code with or
#                    without it, and the release zip strips the symbols into its .debug file. A
#                    fuzz release is -O1 -g with the assertions kept, as libFuzzer's guide says.
# So every tool that needs the same build shares its folder: tools/test.sh and tools/soak.sh the
# tests' win-x86_64-debug; tools/run.sh, tools/package.sh, tools/asset-matrix.sh and the
# benchmarks win-ARCH-release, where each builds only the targets it needs.
#
# Two tools may build at once (a benchmark while the tests run): each configure and build of a
# folder holds an exclusive lock on DIR.lock, so a second one waits for the first, and since the
# options follow from the name alone, a configure never changes another run's folder under it.
# A build of a folder another tool is running programs from changes nothing when the sources
# have not changed; a folder configured by hand with other options is configured back to its
# name's (every option of the project is given each time).

kb_out() { echo "${KESTRANE_OUT:-$root/out}"; }

# It makes out/ too, so that a caller can write its logs beside the folder before building.
kb_dir() {
    local kind=$1 arch=$2 config=$3
    mkdir -p "$(kb_out)"
    echo "$(kb_out)/$kind-$arch-$config"
}

# The host's architecture, the ARCH of the native kinds.
kb_host_arch() { uname -m; }

# The cmake options a folder's name stands for, one a line.
kb_options() {
    local name kind arch config
    name=$(basename "$1")
    IFS=- read -r kind arch config <<<"$name"
    # Every option the project has is given, so that one set by hand does not stay in the cache.
    echo -DKESTRANE_TESTS=ON
    case $kind in
        native | win) printf '%s\n' -DKESTRANE_SANITIZE=OFF -DKESTRANE_FUZZ=OFF ;;
        asan) printf '%s\n' -DKESTRANE_SANITIZE=ON -DKESTRANE_FUZZ=OFF ;;
        fuzz)
            printf '%s\n' -DKESTRANE_SANITIZE=ON -DKESTRANE_FUZZ=ON -DCMAKE_C_COMPILER=clang \
                -DCMAKE_CXX_COMPILER=clang++
            ;;
        *) echo "builds: unknown kind of build in $name (native, asan, fuzz or win)" >&2; return 1 ;;
    esac
    case $kind in
        win)
            case $arch in
                i686 | x86_64) echo "-DCMAKE_TOOLCHAIN_FILE=$root/cmake/mingw-$arch.cmake" ;;
                *) echo "builds: no Windows build for $arch (i686 or x86_64)" >&2; return 1 ;;
            esac
            ;;
    esac
    case $kind-$config in
        *-debug) printf '%s\n' -DCMAKE_BUILD_TYPE= -DCMAKE_C_FLAGS= -DCMAKE_CXX_FLAGS= ;;
        fuzz-release) printf '%s\n' -DCMAKE_BUILD_TYPE= "-DCMAKE_C_FLAGS=-O1 -g" "-DCMAKE_CXX_FLAGS=-O1 -g" ;;
        *-release) printf '%s\n' -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS=-g -DCMAKE_CXX_FLAGS=-g ;;
        *) echo "builds: unknown config in $name (debug or release)" >&2; return 1 ;;
    esac
}

kb_build() {
    local dir=$1 options
    shift
    options=$(kb_options "$dir") || return 1
    mkdir -p "$(dirname "$dir")"
    (
        flock 9
        local -a opts nice=()
        mapfile -t opts <<<"$options"
        [ -n "${KB_NICE:-}" ] && nice=(nice -n "$KB_NICE")
        if ! "${nice[@]}" cmake -S "$root" -B "$dir" "${opts[@]}" >"$dir.configure.log" 2>&1; then
            cat "$dir.configure.log"
            echo "builds: configuring $dir failed (log: $dir.configure.log)" >&2
            exit 1
        fi
        if [ $# -gt 0 ]; then
            "${nice[@]}" cmake --build "$dir" -j"${KB_JOBS:-2}" --target "$@" -- -k
        else
            "${nice[@]}" cmake --build "$dir" -j"${KB_JOBS:-2}" -- -k
        fi
    ) 9>"$dir.lock"
}
