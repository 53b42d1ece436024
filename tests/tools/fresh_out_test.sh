#!/usr/bin/env bash
# The README's building tools, as a new user runs them from a fresh clone: out/ does not exist yet.
# Each one must make its output folder before it writes a log there and reach its build's
# configure step (a `tools/soak.sh 2` once stopped at once, writing its configure log into a
# missing out/). The build itself is not what is tested: a stand-in cmake first in PATH records
# the call and refuses, which every tool reports as a failed build. Every row is one command in
# its shortest form; KESTRANE_OUT points into a folder that does not exist. The folders are
# tools/builds.sh's.
# Usage: fresh_out_test.sh REPOSITORY
set -u
root=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin"
cat >"$scratch/bin/cmake" <<'EOF'
#!/usr/bin/env bash
echo "$*" >>"$STUB_CALLS"
echo "stand-in cmake: not building"
exit 1
EOF
chmod +x "$scratch/bin/cmake"

failures=0
# tool arguments | what its configure's build folder is under the output folder
while IFS='|' read -r command folder; do
    out="$scratch/fresh-$RANDOM/out"
    calls="$scratch/calls"
    : >"$calls"
    # shellcheck disable=SC2086
    said=$(cd "$scratch" && PATH="$scratch/bin:$PATH" STUB_CALLS="$calls" KESTRANE_OUT="$out" \
        timeout 120 bash "$root/tools/"$command 2>&1)
    configure=$(grep -m 1 -e '-S ' "$calls")
    if [[ "$configure" == *"-B $out/$folder"* ]] && ! grep -q 'No such file or directory' <<<"$said"; then
        echo "ok   $command: configured $out/$folder"
    else
        echo "FAIL $command: configure call [${configure:-none}], expected -B $out/$folder; it said:"
        sed 's/^/     /' <<<"$said" | tail -n 8
        failures=$((failures + 1))
    fi
done <<ROWS
soak.sh 1|win-x86_64-debug
bench-startup.sh 1|win-x86_64-release
bench-frames.sh|win-x86_64-release
bench-all.sh x86_64|win-x86_64-release
package.sh x86_64|win-x86_64-release
fuzz-long.sh 10 fuzz_xfile|fuzz-$(uname -m)-release
asset-matrix.sh --reduced|win-x86_64-release
ROWS
echo "$failures failed"
[ "$failures" -eq 0 ]
