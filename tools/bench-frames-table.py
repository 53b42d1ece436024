#!/usr/bin/env python3
"""The frame-time table of tools/bench-frames.sh.

Reads the benchmark's output (lines "f UNIX_US": when each presented frame's Present returned)
and the script's marks (lines "m STEP PASS START_US END_US"). A frame's time is the gap since
the frame before it; a frame belongs to the step during which it ended. Pass 1 is each step's
first use, the later passes its later uses.

Per step: the median frame over all its uses, the slowest frame of its first use and of its later
uses, and first-use slowest / median (goal: at most 2). Over the session, from its first second
on: the median, the 99th percentile and the worst frame (goal: 99th percentile at most 1.5 x the
median). It prints figures and judges nothing beyond saying which goals the figures meet.
"""
import sys
from collections import OrderedDict

FIRST_USE_GOAL = 2.0
SESSION_GOAL = 1.5


def percentile(values, share):
    """The value below which `share` of the sorted values lie (nearest rank)."""
    ordered = sorted(values)
    rank = max(0, min(len(ordered) - 1, int(round(share * len(ordered) + 0.5)) - 1))
    return ordered[rank]


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def read_frames(path):
    times = []
    with open(path, errors="replace") as text:
        for line in text:
            parts = line.split()
            if len(parts) == 2 and parts[0] == "f":
                times.append(int(parts[1]))
    # (end time, duration in ms) of every frame after the first presented one
    return [(times[i], (times[i] - times[i - 1]) / 1000.0) for i in range(1, len(times))]


def read_marks(path):
    marks = []
    with open(path) as text:
        for line in text:
            parts = line.split()
            if len(parts) == 5 and parts[0] == "m":
                marks.append((parts[1], int(parts[2]), int(parts[3]), int(parts[4])))
    return marks


def step_table(frames, marks):
    """Per step, in the order of the first pass: (first-use frames, later-use frames)."""
    steps = OrderedDict()
    for name, run, start, end in marks:
        inside = [ms for t, ms in frames if start <= t <= end]
        first, later = steps.setdefault(name, ([], []))
        (first if run == 1 else later).extend(inside)
    return steps


def main(frames_path, marks_path):
    frames = read_frames(frames_path)
    marks = read_marks(marks_path)
    if not frames or not marks:
        print("bench: no frames or no steps to judge")
        return 1
    steps = step_table(frames, marks)
    failed = []
    print(f"  {'step':<16} {'frames':>7} {'median':>8} {'first: max':>11} {'later: max':>11} {'first/median':>13}")
    for name, (first, later) in steps.items():
        every = first + later
        if not every:
            print(f"  {name:<16} {0:>7} (no frames)")
            continue
        mid = median(every)
        first_max = max(first) if first else float("nan")
        later_max = f"{max(later):11.2f}" if later else f"{'-':>11}"
        ratio = first_max / mid if mid > 0 else float("nan")
        if not ratio <= FIRST_USE_GOAL:
            failed.append(name)
        print(f"  {name:<16} {len(every):>7} {mid:8.2f} {first_max:11.2f} {later_max} {ratio:13.2f}")
    print("  (milliseconds per frame; first/median: the first use's slowest frame over the step's median)")

    session_start = frames[0][0] + 1_000_000
    session = [ms for t, ms in frames if t >= session_start]
    if not session:
        print("bench: the session lasted less than a second")
        return 1
    mid, p99, worst = median(session), percentile(session, 0.99), max(session)
    print(f"session after its first second: {len(session)} frames, median {mid:.2f} ms, "
          f"99th percentile {p99:.2f} ms, worst {worst:.2f} ms; 99th percentile / median = {p99 / mid:.2f} "
          f"(goal: at most {SESSION_GOAL})")
    print(f"first use: {len(steps) - len(failed)} of {len(steps)} steps at most {FIRST_USE_GOAL} x their median"
          + (f"; over it: {', '.join(failed)}" if failed else ""))
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: bench-frames-table.py GAME_STDOUT MARKS")
    sys.exit(main(sys.argv[1], sys.argv[2]))
