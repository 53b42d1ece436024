#!/usr/bin/env bash
# What a release zip holds, read on the host (no Wine): one top folder Kestrane-<version>/ with
# exactly Kestrane.exe, PLAYING.txt (CRLF lines) and the asset tree byte for byte, its settings.ini
# captioned with the version; the exe of the build's format importing system DLLs only, stripped,
# with no build folder in it, a zero PE time stamp and a debug link to the .debug file beside the
# zip; and an address in the game's code resolves to its function through that .debug file.
# Usage: contents_test.sh ZIP DEBUG VERSION EXE-FORMAT OBJDUMP NM ADDR2LINE BUILD-DIR
set -u
zip=$1 debug=$2 version=$3 format=$4 objdump=$5 nm=$6 addr2line=$7 build=$8
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
failures=0
expect_eq() {
    if [ "$2" == "$3" ]; then echo "ok   $1"; else echo "FAIL $1: expected [$2], got [$3]"; failures=$((failures + 1)); fi
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
top="Kestrane-$version"

echo "-- entries"
expect_eq "zip named after the version" "Kestrane-$version-win" "$(basename "$zip" | sed -E 's/(32|64)\.zip$//')"
listing=$(unzip -Z1 "$zip") || { echo "FAIL unzip cannot read $zip"; exit 1; }
expect_eq "entries outside the top folder" "" "$(grep -v "^$top/" <<<"$listing")"
expect_eq "entries in sorted order" "$(LC_ALL=C sort <<<"$listing")" "$listing"
wanted=$( (echo Kestrane.exe; echo PLAYING.txt; cd "$root/assets" && find . -type f | sed 's|^\./||') | LC_ALL=C sort)
expect_eq "files: the exe, the guide and the asset tree" "$wanted" \
    "$(grep -v '/$' <<<"$listing" | sed "s|^$top/||" | LC_ALL=C sort)"

unzip -q "$zip" -d "$work" || { echo "FAIL unzip"; exit 1; }
game="$work/$top"
different=$(cd "$root/assets" && find . -type f | while read -r f; do cmp -s "$f" "$game/$f" || echo "$f"; done)
expect_eq "asset files equal to assets/" "" "$different"
expect_eq "settings.ini's caption" "version=Kestrane $version" "$(grep -a '^version=' "$game/settings.ini" | tr -d '\r')"
expect_eq "PLAYING.txt is the guide with CRLF lines" "" \
    "$(sed 's/$/\r/' "$root/tools/package/PLAYING.txt" | cmp - "$game/PLAYING.txt")"
expect_eq "permissions (exe, other file, folder)" "-rwxr-xr-x -rw-r--r-- drwxr-xr-x" \
    "$(stat -c %A "$game/Kestrane.exe" "$game/PLAYING.txt" "$game/Fonts" | tr '\n' ' ' | sed 's/ $//')"

echo "-- the exe"
exe="$game/Kestrane.exe"
bash "$root/tests/shell/exe_imports_test.sh" "$objdump" "$exe" "$format" || failures=$((failures + 1))
expect_eq "no debug sections" "" "$("$objdump" -h "$exe" | grep -oE '\.debug_[a-z_]+' | sort -u | tr '\n' ' ')"
expect_eq "no symbol table" "" "$("$objdump" -t "$exe" | grep -E '^\[ *[0-9]+\]' | head -n 3)"
link=$("$objdump" -s -j .gnu_debuglink "$exe" 2>/dev/null | sed -n 's/^ [0-9a-f]\{4,\} \(\([0-9a-f]\{2,8\} \)\{1,4\}\) *//p' | tr -d '\n' | tr -cd '[:print:]')
expect_eq "debug link names the .debug file" "$(basename "$debug")" "$(sed -E 's/\.debug.*/.debug/' <<<"$link")"
pe=$(od -An -t u4 -j 60 -N 4 "$exe" | tr -d ' ')
expect_eq "PE time stamp" 0 "$(od -An -t u4 -j $((pe + 8)) -N 4 "$exe" | tr -d ' ')"
for dir in "$root" "$build"; do
    expect_eq "no build path in the exe ($dir)" "" "$(strings -a "$exe" | grep -F "$dir" | head -n 3)"
    expect_eq "no build path in the .debug file ($dir)" "" "$(strings -a "$debug" | grep -F "$dir" | head -n 3)"
done

echo "-- a crash address back to the code"
address=$("$nm" "$debug" | awk '$3 == "WinMain" || $3 == "_WinMain@16" { print $1 }' | head -n 1)
expect_eq "the .debug file keeps the symbol table (WinMain)" yes "$([ -n "$address" ] && echo yes || echo no)"
expect_eq "the exe does not" "" "$("$nm" "$exe" 2>/dev/null | head -n 3)"
# Builds with line tables (-g, as tools/package.sh makes them): an address inside WinMain, as a
# crash report gives it, resolves to the function and its source line, named as in the source tree
# (not behind a build folder).
if strings -a "$debug" | grep -q 'shell/main\.cpp'; then
    inside=$(printf '0x%x' $((16#$address + 16)))
    resolved=$("$addr2line" -f -e "$debug" "$inside" 2>&1 | head -n 2 | tr '\n' ' ')
    echo "WinMain+16 = $inside: $resolved"
    expect_eq "function at WinMain+16" WinMain "$(cut -d' ' -f1 <<<"$resolved" | sed -E 's/^_//; s/@16$//')"
    expect_eq "its source file" "./shell/main.cpp" "$(cut -d' ' -f2 <<<"$resolved" | cut -d: -f1)"
else
    echo "(no line tables in this build: only its symbol table resolves addresses)"
fi

echo "$failures failed check(s)"
[ "$failures" -eq 0 ]
