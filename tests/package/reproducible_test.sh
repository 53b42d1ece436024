#!/usr/bin/env bash
# The packaging step gives the same bytes again: the build's exe, the asset tree and the guide,
# copied to another folder (other path, fresh file times, another umask), packaged a second time,
# give a zip and a .debug file equal byte for byte to the build's. Host only, a few seconds: the
# compile itself is kept free of paths and times by the build flags, which the contents test
# checks in the exe.
# Usage: reproducible_test.sh ZIP DEBUG EXE VERSION PLATFORM STRIP OBJCOPY PYTHON
set -u
zip=$1 debug=$2 exe=$3 version=$4 platform=$5 strip=$6 objcopy=$7 python=$8
root="$(cd "$(dirname "$0")/../.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/in/some where/else"
in="$work/in/some where/else"
cp "$exe" "$in/game.exe"
cp -R "$root/assets" "$in/assets"
cp "$root/tools/package/PLAYING.txt" "$in/"
# Times and permissions that no build would have.
find "$in" -exec touch -d '2001-02-03 04:05:06' {} +
chmod -R go-rwx "$in"
(
    umask 077
    "$python" "$root/tools/package/make_package.py" build --version "$version" --platform "$platform" \
        --exe "$in/game.exe" --assets "$in/assets" --guide "$in/PLAYING.txt" \
        --strip "$strip" --objcopy "$objcopy" --source "$root" --out "$work/out"
) || { echo "FAIL the second packaging failed"; exit 1; }

failures=0
for pair in "$zip:$work/out/$(basename "$zip")" "$debug:$work/out/$(basename "$debug")"; do
    first=${pair%%:*} second=${pair#*:}
    if cmp "$first" "$second"; then
        echo "ok   $(basename "$first"): same bytes ($(stat -c %s "$first") bytes, sha256 $(sha256sum <"$first" | cut -c1-16))"
    else
        echo "FAIL $(basename "$first") differs between two packagings"
        failures=$((failures + 1))
    fi
done
echo "$failures failed check(s)"
[ "$failures" -eq 0 ]
