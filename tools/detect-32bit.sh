#!/usr/bin/env bash
# Finds out how this host executes 32-bit programs, by running one: some x86_64 kernels have
# 32-bit emulation switched off (common in virtual machines), and then no 32-bit Wine starts
# unless QEMU's user-mode emulator takes the program over (tools/emu32.sh). The kernel version
# says nothing about it, so nothing here guesses.
#   tools/detect-32bit.sh [PROGRAM [ARGUMENTS...]]
# With no program it runs Wine's 32-bit server with --version. Prints one line and exits:
#   0  "32-bit: native (...)"     the kernel runs it
#   2  "32-bit: emulated (...)"   it runs only through the i386 emulator, about 40 times slower
#   1  "no 32-bit: why"           it does not run
# KESTRANE_NO_I686=1 forces "no 32-bit"; KESTRANE_NO_EMULATION=1 leaves the emulator out.
# The emulator's binfmt entry is registered only for the probe and removed again.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/emu32.sh"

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

# Runs the probe in a child bash, so that a file the kernel refuses is reported (126), never read
# as a script. Sets `status` and `reason`.
probe() {
    local output
    output=$(timeout 60 bash -c '"$@"' probe "$@" 2>&1 </dev/null)
    status=$?
    reason=$(printf '%s\n' "$output" | grep -o -i -E 'exec format error|cannot execute binary file|no such file or directory|permission denied' | tail -n 1)
}

emulation_off() { [ -n "${KESTRANE_NO_EMULATION:-}" ] && [ "${KESTRANE_NO_EMULATION}" != 0 ]; }

probe "$@"
if [ "$status" -eq 0 ]; then
    # A program that runs may owe it to an i386 binfmt entry (ours, held by a run in progress, or
    # the host's own qemu-user-binfmt): then it runs emulated, whatever the kernel could do.
    if ke_is_i386 "$program" && entry=$(ke_i386_entry); then
        echo "32-bit: emulated ($program runs through the binfmt entry $entry)"
        exit 2
    fi
    echo "32-bit: native ($program runs)"
    exit 0
fi
why="$program did not run (exit $status${reason:+, ${reason,,}})"
if emulation_off; then
    echo "no 32-bit: $why; emulation switched off by KESTRANE_NO_EMULATION=$KESTRANE_NO_EMULATION"
    exit 1
fi
unavailable=$(ke_unavailable_reason)
if [ -n "$unavailable" ]; then
    echo "no 32-bit: $why, and no emulator: $unavailable"
    exit 1
fi
ke_enter || { echo "no 32-bit: $why, and the emulator could not be registered"; exit 1; }
probe "$@"
ke_leave
if [ "$status" -eq 0 ]; then
    echo "32-bit: emulated ($program runs only under $("$(ke_qemu)" --version | head -n 1 | cut -d' ' -f1-3), about 40 times slower)"
    exit 2
fi
echo "no 32-bit: $why, and under the emulator too (exit $status)"
exit 1
