#!/usr/bin/env bash
# Builds the release: both Windows builds of the game in Release, each packed by its
# kestrane_package target (cmake/Package.cmake) into out/dist/:
#   Kestrane-<version>-win32.zip    the i686 game we ship
#   Kestrane-<version>-win64.zip    the same game for x86_64
#   Kestrane-<version>-win32.debug  the symbols stripped from each exe, to turn a crash address
#   Kestrane-<version>-win64.debug  into a source line (addr2line -e FILE.debug ADDRESS)
# The version is the CMake project's. Built twice from the same commit the zips have the same
# bytes. Needs MinGW-w64 (tools/setup.sh installs it) and python3; no Wine.
#   tools/package.sh [i686|x86_64 ...]   (default: both)
# The builds are the release builds of tools/builds.sh (out/win-i686-release, out/win-x86_64-release),
# which tools/run.sh and the benchmarks share. KESTRANE_OUT moves out/ elsewhere.
set -u
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/tools/builds.sh"
out=$(kb_out)
arches=("$@")
[ ${#arches[@]} -gt 0 ] || arches=(i686 x86_64)

mkdir -p "$out/dist"
status=0
for arch in "${arches[@]}"; do
    case "$arch" in
        i686 | x86_64) ;;
        *) echo "package: unknown build $arch (i686 or x86_64)" >&2; exit 2 ;;
    esac
    if ! command -v "$arch-w64-mingw32-g++-posix" >/dev/null; then
        echo "package: no MinGW-w64 compiler for $arch: run tools/setup.sh (as root, or with sudo)" >&2
        exit 1
    fi
    # The release build has -g: it only adds the debug sections that the packaging moves to the
    # .debug file, and GCC makes the same code with or without it.
    build=$(kb_dir win "$arch" release)
    echo "package: Release build for $arch in $build"
    if ! kb_build "$build" kestrane_package; then
        echo "package: the $arch build failed" >&2
        status=1
        continue
    fi
    cp "$build"/dist/Kestrane-*.zip "$build"/dist/Kestrane-*.debug "$out/dist/"
done

echo
echo "package: in $out/dist:"
(
    cd "$out/dist" || exit
    shopt -s nullglob
    files=(Kestrane-*)
    [ ${#files[@]} -gt 0 ] || echo "  nothing (no build succeeded)"
    for f in "${files[@]}"; do
        printf '  %-28s %9d bytes  sha256 %s\n' "$f" "$(stat -c %s "$f")" "$(sha256sum "$f" | cut -c1-16)"
    done
)
exit $status
