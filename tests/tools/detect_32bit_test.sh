#!/usr/bin/env bash
# The 32-bit detection against programs whose fate is known: one the kernel refuses to execute,
# one that runs, and the cases around them. Every case is one row: what is run, the switch, the
# expected exit code and the start of the one line it prints.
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
# program | KESTRANE_NO_I686 | expected exit | expected line (prefix)
while IFS='|' read -r program switch code line; do
    actual=$(KESTRANE_NO_I686="$switch" bash "$detect" $program)
    status=$?
    if [ "$status" = "$code" ] && [[ "$actual" == "$line"* ]] && [ "$(wc -l <<<"$actual")" = 1 ]; then
        echo "ok   $program (switch '$switch'): $actual"
    else
        echo "FAIL $program (switch '$switch'): expected $code [$line...], got $status [$actual]"
        failures=$((failures + 1))
    fi
done <<ROWS
$scratch/foreign --version||1|no 32-bit: $scratch/foreign did not run (exit 126, exec format error)
$scratch/runs --version||0|32-bit: $scratch/runs runs
$scratch/fails||1|no 32-bit: $scratch/fails did not run (exit 3)
$scratch/missing --version||1|no 32-bit: $scratch/missing is not installed
$scratch/runs --version|1|1|no 32-bit: switched off by KESTRANE_NO_I686=1
$scratch/runs --version|0|0|32-bit: $scratch/runs runs
ROWS
echo "$failures failed case(s)"
[ "$failures" -eq 0 ]
