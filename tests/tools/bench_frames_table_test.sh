#!/usr/bin/env bash
# The frame benchmark's table on made-up sessions: frames of 4 ms through the steps "walk" and
# "chest" in two passes, with one slow frame planted in a chosen place. The table must put it in
# the right step and pass (a first-use stall shows as that step's first use over its median and
# over its later uses; the same frame in a later use does not), count only frames after the
# session's first second, and refuse a session with no frames.
# Usage: bench_frames_table_test.sh TOOLS_FOLDER
set -u
table="$1/bench-frames-table.py"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# Writes frames.txt and marks.txt: a second of lead-in (frames 0-249), then walk and chest 100
# frames each in two passes (pass 1: 250-349 and 350-449, pass 2: 450-549 and 550-649); frame SLOW
# takes 50 ms, 40 of them messages, the others 4 ms with 0.1 ms of messages.
session() {
    local slow=$1
    awk -v slow="$slow" -v dir="$scratch" 'BEGIN {
        t = 1000000000; frame = 0
        frames = dir "/frames.txt"; marks = dir "/marks.txt"
        printf "" > marks
        for (i = 0; i < 250; ++i) { t += 4000; print "f", t, 100 > frames; ++frame }
        for (pass = 1; pass <= 2; ++pass) {
            split("walk chest", names, " ")
            for (n = 1; n <= 2; ++n) {
                start = t + 1
                for (i = 0; i < 100; ++i) {
                    if (frame == slow) { t += 50000; print "f", t, 40000 > frames }
                    else { t += 4000; print "f", t, 100 > frames }
                    ++frame
                }
                print "m", names[n], pass, start, t > marks
            }
        }
    }'
}

row() { python3 "$table" "$scratch/frames.txt" "$scratch/marks.txt" | awk -v s="$1" '$1 == s { sub(/^ +/, ""); print }'; }
expect() {
    if [[ "$3" =~ $2 ]]; then echo "ok   $1"; else echo "FAIL $1: [$3] does not match /$2/"; failures=$((failures + 1)); fi
}

# step | frame made slow | what the step's row must read (frames median first later f/median f/later)
while IFS='|' read -r what slow step pattern; do
    session "$slow"
    expect "$what" "$pattern" "$(row "$step")"
done <<'ROWS'
a stall in the chest's first use|400|chest|^chest +200 +4\.00 +50\.00 +4\.00 +12\.50 +12\.50$
the same stall in its later use|600|chest|^chest +200 +4\.00 +4\.00 +50\.00 +1\.00 +0\.08$
the walk beside a chest stall stays even|400|walk|^walk +200 +4\.00 +4\.00 +4\.00 +1\.00 +1\.00$
ROWS

session 400
out=$(python3 "$table" "$scratch/frames.txt" "$scratch/marks.txt")
# The first frame only starts the clock; the first second's frames are left out.
expect "the session: the frames after its first second, one of them 50 ms" \
    "whole frames: 399 frames, median 4\.00 ms, 99th percentile 4\.00 ms, worst 50\.00 ms" "$out"
expect "the drawing part leaves the stall's 40 ms of messages out" \
    "drawing part: 399 frames, median 3\.90 ms.* worst 10\.00 ms" "$out"
expect "the goal names the step over it" "first use: 1 of 2 steps at most 2\.0 x their median; over it: chest" "$out"

: >"$scratch/frames.txt"
python3 "$table" "$scratch/frames.txt" "$scratch/marks.txt" >/dev/null
expect "no frames: refused" "^1$" "$?"

echo "$failures failed"
[ "$failures" -eq 0 ]
