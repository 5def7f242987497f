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
        numbers = [float(NUMBER.search(v).group()) for v in values[text] if NUMBER.search(v)]
        if not numbers:
            continue
        first = values[text][0]
        rest = first[NUMBER.search(first).end():].split()
        unit = rest[0].rstrip(",") if rest else ""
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
