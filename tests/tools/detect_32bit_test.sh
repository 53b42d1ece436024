#!/usr/bin/env bash
# The 32-bit detection against programs whose fate is known: one the kernel refuses to execute,
# one that runs, and the cases around them, then a real 32-bit program through the emulator where
# this host has it. Every case is one row: what is run, the environment, the expected exit code
# and the start of the one line it prints. Where the emulated case cannot run here, the rest still
# runs and the test counts as skipped (exit 77): it did not judge the emulator.
set -u
detect=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# An ELF header for a machine no kernel here executes: exec fails with "Exec format error", as a
# 32-bit program does on a kernel without 32-bit emulation.
printf '\177ELF\001\001\001\000\000\000\000\000\000\000\000\000\002\000\377\177' >"$scratch/foreign"
head -c 64 /dev/zero >>"$scratch/foreign"
chmod +x "$scratch/foreign"
printf '#!/bin/sh\necho "Wine 8.0"\n' >"$scratch/runs"
printf '#!/bin/sh\nexit 3\n' >"$scratch/fails"
chmod +x "$scratch/runs" "$scratch/fails"

failures=0
# check NAME EXPECTED-EXIT EXPECTED-LINE-START COMMAND...: one answer of the detection.
check() {
    local name=$1 code=$2 line=$3 actual status
    shift 3
    actual=$("$@")
    status=$?
    if [ "$status" = "$code" ] && [[ "$actual" == "$line"* ]] && [ "$(wc -l <<<"$actual")" = 1 ]; then
        echo "ok   $name: $actual"
    else
        echo "FAIL $name: expected $code [$line...], got $status [$actual]"
        failures=$((failures + 1))
    fi
}

refused="$scratch/foreign did not run (exit 126, exec format error)"
# program | environment | expected exit | expected line (prefix)
while IFS='|' read -r program environment code line; do
    # shellcheck disable=SC2086
    check "$program ($environment)" "$code" "$line" env $environment bash "$detect" $program
done <<ROWS
$scratch/foreign --version|KESTRANE_NO_EMULATION=1|1|no 32-bit: $refused; emulation switched off
$scratch/foreign --version|KESTRANE_QEMU_DIR=$scratch/no-qemu|1|no 32-bit: $refused, and no emulator:
$scratch/runs --version||0|32-bit: native ($scratch/runs runs)
$scratch/fails|KESTRANE_NO_EMULATION=1|1|no 32-bit: $scratch/fails did not run (exit 3)
$scratch/missing --version||1|no 32-bit: $scratch/missing is not installed
$scratch/runs --version|KESTRANE_NO_I686=1|1|no 32-bit: switched off by KESTRANE_NO_I686=1
$scratch/runs --version|KESTRANE_NO_I686=0|0|32-bit: native ($scratch/runs runs)
ROWS

# A real 32-bit program on a kernel that refuses it: with the emulator it runs, and the host is
# left as it was found (no binfmt entry of ours, no holder).
source "$(dirname "$detect")/emu32.sh"
wineserver32=/usr/lib/wine/wineserver32
skipped=""
if [ ! -f "$wineserver32" ]; then
    skipped="no $wineserver32"
elif KESTRANE_NO_EMULATION=1 bash "$detect" >/dev/null; then
    skipped="this kernel runs 32-bit programs itself"
elif ! ke_available; then
    skipped=$(ke_unavailable_reason)
else
    before=$(ls "$KE_BINFMT")
    check "$wineserver32 under the emulator" 2 "32-bit: emulated ($wineserver32 runs" \
        bash "$detect"
    check "the same, asked again" 2 "32-bit: emulated" bash "$detect"
    after=$(ls "$KE_BINFMT")
    if [ "$before" = "$after" ]; then
        echo "ok   binfmt entries as before: $(tr '\n' ' ' <<<"$after")"
    else
        echo "FAIL binfmt entries changed: [$before] became [$after]"
        failures=$((failures + 1))
    fi
fi
echo "$failures failed case(s)"
[ "$failures" -eq 0 ] || exit 1
[ -z "$skipped" ] || { echo "skipped: the emulated case: $skipped"; exit 77; }
