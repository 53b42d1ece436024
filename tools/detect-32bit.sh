#!/usr/bin/env bash
# Finds out whether this host executes 32-bit programs, by running one: some x86_64 kernels have
# 32-bit emulation switched off (common in virtual machines), and then no 32-bit Wine can start,
# whatever is installed. The kernel version says nothing about it, so nothing here guesses.
#   tools/detect-32bit.sh [PROGRAM [ARGUMENTS...]]
# With no program it runs Wine's 32-bit server with --version. Prints one line, "32-bit: ..." or
# "no 32-bit: why", and exits 0 or 1 alike. KESTRANE_NO_I686=1 forces the answer to "no 32-bit".
set -u
if [ -n "${KESTRANE_NO_I686:-}" ] && [ "${KESTRANE_NO_I686}" != 0 ]; then
    echo "no 32-bit: switched off by KESTRANE_NO_I686=$KESTRANE_NO_I686"
    exit 1
fi
if [ $# -eq 0 ]; then
    set -- /usr/lib/wine/wineserver32 --version
fi
program=$1
if [ ! -f "$program" ]; then
    echo "no 32-bit: $program is not installed"
    exit 1
fi
# Run in a child bash so that a file the kernel refuses is reported (126), never read as a script.
output=$(timeout 20 bash -c '"$@"' probe "$@" 2>&1 </dev/null)
status=$?
if [ "$status" -eq 0 ]; then
    echo "32-bit: $program runs"
    exit 0
fi
reason=$(printf '%s\n' "$output" | grep -o -i -E 'exec format error|cannot execute binary file|no such file or directory|permission denied' | tail -n 1)
echo "no 32-bit: $program did not run (exit $status${reason:+, ${reason,,}})"
exit 1
