#!/usr/bin/env bash
# The 32- and 64-bit builds load the same models the same way. Every .x file in the given folders
# goes through both builds' xinfo with a pose part-way into its first animation, and the two
# outputs must agree: the frame tree, vertex and face counts, attribute tables, materials,
# animation sets, every frame's combined matrix and every skinned vertex in that pose. Numbers may
# differ only as x87 and SSE arithmetic may (a relative 1e-5); everything else must be equal.
# Usage: cross_build_test.sh XINFO32.exe XINFO64.exe FOLDER...
# A file both refuse with the same reason agrees too. Exits 77 (skipped) when the 64-bit xinfo.exe
# has not been built, or when a folder is not here (the third-party fixtures beside the clone) and
# every file of the others agreed.
set -u
[ -f "$2" ] || { echo "skipped: no 64-bit build at $2"; exit 77; }
# Each run starts in the model's folder, so every path is made absolute first.
xinfo32=$(realpath "$1")
xinfo64=$(realpath "$2")
shift 2
wine_run="$(cd "$(dirname "$0")/../../tools" && pwd)/wine-run.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
pose=0.7

# Both outputs, as two JSON documents; a file that only one build loads is a difference too.
describe() {
    local exe=$1 folder=$2 file=$3 out=$4
    (cd "$folder" && "$wine_run" "$exe" --pose "$pose" "$file" >"$out" 2>"$out.err")
    echo $? >"$out.status"
}

failures=0
files=0
missing=()
for folder in "$@"; do
    [ -d "$folder" ] || { missing+=("$folder"); continue; }
    while IFS= read -r file; do
        files=$((files + 1))
        describe "$xinfo32" "$folder" "$file" "$scratch/32.json"
        describe "$xinfo64" "$folder" "$file" "$scratch/64.json"
        if ! python3 - "$scratch/32.json" "$scratch/64.json" "$folder/$file" <<'PY'; then
import json, math, sys

a_path, b_path, name = sys.argv[1:4]
status = [open(p + ".status").read().strip() for p in (a_path, b_path)]
errors = [open(p + ".err", errors="replace").read().strip() for p in (a_path, b_path)]
if status[0] == status[1] != "0" and errors[0] == errors[1]:
    print(f"ok   {name}: both refuse it alike: {errors[0][:120]}")
    sys.exit(0)
if status != ["0", "0"]:
    print(f"FAIL {name}: exit codes 32-bit {status[0]}, 64-bit {status[1]}")
    for p in (a_path, b_path):
        print("   ", open(p + ".err", errors="replace").read().strip()[:300])
    sys.exit(1)
a, b = (json.load(open(p)) for p in (a_path, b_path))
worst = [0.0, ""]
problems = []

def close(x, y):
    return abs(x - y) <= 1e-5 * max(1.0, abs(x), abs(y))

def walk(x, y, where):
    if len(problems) > 5:
        return
    if isinstance(x, bool) or isinstance(y, bool) or not (isinstance(x, (int, float)) and isinstance(y, (int, float))):
        if type(x) is not type(y):
            problems.append(f"{where}: {x!r} against {y!r}")
        elif isinstance(x, dict):
            if list(x) != list(y):
                problems.append(f"{where}: keys {list(x)} against {list(y)}")
            else:
                for k in x:
                    walk(x[k], y[k], f"{where}.{k}")
        elif isinstance(x, list):
            if len(x) != len(y):
                problems.append(f"{where}: {len(x)} items against {len(y)}")
            else:
                for i, (p, q) in enumerate(zip(x, y)):
                    walk(p, q, f"{where}[{i}]")
        elif x != y:
            problems.append(f"{where}: {x!r} against {y!r}")
        return
    if isinstance(x, int) and isinstance(y, int) and where.split(".")[-1] not in ("period", "power", "seconds"):
        if x != y and not close(x, y):
            problems.append(f"{where}: {x} against {y}")
        return
    if not close(x, y):
        problems.append(f"{where}: {x} against {y}")
    elif x != y and abs(x - y) > worst[0]:
        worst[:] = [abs(x - y), where]

walk(a, b, "$")
skinned = sum(len(m["positions"]) // 3 for m in a.get("pose", {}).get("skinnedMeshes", []))
if problems:
    print(f"FAIL {name}:")
    for p in problems[:6]:
        print("   ", p)
    sys.exit(1)
print(f"ok   {name}: {a['frameCount']} frames, {a['meshContainerCount']} meshes, "
      f"{skinned} skinned vertices; largest difference {worst[0]:.3g}" + (f" at {worst[1]}" if worst[1] else ""))
PY
            failures=$((failures + 1))
        fi
    done < <(cd "$folder" && find . -name '*.x' -printf '%P\n' | sort)
done
echo "$files file(s), $failures different"
[ "$files" -gt 0 ] && [ "$failures" -eq 0 ] || exit 1
[ "${#missing[@]}" -eq 0 ] || { printf 'skipped: folder %s (not here)\n' "${missing[@]}"; exit 77; }
