#!/usr/bin/env bash
# wine-run.sh chooses the 32- or 64-bit Wine from the executable's PE header (kw_pe_bits in
# tools/wine-env.sh). Each row is a small header made here: what it is, the bytes after "MZ" up
# to the PE offset field, the PE signature and machine, and the answer expected ("-" = refused).
set -u
source "$1"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Writes an image: "MZ", zeros up to 0x3c, the 4-byte offset 0x40, then SIGNATURE at 0x40.
image() {
    local file=$1 start=$2 signature=$3
    { printf '%s' "$start"; head -c 58 /dev/zero; printf '\100\000\000\000'; printf "$signature"; } >"$file"
}

failures=0
while IFS='|' read -r name start signature expected; do
    image "$scratch/$name" "$start" "$signature"
    actual=$(kw_pe_bits "$scratch/$name") || actual=-
    if [ "$actual" = "$expected" ]; then
        echo "ok   $name: $actual"
    else
        echo "FAIL $name: expected $expected, got $actual"
        failures=$((failures + 1))
    fi
done <<'ROWS'
i386|MZ|PE\000\000\114\001|32
x86-64|MZ|PE\000\000\144\206|64
arm64|MZ|PE\000\000\144\252|-
not-pe-signature|MZ|NE\000\000\114\001|-
not-mz|ZM|PE\000\000\114\001|-
truncated|MZ|PE|-
ROWS
actual=$(kw_pe_bits "$scratch/missing") || actual=-
[ "$actual" = - ] && echo "ok   missing file: refused" || { echo "FAIL missing file: $actual"; failures=$((failures + 1)); }
echo "$failures failed case(s)"
[ "$failures" -eq 0 ]
