"""Whole-process timing of `veltrow-cli session-report` for scripts/bench.

usage: report_process.py VELTROW_CLI SESSION.csv LABEL [RUNS] [--goal] [--seconds S] [--mib M]
Runs the report RUNS times (7 by default) into a temporary folder and prints the median, the
fastest and the slowest run, the peak memory, the PDF's size and its pages; with --goal also
the "goal met"/"goal MISS" line for at most 1 s, or for at most S seconds and M MiB of peak
memory when those are given."""

import os
import statistics
import subprocess
import sys
import tempfile
import time


def option(args, name):
    if name not in args:
        return None
    at = args.index(name)
    value = float(args[at + 1])
    del args[at:at + 2]
    return value


def main():
    args = [a for a in sys.argv[1:] if a != "--goal"]
    goal_seconds = option(args, "--seconds")
    goal_mib = option(args, "--mib")
    with_goal = "--goal" in sys.argv[1:] or goal_seconds is not None
    cli, session, label = args[0], args[1], args[2]
    runs = int(args[3]) if len(args) > 3 else 7
    times, peaks = [], []
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "report.pdf")
        for _ in range(runs):
            start = time.perf_counter()
            process = subprocess.Popen([cli, "session-report", session, "-o", out],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            _, status, usage = os.wait4(process.pid, 0)
            times.append(time.perf_counter() - start)
            peaks.append(usage.ru_maxrss)
            if status != 0:
                sys.exit(f"session-report failed with status {status}")
        pdf = os.path.getsize(out)
        info = subprocess.run(["pdfinfo", out], capture_output=True, text=True).stdout
        pages = next((line.split()[-1] for line in info.splitlines()
                      if line.startswith("Pages:")), "?")
    median = statistics.median(times)
    print(f"figure    {label}: {os.path.getsize(session) / 1e6:.1f} MB CSV, {runs} runs, "
          f"median {median * 1e3:.0f} ms (fastest {min(times) * 1e3:.0f}, slowest "
          f"{max(times) * 1e3:.0f}), peak RSS {max(peaks) / 1024:.0f} MiB, PDF {pdf / 1e6:.2f} MB, "
          f"{pages} pages")
    if with_goal:
        seconds = goal_seconds if goal_seconds is not None else 1.0
        met = median <= seconds
        print(f"goal {'met ' if met else 'MISS'} session report of {label}, whole process: "
              f"{median * 1e3:.0f} ms (\u2264 {seconds * 1e3:.0f} ms)")
        if goal_mib is not None:
            peak = max(peaks) / 1024
            print(f"goal {'met ' if peak <= goal_mib else 'MISS'} session report of {label}, "
                  f"peak memory: {peak:.0f} MiB (\u2264 {goal_mib:.0f} MiB)")
    return 0


sys.exit(main())
