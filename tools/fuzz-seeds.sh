# The seed inputs of one libFuzzer target, shared by tools/test.sh's bounded fuzz runs and
# tools/fuzz-long.sh's long ones. Sourced; needs $root (the repository).
#   fuzz_seed_args NAME SCRATCH   prints the seed folders to pass after the scratch corpus, one a
#                                 line: those listed in tests/**/NAME.seeds and the kept corpus
#                                 tests/fuzz-corpus/NAME; single files listed there are copied
#                                 into SCRATCH, since libFuzzer takes folders
# The seed folders are only read: libFuzzer writes new inputs into the first folder it is given,
# which is always the scratch one.

fuzz_kept_corpus() { echo "$root/tests/fuzz-corpus/$1"; }

fuzz_seed_args() {
    local name=$1 corpus=$2 list path kept
    list=$(find "$root/tests" -name "$name.seeds" -print -quit)
    if [ -n "$list" ]; then
        while IFS= read -r path || [ -n "$path" ]; do
            path="${path%%#*}"
            path="${path#"${path%%[![:space:]]*}"}"
            path="${path%"${path##*[![:space:]]}"}"
            [ -n "$path" ] || continue
            if [ -d "$root/$path" ]; then
                echo "$root/$path"
            elif [ -f "$root/$path" ]; then
                cp "$root/$path" "$corpus/"
            else
                echo "  (seed path $path is missing; skipped)" >&2
            fi
        done <"$list"
    fi
    # What earlier long runs found that the listed seeds do not reach.
    kept=$(fuzz_kept_corpus "$name")
    if [ -d "$kept" ]; then echo "$kept"; fi
    return 0
}
