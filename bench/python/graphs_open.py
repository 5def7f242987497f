#!/usr/bin/env python3
"""Opening a session as the graphs page does, whole process, against the whole-session read.

    graphs_open.py VELTROW_BENCH_GRAPHS_OPEN SESSION.csv [--runs N]

Runs `veltrow-bench-graphs-open SESSION` (the outline, the first window's frames, then a
30-minute window moved to 20 places) and `... SESSION whole` (the whole session kept, as the
page read it before) alternately, N rounds each, on the cores this process may use (run it
under taskset). Prints the median and spread of each one's wall time and peak resident memory
(wait4, which counts the pages of this Python process forked before exec), the window moves
as the program times them, and the goals: opening within 2 s and 300 MiB.
"""

import os
import re
import statistics
import subprocess
import sys
import time


def run(command):
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    output = process.stdout.read().decode()
    errors = process.stderr.read().decode(errors="replace")
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{' '.join(command)} failed with status {status}: {errors}")
    return seconds, usage.ru_maxrss * 1024, output


def spread(values, scale, digits, unit):
    low, mid, high = min(values) * scale, statistics.median(values) * scale, max(values) * scale
    return f"{mid:.{digits}f}{unit} ({low:.{digits}f}\u2013{high:.{digits}f})"


def main():
    arguments = sys.argv[1:]
    runs = 5
    if "--runs" in arguments:
        at = arguments.index("--runs")
        runs = int(arguments[at + 1])
        del arguments[at:at + 2]
    if len(arguments) != 2:
        sys.exit(__doc__)
    program, session = arguments
    cores = len(os.sched_getaffinity(0))
    print(f"figure    load average before: {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores; "
          f"{cores} usable; {os.path.getsize(session) / 2**20:.0f} MiB session")
    outline, whole, moves, slowest = [], [], [], []
    for _ in range(runs):
        seconds, peak, output = run([program, session])
        outline.append((seconds, peak))
        found = re.search(r"moved: median ([\d.]+) ms, slowest ([\d.]+) ms", output)
        moves.append(float(found.group(1)))
        slowest.append(float(found.group(2)))
        seconds, peak, _ = run([program, session, "whole"])
        whole.append((seconds, peak))
    mib = 1 / 2**20
    for name, figures in (("outline (the page now)", outline), ("whole session (before)", whole)):
        print(f"figure    {name}: {spread([s for s, _ in figures], 1, 3, ' s')}, "
              f"peak RSS {spread([p for _, p in figures], mib, 1, ' MiB')}")
    print(f"figure    30-minute window moved, median of 20 moves per round: "
          f"{spread(moves, 1, 1, ' ms')}, slowest move {spread(slowest, 1, 1, ' ms')}")
    time_ok = max(s for s, _ in outline) <= 2.0
    memory_ok = max(p for _, p in outline) <= 300 * 2**20
    print(f"goal      opening as the graphs page does within 2 s: "
          f"{spread([s for s, _ in outline], 1, 3, ' s')} -> {'met' if time_ok else 'MISSED'}")
    print(f"goal      ... within 300 MiB: {spread([p for _, p in outline], mib, 1, ' MiB')}"
          f" -> {'met' if memory_ok else 'MISSED'}")
    return 0 if time_ok and memory_ok else 1


if __name__ == "__main__":
    sys.exit(main())
