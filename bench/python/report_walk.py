"""The Python peer of the report benchmark: the same walk over a Bluetooth report document as
the C++ parser (every device of the switched-on controller, its address normalized, its
signal read, every property described as text), with the standard library only.

usage: report_walk.py DOCUMENT.json
Prints "mean SECONDS repeats N": the mean time of one parse and walk, timed in-process."""

import json
import math
import sys
import time


def describe(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, str):
        return value
    if isinstance(value, int):
        return str(value)
    if isinstance(value, float):
        if math.isfinite(value) and value == math.trunc(value) and abs(value) < 1e15:
            return str(int(value))
        return repr(value)
    if value is None:
        return "null"
    return json.dumps(value, indent=2, sort_keys=True, ensure_ascii=False)


def normalized(address):
    return address.strip().upper().replace("-", ":")


def signal(value):
    pieces = describe(value).split()
    if not pieces:
        return None
    try:
        number = int(pieces[0])
    except ValueError:
        return None
    return number if -127 <= number <= 20 else None


def walk(text):
    root = json.loads(text)
    chosen = None
    for entry in root["SPBluetoothDataType"]:
        state = entry.get("controller_properties", {}).get("controller_state")
        if state == "attrib_on":
            chosen = entry
            break
    devices = {}
    for key, connected in (("device_not_connected", False), ("device_connected", True)):
        for element in chosen.get(key, []):
            for name, properties in element.items():
                address = properties.get("device_address")
                if not isinstance(address, str) or not normalized(address):
                    continue
                devices[normalized(address)] = {
                    "name": name,
                    "connected": connected,
                    "strength": signal(properties["device_rssi"]) if connected and "device_rssi" in properties else None,
                    "properties": {k: describe(v) for k, v in properties.items()},
                }
    controller = {k: describe(v) for k, v in chosen["controller_properties"].items()}
    return devices, controller


def main():
    with open(sys.argv[1], "rb") as f:
        text = f.read()
    walk(text)  # warm-up
    repeats = 0
    start = time.perf_counter()
    while repeats < 20 or time.perf_counter() - start < 1.0:
        walk(text)
        repeats += 1
    mean = (time.perf_counter() - start) / repeats
    print(f"mean {mean:.9f} repeats {repeats}")


main()
