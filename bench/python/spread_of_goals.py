"""The goal and figure lines of several runs of one benchmark program, each given once: the
median of its first number with the spread (lowest to highest) over the runs, and for a goal
how many runs met it.

usage: spread_of_goals.py OUTPUT_OF_RUN...   (the printed output of each run, one file each)"""

import re
import statistics
import sys

LINE = re.compile(r"^(goal (met |MISS)|figure)\s+(.*?): (.*?)(?: \(([^()]*)\))?$")
TIMES = "\u00D7"
NUMBER = re.compile(r"[-+]?\d+(?:\.\d+)?(?:e[-+]?\d+)?")


SECONDS = {"ns": 1e-9, "\u00B5s": 1e-6, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def unit_of(value):
    rest = value[NUMBER.search(value).end():].split()
    return rest[0].rstrip(",") if rest else ""


def main():
    order, values, limits, met = [], {}, {}, {}
    for path in sys.argv[1:]:
        with open(path, encoding="utf-8") as f:
            for line in f:
                m = LINE.match(line.rstrip("\n"))
                if not m:
                    continue
                text, value = m.group(3), m.group(4)
                if text not in values:
                    order.append(text)
                    values[text], met[text] = [], []
                values[text].append(value)
                if m.group(2):
                    limits[text] = m.group(5) or ""
                    met[text].append(m.group(2).strip() == "met")
    for text in order:
        first = values[text][0]
        if not NUMBER.search(first):
            continue
        unit = unit_of(first)
        # Times come in the unit that suits each run's value: all are given in the first's.
        numbers = [float(NUMBER.search(v).group()) * SECONDS.get(unit_of(v), 1) /
                   SECONDS.get(unit, 1) for v in values[text] if NUMBER.search(v)]
        mantissa = NUMBER.search(first).group().split("e")[0]
        digits = len(mantissa.split(".")[1]) if "." in mantissa else 0
        form = (lambda x: f"{x:.3g}") if "e" in NUMBER.search(first).group() else (lambda x: f"{x:.{digits}f}")
        space = "" if unit in ("", TIMES) else " "
        shown = (f"{form(statistics.median(numbers))}{space}{unit} "
                 f"(spread {form(min(numbers))} to {form(max(numbers))}, {len(numbers)} runs)")
        if text in limits:
            count = sum(met[text])
            print(f"goal {'met ' if count == len(met[text]) else 'MISS'} {text}: {shown} "
                  f"({limits[text]}; met in {count} of {len(met[text])})")
        else:
            print(f"figure    {text}: {shown}")


main()
