#!/usr/bin/env bash
# wavinfo as a modder runs it: the game's sounds are described chunk by chunk with their format,
# frame count and "plays": true; a file the game refuses is still described, with "plays": false
# and the reason, and gives exit code 1 with the reason on stderr; a file that is not there gives
# exit code 1 and no report. The third-party wave files are checked where they are present;
# without them the test counts as skipped (exit 77).
# Usage: wavinfo_test.sh path/to/wavinfo SOURCE_DIR
set -u
wavinfo=$1
src=$2
source "$(dirname "$0")/../tools/report_checks.sh"
# The chunk ids in file order, space-separated.
chunk_ids() { sed -nE 's/^ *"id": "(.*)",?$/\1/p' | tr '\n' ' ' | sed 's/ $//'; }

echo "-- the game's sounds"
"$wavinfo" "$src/assets/Sounds/chest_open.wav" >"$work/open.json" 2>"$work/open.err"
check "chest_open: exit code" 0 $?
check "chest_open: chunks in order" "RIFF fmt  LIST data" "$(chunk_ids <"$work/open.json")"
check "chest_open: plays" true "$(field plays <"$work/open.json")"
check "chest_open: frames (data size / block)" 39690 "$(field frames <"$work/open.json")"
check "chest_open: nothing on stderr" "" "$(cat "$work/open.err")"
"$wavinfo" "$src/assets/Sounds/chest_close.wav" >"$work/close.json"
check "chest_close: exit code" 0 $?
check "chest_close: extensible tag" 65534 "$(field tag <"$work/close.json")"
check "chest_close: its subformat" '"PCM"' "$(field sampleTypeName <"$work/close.json")"
check "chest_close: format chunk size" 40 "$(field chunkSize <"$work/close.json")"

echo "-- files the game refuses"
# A 16-bit PCM format, then a data chunk that claims 255 bytes where 2 follow.
printf 'RIFF\x2c\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x44\xac\x00\x00\x88\x58\x01\x00\x02\x00\x10\x00data\xff\x00\x00\x00\x01\x02' \
    >"$work/past_end.wav"
"$wavinfo" "$work/past_end.wav" >"$work/past_end.json" 2>"$work/past_end.err"
check "data past the end: exit code" 1 $?
check "data past the end: described anyway" "RIFF fmt  data" "$(chunk_ids <"$work/past_end.json")"
check "data past the end: the chunk is marked" true "$(sed -n '/"data"/,/}/p' "$work/past_end.json" | field pastEnd)"
check "data past the end: plays" false "$(field plays <"$work/past_end.json")"
check "data past the end: reason on stderr" \
    "wavinfo: $work/past_end.wav: the data chunk's 255 bytes run past the end of the file (2 left)" \
    "$(cat "$work/past_end.err")"
# Microsoft ADPCM: read, but not a format the game plays.
printf 'RIFF\x2e\x00\x00\x00WAVEfmt \x14\x00\x00\x00\x02\x00\x01\x00\x22\x56\x00\x00\x00\x00\x00\x00\x00\x02\x04\x00\x02\x00\xf4\x01data\x02\x00\x00\x00\x01\x02' \
    >"$work/adpcm.wav"
"$wavinfo" "$work/adpcm.wav" >"$work/adpcm.json" 2>/dev/null
check "ADPCM: exit code" 1 $?
check "ADPCM: its tag's name" '"Microsoft ADPCM"' "$(field tagName <"$work/adpcm.json")"
check "ADPCM: reason" '"format 0x0002 (Microsoft ADPCM) is not played: only integer PCM and IEEE float are"' \
    "$(field reason <"$work/adpcm.json")"
"$wavinfo" "$work/missing.wav" >"$work/missing.json" 2>"$work/missing.err"
check "missing file: exit code" 1 $?
check "missing file: no report" "" "$(cat "$work/missing.json")"
check "missing file: reason" "wavinfo: $work/missing.wav: cannot be opened" "$(cat "$work/missing.err")"

fixtures="$src/../shared/fixtures/wav"
if [ -d "$fixtures" ]; then
    echo "-- third-party files"
    "$wavinfo" "$fixtures/blitz3d/boot1.wav" >"$work/boot1.json"
    check "boot1: exit code" 0 $?
    check "boot1: its RIFF size does not match the file" false "$(field sizeMatchesFile <"$work/boot1.json")"
    "$wavinfo" "$fixtures/cpython/pluck-pcm24-ext.wav" >"$work/pluck.json"
    check "pluck-pcm24-ext: exit code" 0 $?
    check "pluck-pcm24-ext: chunks" "RIFF fmt  fact data" "$(chunk_ids <"$work/pluck.json")"
    check "pluck-pcm24-ext: valid bits" 24 "$(field validBitsPerSample <"$work/pluck.json")"
    check "pluck-pcm24-ext: frames" 3307 "$(field frames <"$work/pluck.json")"
else
    skip "the third-party files: none at $fixtures"
fi

echo "$failures failed"
checks_passed
