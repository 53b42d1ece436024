# Checks for the tests of the modders' command-line tools (fntinfo, wavinfo), which print JSON
# reports. Source it from such a test; it makes a scratch folder in `work` (removed at exit) and
# provides:
#   check WHAT EXPECTED ACTUAL   prints "ok: WHAT", or "FAILED: WHAT" with both values and counts it
#   field KEY                    from standard input, the value of the first "KEY": value line
#   skip WHY                     a part not checked here: prints "skipped: WHY" and counts it
#   checks_passed                the test's last command: fails when a check failed, else exits
#                                77 (ctest's skip, SKIP_RETURN_CODE) when a part was skipped
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
skips=0

check() {
    if [ "$2" = "$3" ]; then
        echo "ok: $1"
    else
        echo "FAILED: $1"
        echo "  expected: $2"
        echo "  actual:   $3"
        failures=$((failures + 1))
    fi
}

field() { sed -nE "s/^ *\"$1\": (.*[^,]),?\$/\1/p" | head -n 1; }

skip() {
    echo "skipped: $1"
    skips=$((skips + 1))
}

checks_passed() {
    [ "$failures" -eq 0 ] || return 1
    [ "$skips" -eq 0 ] || exit 77
}
