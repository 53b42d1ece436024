#!/usr/bin/env bash
# The layer checker on the game's own tree (everything points down, and the README's Layers table
# lists layers.txt) and on small trees that each hold one kind of knot it must catch: an include
# from a lower layer up, two modules that need each other, a lower library linking a higher one, a
# folder outside the layer list, a README table that lists other layers or numbers them wrongly.
# Usage: layers_test.sh tools/include-layers.py GAME_ROOT
set -u
checker=$1
game=$2
failures=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

expect() {
    local name=$1 want_status=$2 want_text=$3 out status
    shift 3
    out=$(python3 "$checker" --quiet "$@" 2>&1)
    status=$?
    if [ "$status" -ne "$want_status" ] || ! grep -qF -- "$want_text" <<<"$out"; then
        echo "FAIL $name: exit $status (want $want_status), output lacks [$want_text]:"
        sed 's/^/     /' <<<"$out"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

# A tree with d3dx/ (bottom) and world/ (higher), each a folder with a CMakeLists.txt, in that
# order in its layers.txt, and a README whose Layers table lists them.
fixture() {
    local root="$scratch/$1"
    mkdir -p "$root/d3dx" "$root/world"
    printf '# bottom first\nd3dx      the bottom\nworld     above it\n' >"$root/layers.txt"
    printf '# Game\n\n## Layers\n\n| layer | folder |\n| --- | --- |\n| 1 | `d3dx/` | x |\n| 2 | `world/` | y |\n\n## Next\n\n| 3 | `shell/` | z |\n' >"$root/README.md"
    echo 'add_library(kestrane_d3dx STATIC a.cpp)' >"$root/d3dx/CMakeLists.txt"
    echo 'add_library(kestrane_world STATIC b.cpp)
target_link_libraries(kestrane_world PUBLIC kestrane_d3dx)' >"$root/world/CMakeLists.txt"
    printf '#pragma once\n' >"$root/d3dx/a.h"
    printf '#include "d3dx/a.h"\n' >"$root/d3dx/a.cpp"
    printf '#pragma once\n#include "d3dx/a.h"\n' >"$root/world/b.h"
    printf '#include "world/b.h"\n' >"$root/world/b.cpp"
    printf '#pragma once\n' >"$root/world/c.h"
    printf '#include "world/c.h"\n' >"$root/world/c.cpp"
    echo "$root"
}

expect "the game's tree points down" 0 "summary: 0 upward layer edges, 0 module pairs, 0 layer cycles, 0 library pairs, 0 upward links" --root "$game"
expect "the README's table lists the game's layers" 0 "README Layers table: the layers of layers.txt, in order" \
    --root "$game" --readme "$game/README.md"

clean=$(fixture clean)
expect "a clean fixture passes" 0 "summary: 0 upward layer edges, 0 module pairs" --root "$clean"

up=$(fixture up)
printf '#include "d3dx/a.h"\n#include "world/c.h"\n' >"$up/d3dx/a.cpp"
expect "an include from d3dx up to world" 1 "d3dx/a.cpp includes world/c.h" --root "$up"

pair=$(fixture pair)
printf '#include "world/b.h"\n#include "world/c.h"\n' >"$pair/world/b.cpp"
printf '#include "world/c.h"\n#include "world/b.h"\n' >"$pair/world/c.cpp"
expect "two modules that need each other" 1 "world/b <-> world/c" --root "$pair"

link=$(fixture link)
echo 'add_library(kestrane_d3dx STATIC a.cpp)
target_link_libraries(kestrane_d3dx PRIVATE kestrane_world)' >"$link/d3dx/CMakeLists.txt"
expect "a lower library linking a higher one" 1 "kestrane_d3dx (d3dx) links kestrane_world (world)" --root "$link"

stray=$(fixture stray)
mkdir -p "$stray/gameplay" && echo '' >"$stray/gameplay/CMakeLists.txt"
expect "a folder outside the layer order" 1 "folders missing from the layer order: gameplay" --root "$stray"

readme=$(fixture readme)
expect "a README table that lists the fixture's layers" 0 "README Layers table: the layers of layers.txt, in order" \
    --root "$readme" --readme "$readme/README.md"
sed -i 's/| 2 | `world\/`/| 2 | `items\/`/' "$readme/README.md"
expect "a README table with another folder" 1 "table folders d3dx items differ from layers.txt d3dx world" \
    --root "$readme" --readme "$readme/README.md"
sed -i 's/| 2 | `items\/`/| 3 | `world\/`/' "$readme/README.md"
expect "a README table numbered wrongly" 1 "table numbers are not 1 to 2 in order" \
    --root "$readme" --readme "$readme/README.md"

echo "$failures failed check(s)"
[ "$failures" -eq 0 ]
