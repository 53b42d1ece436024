#!/usr/bin/env bash
# fntinfo as a modder runs it: the game's font gives the same report from its text and binary
# forms, pages are reported as present, missing or never named, and files the loader refuses
# (or that are not there) give exit code 1 with the reason and no report.
# Usage: fntinfo_test.sh path/to/fntinfo SOURCE_DIR
set -u
fntinfo=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
src=$2
source "$(dirname "$0")/../tools/report_checks.sh"

echo "-- the game's font, both forms"
"$fntinfo" "$src/assets/Fonts/arial.fnt" >"$work/text.json" 2>"$work/text.err"
check "text form: exit code" 0 $?
"$fntinfo" "$src/assets/Fonts/arial_bin.fnt" >"$work/bin.json" 2>"$work/bin.err"
check "binary form: exit code" 0 $?
check "text form: form" '"text"' "$(field form <"$work/text.json")"
check "binary form: form" '"binary"' "$(field form <"$work/bin.json")"
glyphs=$(sed -nE 's/^chars count=([0-9]+).*/\1/p' "$src/assets/Fonts/arial.fnt")
check "glyph count as the file's own header says" "$glyphs" "$(field glyphs <"$work/text.json")"
check "page 0 found beside the descriptor" true "$(grep -A2 '"id": 0,' "$work/text.json" | field exists)"
check "page 1 found beside the descriptor" true "$(grep -A2 '"id": 1,' "$work/text.json" | field exists)"
check "both forms report the same font" "" \
    "$(diff <(grep -vE '"(file|form)":' "$work/text.json") <(grep -vE '"(file|form)":' "$work/bin.json"))"

echo "-- pages present, missing and never named"
mkdir -p "$work/fonts/sub"
: >"$work/fonts/sub/here.png"
printf 'info outline=3\ncommon lineHeight=9 pages=3 packed=1\npage id=0 file="here.png"\npage id=1 file="gone.png"\npage id=7 file="far.png"\nchar id=-1 xoffset=-4 chnl=8\nchar id=65\nkerning first=65 second=66 amount=-1\n' \
    >"$work/fonts/sub/x.fnt"
(cd "$work" && "$fntinfo" fonts/sub/x.fnt) >"$work/x.json" 2>&1
check "small font: exit code" 0 $?
check "outline" 3 "$(field outline <"$work/x.json")"
check "outlined" true "$(field outlined <"$work/x.json")"
check "three pages" 3 "$(field pages <"$work/x.json")"
check "kerning pairs" 1 "$(field kerningPairs <"$work/x.json")"
check "default glyph offset" -4 "$(field xOffset <"$work/x.json")"
check "default glyph mask" '"0x01000000"' "$(field channelMask <"$work/x.json")"
check "page 0 path" '"fonts\\sub\\here.png"' "$(grep -A2 '"id": 0,' "$work/x.json" | field path)"
check "page 0 exists" true "$(grep -A2 '"id": 0,' "$work/x.json" | field exists)"
check "page 1 path" '"fonts\\sub\\gone.png"' "$(grep -A2 '"id": 1,' "$work/x.json" | field path)"
check "page 1 missing" false "$(grep -A2 '"id": 1,' "$work/x.json" | field exists)"
check "page 2 never named" null "$(grep -A2 '"id": 2,' "$work/x.json" | field path)"
check "a page past the count is not reported" "" "$(grep -E 'far.png|"id": 7' "$work/x.json")"

echo "-- refused and missing files"
# case name | file bytes (printf format; "-" means no file) | reason on stderr
while IFS='|' read -r name bytes reason; do
    rm -f "$work/bad.fnt"
    [ "$bytes" = "-" ] || printf "$bytes" >"$work/bad.fnt"
    "$fntinfo" "$work/bad.fnt" >"$work/bad.out" 2>"$work/bad.err"
    check "$name: exit code" 1 $?
    check "$name: no report" "" "$(cat "$work/bad.out")"
    check "$name: reason" "fntinfo: $work/bad.fnt: $reason" "$(cat "$work/bad.err")"
done <<'CASES'
version 2|BMF\002|refused by the binary loader: not a version 3 binary descriptor
block past the end|BMF\003\004\050\000\000\000abc|refused by the binary loader: block size past the end of the file
short common block|BMF\003\002\004\000\000\000abcd|refused by the binary loader: block too short for its records
unknown block|BMF\003\011\000\000\000\000|refused by the binary loader: unknown block type
text that begins with BMF|BMFont\n|refused by the binary loader: not a version 3 binary descriptor
no such file|-|cannot be opened
CASES

"$fntinfo" >/dev/null 2>&1
check "no argument: usage, exit code 2" 2 $?

checks_passed
