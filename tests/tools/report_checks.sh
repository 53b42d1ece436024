# Checks for the tests of the modders' command-line tools (fntinfo, wavinfo), which print JSON
# reports. Source it from such a test; it makes a scratch folder in `work` (removed at exit) and
# provides:
#   check WHAT EXPECTED ACTUAL   prints "ok: WHAT", or "FAILED: WHAT" with both values and counts it
#   field KEY                    from standard input, the value of the first "KEY": value line
#   checks_passed                true when no check failed (the test's last command)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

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

checks_passed() { [ "$failures" -eq 0 ]; }
