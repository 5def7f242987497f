"""Whole-process comparisons for scripts/bench: `veltrow-cli summarize` against the Python peer
on the same session file, run alternately; and the peak memory of the summarize process.

usage: compare_processes.py VELTROW_CLI SESSION.csv [RUNS]
Prints figures and "goal met"/"goal MISS" lines like the benchmark programs; exits 1 when
the two programs disagree about the summary."""

import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def run(command):
    """Wall seconds, peak resident kilobytes and standard output of one run."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    output = process.stdout.read()
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{command[0]} failed with status {status}")
    return seconds, usage.ru_maxrss, output


def goal(met, text, value, limit):
    print(f"goal {'met ' if met else 'MISS'} {text}: {value} ({limit})")
    return met


def main():
    cli, session = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    ours = [sys.argv[1], "summarize", session]
    peer = ["/usr/bin/python3", os.path.join(HERE, "session_summary.py"), session]
    times = {"cli": [], "python": []}
    peaks = []
    outputs = {}
    for _ in range(runs):
        seconds, peak, out = run(ours)
        times["cli"].append(seconds)
        peaks.append(peak)
        outputs["cli"] = out
        seconds, _, out = run(peer)
        times["python"].append(seconds)
        outputs["python"] = out
    same = outputs["cli"] == outputs["python"]
    cli_time = statistics.median(times["cli"])
    python_time = statistics.median(times["python"])
    size = os.path.getsize(session)
    peak = max(peaks) * 1024
    print(f"figure    session file: {size / 1e6:.1f} MB, {runs} runs each, medians")
    print(f"figure    veltrow-cli summarize: {cli_time * 1e3:.1f} ms, peak RSS {peak / 2**20:.1f} MiB")
    print(f"figure    python3 csv + datetime.fromisoformat: {python_time * 1e3:.1f} ms")
    print(f"figure    summaries identical: {'yes' if same else 'NO'}")
    ratio = python_time / cli_time
    ok = goal(ratio >= 15, "veltrow-cli summarize against the Python peer, whole process",
              f"{ratio:.1f}\u00D7 faster", "\u2265 15\u00D7")
    ok &= goal(peak <= size + 20 * 2**20, "peak RSS of veltrow-cli summarize, above the file size",
               f"{(peak - size) / 2**20:+.1f} MiB", "\u2264 20 MiB")
    print(f"goals: {'all met' if ok else 'some missed'}")
    return 0 if same else 1


sys.exit(main())
