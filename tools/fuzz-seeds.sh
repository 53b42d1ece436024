# The seed inputs of one libFuzzer target, shared by tools/test.sh's bounded fuzz runs and
# tools/fuzz-long.sh's long ones. Sourced; needs $root (the repository).
#   fuzz_seed_args NAME SCRATCH   prints the seed folders to pass after the scratch corpus, one a
#                                 line: those listed in tests/**/NAME.seeds and the kept corpus
#                                 tests/fuzz-corpus/NAME; single files listed there are copied
#                                 into SCRATCH, since libFuzzer takes folders. A listed path that
#                                 is not here (the third-party fixtures in ../shared/fixtures,
#                                 beside the clone) gets a warning on stderr.
#   fuzz_missing_seeds NAME       prints the listed seed paths that are not here, one a line
# The seed folders are only read: libFuzzer writes new inputs into the first folder it is given,
# which is always the scratch one.

fuzz_kept_corpus() { echo "$root/tests/fuzz-corpus/$1"; }

# The paths listed in NAME's .seeds file, relative to the repository, comments and blanks dropped.
fuzz_listed_seeds() {
    local list path
    list=$(find "$root/tests" -name "$1.seeds" -print -quit)
    [ -n "$list" ] || return 0
    while IFS= read -r path || [ -n "$path" ]; do
        path="${path%%#*}"
        path="${path#"${path%%[![:space:]]*}"}"
        path="${path%"${path##*[![:space:]]}"}"
        [ -n "$path" ] && echo "$path"
    done <"$list"
}

fuzz_missing_seeds() {
    local path
    while IFS= read -r path; do
        [ -e "$root/$path" ] || echo "$path"
    done < <(fuzz_listed_seeds "$1")
}

fuzz_seed_args() {
    local name=$1 corpus=$2 path kept said=0
    while IFS= read -r path; do
        if [ -d "$root/$path" ]; then
            echo "$root/$path"
        elif [ -f "$root/$path" ]; then
            cp "$root/$path" "$corpus/"
        else
            echo "WARNING: $name: seed path $path is missing; running without it" >&2
            if [[ "$path" == ../shared/* ]] && [ "$said" = 0 ]; then
                echo "WARNING: $name: the third-party fixtures belong in $(cd "$root/.." && pwd)/shared/fixtures, beside the clone" >&2
                said=1
            fi
        fi
    done < <(fuzz_listed_seeds "$name")
    # What earlier long runs found that the listed seeds do not reach.
    kept=$(fuzz_kept_corpus "$name")
    if [ -d "$kept" ]; then echo "$kept"; fi
    return 0
}
