#!/usr/bin/env bash
# The scripted player when Wine fails the game's first start, as a busy machine makes it do:
#   no desktop: the prefixes' explorer.exe (Wine's stand-in for the Windows desktop) is away, so
#     the game cannot create its window and ends with 1.
# (Wine's start.exe failing outright, "ShellExecuteEx failed: Internal error", has no way to be
# brought about on purpose; kh_launch treats it the same way.) What is away is put back as soon
# as that first start has failed (kh_launch keeps its stderr as game.stderr.1). kh_launch must
# start the game again from a fresh wineserver and get the window; the game then plays its first
# frame and ends with 0 after Alt+F4.
# Usage: harness_start_again_test.sh path/to/Kestrane.exe
set -u
source "$(dirname "$0")/../../tools/harness/harness.sh"
work=$(mktemp -d)

kh_start_display 800 600 || exit 1
settings=$(kh_settings resolution_detect=0 resolution_width=800 resolution_height=600 fullscreen=0 log=0)

# Every explorer.exe of this display's prefixes (a 64-bit prefix has a 32-bit one as well).
desktop_programs() {
    local prefix folder
    for prefix in "${KH_PREFIXES[@]}"; do
        for folder in system32 syswow64; do
            [ -f "$prefix/drive_c/windows/$folder/explorer.exe" ] && echo "$prefix/drive_c/windows/$folder/explorer.exe"
        done
    done
}

# case | what is away for the first start | the first start's stderr
while IFS='|' read -r name away expected; do
    echo "-- $name"
    kh_layout "$work/$name" "$1" "$settings"
    mapfile -t files < <(eval "$away")
    kh_expect_eq "$name: something to take away" yes "$([ ${#files[@]} -gt 0 ] && echo yes || echo no)"
    for file in "${files[@]}"; do mv "$file" "$file.away"; done
    (until [ -e "$KH_RUN_DIR/game.stderr.1" ]; do sleep 0.05; done
     for file in "${files[@]}"; do mv "$file.away" "$file"; done) &
    restorer=$!
    launched=no
    kh_launch && launched=yes
    kill "$restorer" 2>/dev/null
    kh_expect_match "$name: the first start failed so" "$expected" "$(cat "$KH_RUN_DIR/game.stderr.1" 2>/dev/null)"
    kh_expect_eq "$name: the game started again has its window" yes "$launched"
    if [ "$launched" = yes ]; then
        kh_wait_first_frame || kh_expect_eq "$name: first frame" yes no
        kh_close
        kh_expect_eq "$name: exit code after Alt+F4" 0 "$KH_EXIT"
    fi
done <<'TABLE'
no desktop|desktop_programs|^Kestrane: the window could not be created \(error 0\)
TABLE
[ "$KH_FAILURES" -eq 0 ] && rm -rf "$work"
kh_finish
