"""Whole-process comparisons for scripts/bench: `veltrow-cli summarize` against its peers on the
same session files, every program once per round, rounds repeated; and the peak memory of the
summarize process.

usage: compare_processes.py VELTROW_CLI PEERS_FOLDER SESSION.csv... [--runs N]
       compare_processes.py VELTROW_CLI --floor LIMIT SESSION.csv... [--runs N]
       compare_processes.py VELTROW_CLI --memory LIMIT_MIB SESSION.csv... [--runs N]

With --floor, summarize against `cat FILE > /dev/null` alone, on the processors this process may
use (run it under `taskset`), with the goal of at most LIMIT times cat's time. With --memory,
the peak resident memory of summarize alone, with the goal of at most LIMIT_MIB MiB whatever the
file's size.

The peers: `cat FILE > /dev/null` (the floor: reading the bytes and nothing else), Python's csv
module (bench/python/session_summary.py), DuckDB's CSV reader and one SQL query
(bench/node/duckdb_summary.mjs) and polars (bench/node/polars_summary.mjs), the last two from
the npm packages installed in PEERS_FOLDER. Each peer's summary is checked against summarize's
own; a disagreement fails the run. Every figure is the median over the rounds with the spread
(lowest to highest) beside it; a ratio is taken within each round, against the peer run in the
same round, and its median and spread are given."""

import json
import math
import os
import statistics
import subprocess
import sys
import time

TIMES = "\u00D7"
HERE = os.path.dirname(os.path.abspath(__file__))
NODE = os.path.join(os.path.dirname(HERE), "node")


def run(command, env=None):
    """Wall seconds, peak resident kilobytes and standard output of one run."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    output = process.stdout.read()
    errors = process.stderr.read()
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{' '.join(command)} failed with status {status}: {errors.decode(errors='replace')}")
    return seconds, usage.ru_maxrss, output


def same_summary(ours, theirs):
    """Whether two summaries in summarize's JSON agree: counts and dates exactly, means to the
    last few bits (SQL engines add in their own order)."""
    if {k: ours[k] for k in ("frames", "events", "disconnects", "first", "last")} != {
            k: theirs.get(k) for k in ("frames", "events", "disconnects", "first", "last")}:
        return False
    if set(ours["series"]) != set(theirs["series"]):
        return False
    for name, s in ours["series"].items():
        t = theirs["series"][name]
        if (s["points"], s["min"], s["max"]) != (t["points"], t["min"], t["max"]):
            return False
        if not math.isclose(s["mean"], t["mean"], rel_tol=1e-12):
            return False
    return True


def spread(values, scale=1.0, digits=1, unit=""):
    values = [v * scale for v in values]
    return (f"{statistics.median(values):.{digits}f}{unit} "
            f"(spread {min(values):.{digits}f}\u2013{max(values):.{digits}f})")


def goal(met, text, value, limit):
    print(f"goal {'met ' if met else 'MISS'} {text}: {value} ({limit})")
    return met


def compare(cli, peers, session, runs):
    env = dict(os.environ, VELTROW_PEERS=os.path.join(peers, "node_modules"))
    programs = {
        "veltrow-cli summarize": [cli, "summarize", "--json", session],
        "cat": ["/bin/sh", "-c", 'exec cat "$1" > /dev/null', "cat", session],
        "DuckDB": ["node", os.path.join(NODE, "duckdb_summary.mjs"), session],
        "polars": ["node", os.path.join(NODE, "polars_summary.mjs"), session],
        "Python csv": ["/usr/bin/python3", "-B", os.path.join(HERE, "session_summary.py"), session],
    }
    times = {name: [] for name in programs}
    peaks = []
    outputs = {}
    for _ in range(runs):
        for name, command in programs.items():
            seconds, peak, out = run(command, env)
            times[name].append(seconds)
            outputs[name] = out
            if name == "veltrow-cli summarize":
                peaks.append(peak)
    ours = json.loads(outputs["veltrow-cli summarize"])
    text = run([cli, "summarize", session])[2]
    agree = {
        "DuckDB": same_summary(ours, json.loads(outputs["DuckDB"])),
        "polars": same_summary(ours, json.loads(outputs["polars"])),
        "Python csv": outputs["Python csv"] == text,
    }
    size = os.path.getsize(session)
    print(f"figure    {os.path.basename(session)}: {size / 1e6:.1f} MB, "
          f"{ours['frames']} frames, {runs} rounds")
    for name, values in times.items():
        print(f"figure    {name}: {spread(values, 1e3, 1, ' ms')}")
    for name, same in agree.items():
        print(f"figure    {name} gives the same summary: {'yes' if same else 'NO'}")
    ours_times = times["veltrow-cli summarize"]

    def ratios(peer):
        return [p / o for p, o in zip(times[peer], ours_times)]

    for peer in ("polars", "Python csv"):
        print(f"figure    summarize against {peer}: {spread(ratios(peer), unit=TIMES)} faster")
    duck = ratios("DuckDB")
    ok = goal(statistics.median(duck) >= 3, "summarize against the DuckDB query, whole process",
              spread(duck, unit=TIMES) + " faster", "\u2265 3\u00D7")
    floor = [o / c for o, c in zip(ours_times, times["cat"])]
    cores = len(os.sched_getaffinity(0))
    ok &= goal(statistics.median(floor) <= 1.5,
               f"summarize against cat FILE > /dev/null, {cores} cores",
               spread(floor, unit=TIMES) + " the time", "\u2264 1.5\u00D7")
    peak = max(peaks) * 1024
    ok &= goal(peak <= 32 * 2**20, "peak RSS of veltrow-cli summarize",
               f"{peak / 2**20:.1f} MiB (file {size / 2**20:.1f} MiB)", "\u2264 32 MiB")
    return ok, all(agree.values())


def floor_only(cli, session, runs, limit):
    """summarize against cat alone, each once per round, on the processors this process has."""
    programs = {
        "veltrow-cli summarize": [cli, "summarize", "--json", session],
        "cat": ["/bin/sh", "-c", 'exec cat "$1" > /dev/null', "cat", session],
    }
    times = {name: [] for name in programs}
    for _ in range(runs):
        for name, command in programs.items():
            times[name].append(run(command)[0])
    cores = len(os.sched_getaffinity(0))
    size = os.path.getsize(session)
    print(f"figure    {os.path.basename(session)}: {size / 1e6:.1f} MB, {cores} cores "
          f"({sorted(os.sched_getaffinity(0))}), {runs} rounds")
    for name, values in times.items():
        print(f"figure    {name}: {spread(values, 1e3, 1, ' ms')}")
    ratios = [o / c for o, c in zip(times["veltrow-cli summarize"], times["cat"])]
    return goal(statistics.median(ratios) <= limit,
                f"summarize against cat FILE > /dev/null, {cores} cores, {os.path.basename(session)}",
                spread(ratios, unit=TIMES) + " the time", f"\u2264 {limit:g}\u00D7")


def memory_only(cli, session, runs, limit_mib):
    peaks = [run([cli, "summarize", "--json", session])[1] * 1024 for _ in range(runs)]
    size = os.path.getsize(session)
    return goal(max(peaks) <= limit_mib * 2**20,
                f"peak RSS of veltrow-cli summarize, {os.path.basename(session)} "
                f"({size / 2**20:.0f} MiB)",
                spread(peaks, 1 / 2**20, 1, " MiB"), f"\u2264 {limit_mib:g} MiB")


def main():
    arguments = sys.argv[1:]
    runs = 5
    if "--runs" in arguments:
        at = arguments.index("--runs")
        runs = int(arguments[at + 1])
        del arguments[at:at + 2]
    for mode, check in (("--floor", floor_only), ("--memory", memory_only)):
        if len(arguments) > 2 and arguments[1] == mode:
            cli, limit, sessions = arguments[0], float(arguments[2]), arguments[3:]
            print(f"figure    load average before: {os.getloadavg()[0]:.1f} on "
                  f"{os.cpu_count()} cores")
            ok = all([check(cli, session, runs, limit) for session in sessions])
            print(f"goals: {'all met' if ok else 'some missed'}")
            return 0
    cli, peers, sessions = arguments[0], arguments[1], arguments[2:]
    print(f"figure    load average before: {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores")
    ok, agree = True, True
    for session in sessions:
        met, same = compare(cli, peers, session, runs)
        ok &= met
        agree &= same
        print()
    print(f"goals: {'all met' if ok else 'some missed'}")
    return 0 if agree else 1


sys.exit(main())
