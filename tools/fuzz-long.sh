#!/usr/bin/env bash
# Long fuzzing, outside CI: every libFuzzer target (or those named) for SECONDS each (default 600),
# with AddressSanitizer and UndefinedBehaviorSanitizer, from the kept seeds (tools/fuzz-seeds.sh).
# Afterwards the inputs that add coverage beyond the listed seeds are kept in the repository, in
# tests/fuzz-corpus/<target>/: the earlier kept corpus and this run's new inputs are minimised
# together with libFuzzer's -merge=1 into a fresh folder that starts with the seeds, so only what
# the seeds do not already reach stays, and only files of at most KESTRANE_FUZZ_MAX_LEN bytes
# (default 8192; the fuzzers also generate nothing longer). tools/test.sh's bounded runs read that
# folder as seeds too. Minimising needs every listed seed: where one is missing (the third-party
# fixtures in ../shared/fixtures, beside the clone) the kept entries would be judged against less
# than they were kept for, so none is dropped; this run's new inputs are only added, and the
# target's line says "not minimised".
# Prints per target: executions, final coverage (cov and ft of libFuzzer's last report), the kept
# corpus entries (how many this run added), and findings: crash, leak, timeout and out-of-memory
# inputs, kept under out/fuzz-long/<target>/findings/ (with the merely slow ones, counted apart). Exits non-zero when a target found
# something or could not run. One fuzzing process at a time, niced; a finding ends that libFuzzer
# run and the next one takes up the time that is left. Each target's figures are also appended to
# out/fuzz-long/runs.tsv, so a campaign over several runs can be added up.
# Usage: tools/fuzz-long.sh [SECONDS] [fuzz_target...]
set -u
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/tools/fuzz-seeds.sh"
source "$root/tools/builds.sh"
seconds=${1:-600}
shift $(($# > 0 ? 1 : 0))
out=$(kb_out)
long="$out/fuzz-long"
# The fuzz build of tools/test.sh's fuzz stage in its release form: optimised as libFuzzer's own
# guide suggests (several times the executions per second), with the assertions kept.
build_dir=$(kb_dir fuzz "$(kb_host_arch)" release)
max_len=${KESTRANE_FUZZ_MAX_LEN:-8192}
nice_run() { nice -n 19 "$@"; }

[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "usage: $0 [SECONDS] [fuzz_target...]" >&2; exit 2; }
mkdir -p "$long"

KB_NICE=19 kb_build "$build_dir" help >/dev/null || exit 1
if [ $# -gt 0 ]; then
    targets=("$@")
else
    mapfile -t targets < <(cmake --build "$build_dir" --target help | grep -oE 'fuzz_[A-Za-z0-9_]+' | sort -u)
fi
[ "${#targets[@]}" -gt 0 ] || { echo "no fuzz targets" >&2; exit 1; }
KB_NICE=19 kb_build "$build_dir" "${targets[@]}" >"$long/build.log" 2>&1 ||
    { tail -n 40 "$long/build.log"; exit 1; }

# The kept corpus of NAME, minimised anew: the listed seeds go into a fresh folder first, then
# libFuzzer merges the old kept entries and this run's inputs into it, copying only those that
# add features; the files it copied are the new kept corpus. With seeds MISSING (non-empty) the
# old kept entries go into the fresh folder beside the seeds instead, so that all of them stay and
# only this run's inputs that add to them are merged in. Prints the kept and added counts.
keep_corpus() {
    local name=$1 exe=$2 work=$3 missing=$4 kept fresh candidates before added=0 total=0 f
    kept=$(fuzz_kept_corpus "$name")
    fresh="$work/merged"
    candidates="$work/candidates"
    rm -rf "$fresh" "$candidates"
    mkdir -p "$fresh" "$candidates"
    local i=0 dir
    for dir in "${seed_dirs[@]}"; do
        [ "$dir" = "$kept" ] && continue
        i=$((i + 1))
        find "$dir" -type f -print0 | while IFS= read -r -d '' f; do
            cp "$f" "$fresh/seed$i-$(basename "$f")"
        done
    done
    if [ -n "$missing" ] && [ -d "$kept" ]; then
        find "$kept" -type f -exec cp -t "$fresh" {} +
    fi
    before=$(ls "$fresh" | sort)
    for dir in "$kept" "$work/corpus"; do
        [ -n "$missing" ] && [ "$dir" = "$kept" ] && continue
        [ -d "$dir" ] && find "$dir" -type f -size -$((max_len + 1))c -exec cp -t "$candidates" {} +
    done
    if ! (cd "$work" && nice_run "$exe" -merge=1 -rss_limit_mb=2048 -timeout=20 "$fresh" "$candidates" \
            >"$work/merge.log" 2>&1); then
        echo "merge failed (log: $work/merge.log)" >&2
        return 1
    fi
    if [ -n "$missing" ]; then
        mkdir -p "$kept"
        while IFS= read -r f; do
            [ -f "$kept/$f" ] || { mv "$fresh/$f" "$kept/"; added=$((added + 1)); }
        done < <(comm -13 <(echo "$before") <(ls "$fresh" | sort))
        total=$(find "$kept" -type f | wc -l)
        [ "$total" -gt 0 ] || rmdir "$kept"
        rm -rf "$fresh" "$candidates"
        echo "$total $added"
        return 0
    fi
    mkdir -p "$kept.new"
    while IFS= read -r f; do
        [ -f "$kept/$f" ] || added=$((added + 1))
        mv "$fresh/$f" "$kept.new/"
        total=$((total + 1))
    done < <(comm -13 <(echo "$before") <(ls "$fresh" | sort))
    rm -rf "$kept"
    if [ "$total" -gt 0 ]; then mv "$kept.new" "$kept"; else rmdir "$kept.new"; fi
    rm -rf "$fresh" "$candidates"
    echo "$total $added"
}

status=0
results=()
not_minimised=""
for name in "${targets[@]}"; do
    exe=$(find "$build_dir" -type f -name "$name" -perm -u+x -print -quit)
    if [ -z "$exe" ]; then
        results+=("$name|-|-|-|-|-|not built")
        status=1
        continue
    fi
    work="$long/$name"
    mkdir -p "$work/findings"
    rm -rf "$work/corpus" "$work/seed-files"
    mkdir -p "$work/corpus" "$work/seed-files"
    mapfile -t seed_dirs < <(fuzz_seed_args "$name" "$work/seed-files")
    seed_dirs+=("$work/seed-files")
    missing=$(fuzz_missing_seeds "$name" | paste -sd' ')
    if [ -n "$missing" ]; then
        echo "WARNING: $name: seeds missing ($missing): its kept corpus will not be minimised, only added to"
    fi
    echo "-- $name for $seconds s (log: $work/fuzz.log)"
    before_findings=$(ls "$work/findings" | grep -vc '^slow-unit-')
    before_slow=$(ls "$work/findings" | grep -c '^slow-unit-')
    # A finding ends a libFuzzer run; the next one goes on for the time that is left, from the
    # corpus grown so far (a bounded number of times, in case an input crashes at once).
    : >"$work/fuzz.log"
    execs=0 code=0 runs=0 started=$SECONDS last=""
    while [ $((seconds - (SECONDS - started))) -gt 0 ] && [ "$runs" -lt 20 ]; do
        runs=$((runs + 1))
        left=$((seconds - (SECONDS - started)))
        # The scratch corpus comes first: libFuzzer writes its new inputs there only.
        (cd "$work" && timeout $((left + 600)) nice -n 19 "$exe" -max_total_time="$left" \
            -max_len="$max_len" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
            -artifact_prefix="$work/findings/" "$work/corpus" "${seed_dirs[@]}" >"$work/run.log" 2>&1)
        code=$?
        cat "$work/run.log" >>"$work/fuzz.log"
        n=$(sed -nE 's/^stat::number_of_executed_units: ([0-9]+).*/\1/p' "$work/run.log" | tail -n 1)
        execs=$((execs + ${n:-0}))
        line=$(grep -aE '^#[0-9]+.* cov: [0-9]+ ft: [0-9]+' "$work/run.log" | tail -n 1)
        [ -n "$line" ] && last=$line
        [ "$code" -eq 0 ] && break
    done
    rm -f "$work/run.log"
    cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")
    ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
    # libFuzzer also keeps inputs that merely ran long (slow-unit-*); on a busy machine at the
    # lowest priority that is mostly the machine, so they are listed apart from the findings.
    findings=$(( $(ls "$work/findings" | grep -vc '^slow-unit-') - before_findings ))
    slow=$(( $(ls "$work/findings" | grep -c '^slow-unit-') - before_slow ))
    kept="merge failed"
    if counts=$(keep_corpus "$name" "$exe" "$work" "$missing"); then
        read -r total added <<<"$counts"
        kept="$total ($added new)"
        [ -z "$missing" ] || { kept="$total ($added new, not minimised)"; not_minimised+="${not_minimised:+ }$name"; }
    else
        status=1
    fi
    note="none"
    if [ "$findings" -gt 0 ]; then
        note="$findings: $(cd "$work/findings" && ls -t | grep -v '^slow-unit-' | head -n "$findings" | tr '\n' ' ')"
        status=1
    elif [ "$code" -ne 0 ]; then
        note="exit $code (log: $work/fuzz.log)"
        status=1
    fi
    [ "$slow" -gt 0 ] && note+=" ($slow slow input(s) kept)"
    results+=("$name|$seconds|${execs:-0}|${cov:-?}|${ft:-?}|$kept|$note")
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$(date -u +%FT%TZ)" "$name" "$seconds" "${execs:-0}" \
        "${cov:-}" "${ft:-}" "$kept" "$note" >>"$long/runs.tsv"
done

echo
printf '%-18s %8s %12s %6s %7s %-16s %s\n' target seconds executions cov ft "kept corpus" findings
for row in "${results[@]}"; do
    IFS='|' read -r name secs execs cov ft kept note <<<"$row"
    printf '%-18s %8s %12s %6s %7s %-16s %s\n' "$name" "$secs" "$execs" "$cov" "$ft" "$kept" "$note"
done
if [ -n "$not_minimised" ]; then
    echo "fuzz-long: NOT MINIMISED: $not_minimised: their listed seeds are not all here (the third-party"
    echo "fuzz-long: fixtures belong in $(cd "$root/.." && pwd)/shared/fixtures); every kept file stayed and this run's"
    echo "fuzz-long: new inputs were added. Minimise in a clone with the fixtures before committing a corpus."
fi
[ "$status" -eq 0 ] && echo "fuzz-long: no findings" || echo "fuzz-long: see the findings above (inputs in $long/<target>/findings/)"
exit "$status"
