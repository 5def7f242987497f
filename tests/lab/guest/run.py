#!/usr/bin/python3
"""Runs the lab scenarios inside the guest, one after the other, each with a fresh Bluetooth
stack, and writes one line per scenario to OUT/results ("PASS name seconds") with its log in
OUT/logs/NAME.log."""

import os
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import scenarios  # noqa: E402
from world import Lab  # noqa: E402


def main():
    out = sys.argv[1]
    config = {}
    with open(os.path.join(out, "config")) as f:
        for line in f:
            key, _, value = line.rstrip("\n").partition("=")
            config[key] = value
    config["out"] = out
    wanted = config.get("scenarios", "").split()
    names = wanted or scenarios.names()
    os.makedirs(os.path.join(out, "logs"), exist_ok=True)
    failed = 0
    with open(os.path.join(out, "results"), "w") as results:
        for name in names:
            log_path = os.path.join(out, "logs", name + ".log")
            started = time.monotonic()
            verdict = "PASS"
            with open(log_path, "w", buffering=1) as log:
                lab = Lab(config, name, log)
                try:
                    scenarios.run(name, lab)
                except Exception:  # every failure is reported, then the next scenario runs
                    verdict = "FAIL"
                    log.write(traceback.format_exc())
                finally:
                    lab.close(failed=verdict != "PASS")
            took = time.monotonic() - started
            if verdict != "PASS":
                failed += 1
            results.write(f"{verdict} {name} {took:.1f}\n")
            results.flush()
            print(f"lab: {verdict} {name} {took:.1f} s", flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
