#!/usr/bin/env python3
"""The frame-time table of tools/bench-frames.sh.

Reads the benchmark's output (lines "f UNIX_US MESSAGES_US": when each presented frame's Present
returned, and how much of the frame went to the window messages) and the script's marks (lines
"m STEP PASS START_US END_US"). A frame's time is the gap since the frame before it; a frame
belongs to the step during which it ended. Pass 1 is each step's first use, the later passes its
later uses.

Per step: the median frame over all its uses, the slowest frame of its first use and of its later
uses, first-use slowest / median (goal: at most 2) and first-use slowest / later-use slowest.
Over the session, from its first second on: the median, the 99th percentile and the worst frame
(goal: 99th percentile at most 1.5 x the median), of the whole frames and of their drawing part,
their time without taking and dispatching the window messages (where Wine reads the X server's
input events). It prints figures and judges nothing beyond saying which goals the figures meet.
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
    """(end time, whole frame in ms, drawing part in ms) of every frame after the first presented."""
    times = []
    with open(path, errors="replace") as text:
        for line in text:
            parts = line.split()
            if len(parts) == 3 and parts[0] == "f":
                times.append((int(parts[1]), int(parts[2])))
    frames = []
    for (before, _), (end, messages) in zip(times, times[1:]):
        whole = (end - before) / 1000.0
        frames.append((end, whole, max(0.0, whole - messages / 1000.0)))
    return frames


def read_marks(path):
    marks = []
    with open(path) as text:
        for line in text:
            parts = line.split()
            if len(parts) == 5 and parts[0] == "m":
                marks.append((parts[1], int(parts[2]), int(parts[3]), int(parts[4])))
    return marks


def step_table(frames, marks):
    """Per step, in the order of the first pass: (first-use frames, later-use frames), whole."""
    steps = OrderedDict()
    for name, run, start, end in marks:
        inside = [whole for end_time, whole, _ in frames if start <= end_time <= end]
        first, later = steps.setdefault(name, ([], []))
        (first if run == 1 else later).extend(inside)
    return steps


def step_figures(first, later):
    """median, first-use slowest, later-use slowest (None without later uses), first / median"""
    mid = median(first + later)
    first_max = max(first) if first else float("nan")
    later_max = max(later) if later else None
    return mid, first_max, later_max, (first_max / mid if mid > 0 else float("nan"))


def cells(figures):
    mid, first_max, later_max, ratio = figures
    later = f"{later_max:8.2f}" if later_max is not None else f"{'-':>8}"
    against_later = f"{first_max / later_max:8.2f}" if later_max else f"{'-':>8}"
    return f"{mid:7.2f} {first_max:8.2f} {later} {ratio:8.2f} {against_later}"


def session_line(what, session):
    mid, p99, worst = median(session), percentile(session, 0.99), max(session)
    return (f"session after its first second, {what}: {len(session)} frames, median {mid:.2f} ms, "
            f"99th percentile {p99:.2f} ms, worst {worst:.2f} ms; 99th percentile / median = {p99 / mid:.2f} "
            f"(goal: at most {SESSION_GOAL})")


def main(frames_path, marks_path):
    frames = read_frames(frames_path)
    marks = read_marks(marks_path)
    if not frames or not marks:
        print("bench: no frames or no steps to judge")
        return 1
    steps = step_table(frames, marks)
    over = []
    print(f"  {'step':<16} {'frames':>6} {'median':>7} {'first':>8} {'later':>8} {'f/median':>8} {'f/later':>8}")
    for name, (first, later) in steps.items():
        if not first + later:
            print(f"  {name:<16} {0:>6}  (no frames)")
            continue
        figures = step_figures(first, later)
        if not figures[3] <= FIRST_USE_GOAL:
            over.append(name)
        print(f"  {name:<16} {len(first + later):>6} {cells(figures)}")
    print("  (milliseconds per frame: the step's median, the slowest frame of its first use and of its later")
    print("   uses; f/median and f/later: the first use's slowest frame over the median and over the later uses)")

    session_start = frames[0][0] + 1_000_000
    session = [frame for frame in frames if frame[0] >= session_start]
    if not session:
        print("bench: the session lasted less than a second")
        return 1
    print(session_line("whole frames", [frame[1] for frame in session]))
    print(session_line("drawing part", [frame[2] for frame in session]))
    print(f"first use: {len(steps) - len(over)} of {len(steps)} steps at most {FIRST_USE_GOAL} x their median"
          + (f"; over it: {', '.join(over)}" if over else ""))
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: bench-frames-table.py GAME_STDOUT MARKS")
    sys.exit(main(sys.argv[1], sys.argv[2]))
