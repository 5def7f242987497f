"""The Python peer of `veltrow-cli summarize`: reads a session CSV into the same frames as
RecordedSession::read (standard library only: the csv module and datetime.fromisoformat) and
prints the same summary text, so that the two outputs can be compared byte for byte.

usage: session_summary.py SESSION.csv"""

import csv
import io
import re
import sys
from datetime import datetime, timezone

REQUIRED = ["Time", "Position", "Record", "Keypad", "Signal dBm", "Wi-Fi signal dBm", "Wi-Fi noise dBm"]
KNOWN = ["Keypad 1", "Keypad 2", "Keypad 3", "Keypad 4", "Keypad 5", "Keypad 6", "Wi-Fi signal", "Wi-Fi noise"]
PLAIN = re.compile(r"[+-]?[0-9]+\Z")


def parse_time(text):
    if len(text) != 20 or not text.endswith("Z"):
        return None
    try:
        return datetime.fromisoformat(text)
    except ValueError:
        return None


def integer(text):
    if not PLAIN.match(text) or text.startswith("+-"):
        return None
    return int(text)


def read(path):
    with open(path, "rb") as f:
        text = f.read().decode("utf-8", errors="replace")
    rows = csv.reader(io.StringIO(text, newline=""))
    header = next(rows, None)
    if header is None:
        return None
    columns = {}
    for index, name in enumerate(header):
        columns[name] = index
    if any(name not in columns for name in REQUIRED):
        return None

    def column(row, name):
        index = columns.get(name)
        return row[index] if index is not None and index < len(row) else ""

    frames, events, disconnects, battery = [], [], 0, {}
    for row in rows:
        date = parse_time(column(row, "Time"))
        if date is None:
            continue
        kind = column(row, "Record")
        position = column(row, "Position")
        if kind not in ("Sample", "Environment sample"):
            if kind == "Disconnected":
                disconnects += 1
            events.append((date, kind, column(row, "Detail"), position))
            continue
        if not frames or frames[-1]["date"] != date:
            band = column(row, "Wi-Fi band")
            channel = integer(column(row, "Wi-Fi channel"))
            origin = band + "/" + ("" if channel is None else str(channel)) + "/" + column(row, "Wi-Fi BSSID")
            traces = {}
            signal = integer(column(row, "Wi-Fi signal dBm"))
            noise = integer(column(row, "Wi-Fi noise dBm"))
            if signal is not None:
                traces["Wi-Fi signal"] = (date, signal, origin)
            if noise is not None:
                traces["Wi-Fi noise"] = (date, noise, origin)
            frames.append({"date": date, "position": position, "traces": traces,
                           "nearby": integer(column(row, "Nearby BLE advertisers (15 s)"))})
        if kind != "Sample":
            continue
        level = integer(column(row, "Battery %"))
        if level is not None and 0 <= level <= 100:
            keypad = column(row, "Keypad")
            battery[keypad] = min(battery.get(keypad, level), level)
        strength = integer(column(row, "Signal dBm"))
        if strength is None or not -127 <= strength <= 20:
            continue
        observed = parse_time(column(row, "Signal observed at"))
        if observed is None:
            continue
        origin = column(row, "Device") + "/" + column(row, "Signal source")
        frames[-1]["traces"][column(row, "Keypad")] = (observed, strength, origin)
    if not frames:
        return None
    frames.sort(key=lambda frame: frame["date"])
    return frames, events, disconnects, battery


def natural_key(name):
    return [(0, int(piece), "") if piece.isdigit() else (1, 0, piece.lower()) for piece in re.split(r"(\d+)", name)]


def layout(table, left):
    """The rows of `table` in columns two spaces apart: the first `left` columns left-aligned,
    the others right-aligned."""
    widths = [max(len(row[c]) for row in table) for c in range(len(table[0]))]
    lines = []
    for row in table:
        cells = [row[c].ljust(widths[c]) if c < left else row[c].rjust(widths[c])
                 for c in range(len(row))]
        lines.append("  ".join(cells).rstrip())
    return lines


def summary(frames, events, disconnects, battery):
    series = {}
    for frame in frames:
        for name, (_, value, _) in frame["traces"].items():
            entry = series.setdefault(name, [0, 0, value, value])
            entry[0] += 1
            entry[1] += value
            entry[2] = min(entry[2], value)
            entry[3] = max(entry[3], value)
    stamp = lambda d: d.astimezone(timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
    lines = [f"Frames: {len(frames)}", f"First frame: {stamp(frames[0]['date'])}",
             f"Last frame: {stamp(frames[-1]['date'])}", f"Events: {len(events)}",
             f"Disconnects: {disconnects}", ""]
    names = KNOWN + sorted((n for n in series if n not in KNOWN), key=natural_key)
    table = [["Series", "Points", "Min dBm", "Mean dBm", "Max dBm"]]
    for name in names:
        points, total, low, high = series.get(name, [0, 0, 0, 0])
        if points:
            table.append([name, str(points), str(low), f"{total / points:.1f}", str(high)])
        else:
            table.append([name, "0", "\u2014", "\u2014", "\u2014"])
    lines += layout(table, 1)
    missed = {}
    for _, kind, detail, _ in events:
        if kind == "Missed press reported":
            keypad = detail.split(" \u00B7 ")[0]
            missed[keypad] = missed.get(keypad, 0) + 1
    if battery or missed:
        keypads = sorted(set(battery) | set(missed), key=natural_key)
        table = [["Keypad", "Lowest battery %", "Missed presses"]]
        for name in keypads:
            level = battery.get(name)
            table.append([name, "\u2014" if level is None else str(level), str(missed.get(name, 0))])
        lines += [""] + layout(table, 1)
    return "\n".join(lines) + "\n"


def main():
    result = read(sys.argv[1])
    if result is None:
        print("Choose a Veltrow session CSV containing signal samples.", file=sys.stderr)
        return 1
    sys.stdout.write(summary(*result))
    return 0


sys.exit(main())
