#!/usr/bin/env bash
# Every file of the shipped asset tree, damaged every way: for each file the game is started with
# that one file missing, cut to 0 bytes, to half its size and to its size minus one byte, replaced
# by as many random bytes (a fixed seed per file), and for the text forms (.x text, .fnt text,
# settings.ini) with one line doubled and one number replaced by -1, 99999999999 and nan. Each run
# plays about 10 s (walk, turn, the console puts the player at the chest, F, Escape, E, Escape,
# the menu, Resume, Alt+F4) and passes when start-up completed (the start-up log, where the
# settings ask for one, holds all its lines), the game drew its first frame (the play that follows
# means nothing without it: a game stuck before its first frame may still answer Alt+F4), the
# game answered Alt+F4 with exit code 0, Wine
# reported no unhandled exception, and the game wrote nothing but its log outside what the run
# folder held. Whether the debug channel named the damaged file is recorded beside it.
#
# Usage: tools/asset-matrix.sh [--exe EXE] [--jobs N] [--reduced] [--only REGEX] [--out DIR]
#                              [--report FILE]
#   --exe     the game to run (default: the x86_64 game of the release build the other tools
#             share, out/win-x86_64-release; an i686 Kestrane.exe runs where the host runs 32-bit
#             programs)
#   --jobs    runs at the same time, each on its own Xvfb and Wine prefixes (default 1)
#   --reduced one damaged file per kind of file, in two runs (what the test command runs); each
#             must also be named on the debug channel
#   --only    only the cases whose "file damage" matches REGEX
#   --out     folder for the runs' results (default out/asset-matrix; KESTRANE_OUT moves out/)
#   --report  the markdown table file x damage -> outcome (default OUT/report.md)
#   --report-only  write the report from the results already in OUT (of a run cut short)
#   --resume  keep the results already in OUT and run only the cases that have none
# It counts two things: games started (runs) and damaged files (a run of the reduced set damages
# several files at once, each judged on its own). Exit status 0 when every run passed.
set -u
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
root=$ROOT
source "$ROOT/tools/builds.sh"
out="$(kb_out)/asset-matrix"
exe=""
jobs=1
reduced=0
only=""
report=""
report_only=0
resume=0
while [ $# -gt 0 ]; do
    case "$1" in
    --exe) exe=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --reduced) reduced=1; shift ;;
    --only) only=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --report) report=$2; shift 2 ;;
    --report-only) report_only=1; shift ;;
    --resume) resume=1; shift ;;
    --one) shift; break ;;   # internal: one run, see run_one
    *) echo "asset-matrix: unknown argument $1" >&2; exit 2 ;;
    esac
done

# ---- damages ------------------------------------------------------------------------------------

# The number each text form has one of replaced: the vertex count of a model's first mesh, the
# page count of a font, the window width of the settings.
number_line() {
    case "$1" in
    *.x) awk '/^[ \t]*Mesh[ \t]/ { getline; print NR; exit }' "$2" ;;
    *.fnt) grep -n '^common ' "$2" | head -n 1 | cut -d: -f1 ;;
    *.ini) grep -n '^resolution_width=' "$2" | head -n 1 | cut -d: -f1 ;;
    esac
}

# Is FILE one of the text forms (a .x text file, a text .fnt, settings.ini)?
is_text_form() {
    case "$1" in
    *.x) [ "$(head -c 12 "$2" | tail -c 4)" = "txt " ] ;;
    *.fnt) [ "$(head -c 3 "$2")" != "BMF" ] ;;
    *.ini) true ;;
    *) false ;;
    esac
}

# Applies one damage to FILE in place.
damage() {
    local kind=$1 file=$2 rel=$3 size line
    size=$(stat -c %s "$file")
    case "$kind" in
    missing) rm -f "$file" ;;
    zero) truncate -s 0 "$file" ;;
    half) truncate -s $((size / 2)) "$file" ;;
    minus1) truncate -s $((size - 1)) "$file" ;;
    random) python3 -c 'import random, sys
sys.stdout.buffer.write(random.Random("kestrane:" + sys.argv[1]).randbytes(int(sys.argv[2])))' "$rel" "$size" >"$file" ;;
    doubled)
        line=$(( ($(wc -l <"$file") + 1) / 2 ))
        awk -v n="$line" '{ print } NR == n { print }' "$file" >"$file.tmp" && mv "$file.tmp" "$file" ;;
    num-1|numhuge|numnan)
        local value
        case "$kind" in num-1) value=-1 ;; numhuge) value=99999999999 ;; numnan) value=nan ;; esac
        line=$(number_line "$rel" "$file")
        local pattern='-?[0-9]+(\.[0-9]+)?' prefix=''
        case "$rel" in *.fnt) pattern='pages=[0-9]+' prefix='pages=' ;; esac
        awk -v n="$line" -v v="$prefix$value" -v p="$pattern" 'NR == n { sub(p, v) } { print }' "$file" \
            >"$file.tmp" && mv "$file.tmp" "$file" ;;
    esac
}

# ---- one run ------------------------------------------------------------------------------------

# The kind of file, as the report groups them.
file_kind() {
    case "$1" in
    Models/*) echo model ;;
    Fonts/*.png) echo "font page" ;;
    Fonts/*) echo "bitmap font" ;;
    Materials/*) echo texture ;;
    Shaders/*) echo effect ;;
    Sounds/*) echo sound ;;
    settings.ini) echo settings ;;
    esac
}

# One run with one or more damaged files (ITEMS: "rel|damage" items separated by commas; the full
# matrix damages one file per run, the reduced set several of different kinds at once). Writes one
# line per damaged file, "rel|damage|outcome|diagnostic|notes", to the result file.
run_one() {
    local exe=$1 run_items=$2 result=$3
    source "$ROOT/tools/harness/harness.sh"
    local notes="" outcome=pass dir item rel kind settings_damaged=no
    local -a items
    IFS=, read -r -a items <<<"$run_items"
    work=$(mktemp -d)
    dir="$work/run"
    KH_TIMEOUT=90
    if ! kh_start_display 1280 800 >/dev/null 2>&1; then
        for item in "${items[@]}"; do echo "$item|fail|no|no display"; done >"$result"
        return
    fi
    kh_layout "$dir" "$exe" 2>/dev/null
    for item in "${items[@]}"; do
        rel=${item%%|*}
        damage "${item##*|}" "$dir/$rel" "$rel"
        [ "$rel" = settings.ini ] && settings_damaged=yes
    done
    local before after marker="$work/marker"
    before=$(cd "$dir" && find . -type f | sort)
    touch "$marker"
    sleep 1
    if ! kh_launch 2>/dev/null; then
        notes="no window (exit ${KH_EXIT:-none}); "
        outcome=fail
    else
        kh_focus
        kh_mouse_move 640 400
        kh_wait_first_frame || { outcome=fail; notes="no first frame within 2 minutes; "; }
        play
        kh_close 2>/dev/null
        [ "$KH_EXIT" = 0 ] || { outcome=fail; notes+="exit $KH_EXIT; "; }
    fi
    if grep -qi 'unhandled exception' "$dir/game.stderr" 2>/dev/null; then
        outcome=fail
        notes+="unhandled exception; "
    fi
    if [ -f "$dir/log.txt" ]; then
        [ "$(cat "$dir/log.txt")" = "$KH_START_LOG" ] || { outcome=fail; notes+="start-up log incomplete; "; }
    elif [ "$settings_damaged" = no ]; then
        outcome=fail
        notes+="no start-up log; "
    fi
    # Only the log (and the harness's own files) may be new in the run folder; nothing may be new
    # beside it, nor anything of the game's in the Wine prefix (Wine's own folder aside).
    after=$(cd "$dir" && find . -type f | sort)
    local new
    new=$(comm -13 <(echo "$before") <(echo "$after") | grep -v -E '^\./(log\.txt|game\.std(out|err)|first_frame\.png)$')
    local prefix=${KESTRANE_WINEPREFIX64:-}
    [ "$(file_bits "$exe")" = 32 ] && prefix=${KESTRANE_WINEPREFIX:-}
    new+=$(find "$work" -path "$dir" -prune -o -type f -newer "$marker" -print 2>/dev/null)
    [ -n "$prefix" ] && new+=$(find "$prefix/drive_c" -path "$prefix/drive_c/windows" -prune -o -type f -newer "$marker" -print 2>/dev/null)
    if [ -n "$new" ]; then
        outcome=fail
        notes+="wrote $(echo "$new" | head -n 3 | tr '\n' ' '); "
    fi
    for item in "${items[@]}"; do
        local name=${item%%|*} diag=no said=""
        name=${name##*/}
        if grep -q -F "$name: " "$dir/game.stderr" 2>/dev/null; then
            diag=yes
            said="said: $(grep -F "$name: " "$dir/game.stderr" | head -n 1 | tr '|' '/' | cut -c1-160)"
        fi
        echo "$item|$outcome|$diag|$notes$said"
    done >"$result"
    if [ "$outcome" != pass ]; then
        mkdir -p "$out/failed"
        cp -R "$dir" "$out/failed/$(echo "$run_items" | tr '/|,' '_@+')" 2>/dev/null
    fi
    rm -rf "$work"
}

# 32 or 64, from the PE header's machine field.
file_bits() {
    local machine
    machine=$(od -An -tx1 -j $(( $(od -An -tu4 -j 60 -N 4 "$1") + 4 )) -N 2 "$1" | tr -d ' ')
    [ "$machine" = 4c01 ] && echo 32 || echo 64
}

# About 10 s of play: walk, turn, the console to the chest, F, Escape, E, Escape, the menu and its
# Resume, each key held long enough for a slow frame. With ASSET_MATRIX_SHOTS set to a folder, a
# screenshot after each step shows what the play did.
shot() { [ -n "${ASSET_MATRIX_SHOTS:-}" ] && kh_screenshot "$ASSET_MATRIX_SHOTS/$1.png"; return 0; }
play() {
    kh_hold w 1.5; shot 1_walked
    kh_mouse_move 840 400
    sleep 0.5
    kh_hold d 0.8; shot 2_turned
    kh_key backslash; sleep 0.4; kh_type 'z -3'; kh_key Return; sleep 0.5
    kh_key backslash; sleep 0.4; kh_type 'x -0.8'; kh_key Return; sleep 0.8; shot 3_at_the_chest
    kh_hold f 0.6
    sleep 0.8; shot 4_chest_open
    kh_key Escape; sleep 0.8
    kh_hold e 0.4
    sleep 0.8; shot 5_inventory
    kh_key Escape; sleep 0.8
    kh_key Escape; sleep 1.5; shot 6_menu
    kh_mouse_move 562 500
    kh_click; sleep 0.6; shot 7_resumed   # Resume
    kh_key Escape; sleep 0.6     # the menu again, left open for Alt+F4
}

if [ $# -ge 3 ]; then
    run_one "$@"
    exit 0
fi

# ---- the matrix ---------------------------------------------------------------------------------

mkdir -p "$out"
out="$(cd "$out" && pwd)"
[ -n "$report" ] || report="$out/report.md"

if [ -z "$exe" ] && [ "$report_only" = 0 ]; then
    build=$(kb_dir win x86_64 release)
    echo "asset-matrix: building the x86_64 game in $build" >&2
    kb_build "$build" Kestrane >"$out/build.log" 2>&1 ||
        { echo "asset-matrix: the build failed, see $out/build.log" >&2; exit 1; }
    exe="$build/shell/Kestrane.exe"
fi
exe="$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")"

# Files in the order the full matrix runs them: first one file of each kind (every damage of it),
# then the other models, fonts, sounds and model textures, and the many interface textures (all
# read by the same loader) last, so that a matrix cut short has met every loader.
priority_order() {
    awk '{ p = 3 }
         /^(Models|Fonts|Shaders|Sounds)\// || /^Materials\/Textures\/chest/ { p = 2 }
         /^(Models\/chara_PH\.x|Models\/chest\.x|Fonts\/arial\.fnt|Fonts\/arial_0\.png)$/ { p = 1 }
         /^(Shaders\/font\.fx|Sounds\/chest_open\.wav|Materials\/Textures\/gr01\.png)$/ { p = 1 }
         /^settings\.ini$/ { p = 0 }
         { print p "\t" $0 }' |
        sort -s -k1,1n | cut -f2-
}

# The cases: every file of the tree with the damages that apply to it, one run each. The reduced
# set damages one file of each kind, with a damage its loader refuses, in two runs: the bitmap
# font that goes missing would hide its damaged page.
cases=()
declare -A reduced_run=()
while IFS= read -r rel; do
    kinds="missing zero half minus1 random"
    is_text_form "$rel" "$ROOT/assets/$rel" && kinds+=" doubled num-1 numhuge numnan"
    if [ "$reduced" = 1 ]; then
        k=$(file_kind "$rel")
        case "$k" in
        model) run=1 kinds=half ;;
        texture) run=1 kinds=random ;;
        "font page") run=1 kinds=zero ;;
        effect) run=1 kinds=half ;;
        "bitmap font") run=2 kinds=missing ;;
        sound) run=2 kinds=half ;;
        settings) run=2 kinds=num-1 ;;
        esac
        [[ ",${reduced_run[$run]:-}," == *",$k:"* ]] && continue
        reduced_run[$run]+="${reduced_run[$run]:+,}$k:$rel|$kinds"
        continue
    fi
    for k in $kinds; do
        [ -n "$only" ] && ! [[ "$rel $k" =~ $only ]] && continue
        cases+=("$rel|$k")
    done
done < <(cd "$ROOT/assets" && find . -type f | sed 's|^\./||' | sort | priority_order)
for run in "${!reduced_run[@]}"; do
    # Drop the "kind:" tags that kept one file per kind.
    cases+=("$(echo "${reduced_run[$run]}" | sed -E 's/(^|,)[^:,]+:/\1/g')")
done

# One result file per case, named after it.
result_file() { echo "$out/results/$(echo "$1" | tr '/|,' '_@+').txt"; }

if [ "$report_only" = 0 ]; then
    [ "$resume" = 1 ] || rm -rf "$out/results" "$out/failed"
    mkdir -p "$out/results"
    echo "asset-matrix: ${#cases[@]} games to start, $(printf '%s\n' "${cases[@]}" | tr ',' '\n' | wc -l) damaged files in all, $jobs at a time, with $exe" >&2
    for c in "${cases[@]}"; do
        [ "$resume" = 1 ] && [ -s "$(result_file "$c")" ] && continue
        printf '%s\0%s\0' "$c" "$(result_file "$c")"
    done | xargs -0 -n 2 -P "$jobs" sh -c '
        "$0" --out "$1" --one "$2" "$3" "$4" && sed "s/^/asset-matrix: /" "$4" >&2
    ' "$0" "$out" "$exe"
fi

# The report: one row per file, one column per damage. A result file holds one game's run, one
# line per file it damaged.
runs=$(find "$out/results" -name '*.txt' -size +0c 2>/dev/null | wc -l)
total=$(cat "$out/results"/*.txt 2>/dev/null | wc -l)
expected=$(printf '%s\n' "${cases[@]}" | tr ',' '\n' | wc -l)
{
    echo "# Damaged asset files: outcome per file and damage"
    echo
    echo "Game: \`$(basename "$exe")\` ($(file_bits "$exe")-bit) under $(wine --version 2>/dev/null || echo Wine)."
    echo "Damaged files with a result: $total of $expected, in $runs games started ($(cat "$out/results"/*.txt 2>/dev/null | awk -F'|' '$3 != "pass"' | wc -l) failed)."
    echo "Each cell: **pass** (start-up completed, a first frame, ~10 s of play, Alt+F4 gave exit code 0, no unhandled"
    echo "exception, nothing written outside the run folder) or **FAIL**, and \`d\` when the debug channel"
    echo "named the file. \`-\`: the damage does not apply (binary files have no lines or numbers) or was not run."
    echo "Numbers replaced: a model's first vertex count, a text font's page count (\`pages=\`), the settings' \`resolution_width\`."
    echo
    echo "| File | missing | zero | half | size-1 | random | line doubled | -1 | 99999999999 | nan |"
    echo "|---|---|---|---|---|---|---|---|---|---|"
    for rel in $(cd "$out/results" && cat ./*.txt 2>/dev/null | cut -d'|' -f1 | sort -u); do
        row="| $rel"
        for k in missing zero half minus1 random doubled num-1 numhuge numnan; do
            line=$(cat "$out/results"/*.txt | awk -F'|' -v r="$rel" -v k="$k" '$1 == r && $2 == k' | head -n 1)
            if [ -z "$line" ]; then
                row+=" | -"
            else
                cell=$(echo "$line" | cut -d'|' -f3)
                [ "$cell" = pass ] || cell="**FAIL**"
                [ "$(echo "$line" | cut -d'|' -f4)" = yes ] && cell+=" d"
                row+=" | $cell"
            fi
        done
        echo "$row |"
    done
    echo
    echo "## Notes per run (failures first, then what the debug channel said)"
    echo
    cat "$out/results"/*.txt | awk -F'|' '$3 != "pass"' | sed 's/^/- /'
    cat "$out/results"/*.txt | awk -F'|' '$3 == "pass" && $5 != ""' | sed 's/^/- /'
    echo
    echo "## Debug-channel line per kind of file"
    echo
    for k in model texture "font page" "bitmap font" effect sound settings; do
        n=0
        for f in "$out/results"/*.txt; do
            rel=$(cut -d'|' -f1 "$f")
            [ "$(file_kind "$rel")" = "$k" ] && [ "$(cut -d'|' -f4 "$f")" = yes ] && n=$((n + 1))
        done
        echo "- $k: $n run(s) with the line"
    done
} >"$report"

failed=$(cat "$out/results"/*.txt 2>/dev/null | awk -F'|' '$3 != "pass"' | wc -l)
if [ "$reduced" = 1 ]; then
    # Each reduced case is chosen so that its loader refuses the file: the line must be there.
    silent=$(cat "$out/results"/*.txt 2>/dev/null | awk -F'|' '$4 != "yes"' | wc -l)
    [ "$silent" = 0 ] || echo "asset-matrix: $silent damaged file(s) without the debug channel's line" >&2
    failed=$((failed + silent))
fi
echo "asset-matrix: $runs games started, $total damaged files judged, $failed of those failed; report in $report" >&2
[ "$failed" = 0 ] && [ "$total" = "$expected" ]
