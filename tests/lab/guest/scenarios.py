"""The lab scenarios: each plays tests/lab/scenarios/NAME.json (where there is one) through the
real stacks and checks what veltrow-cli made of it."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from keypads import signal_at  # noqa: E402
from world import LAPTOP_ADDRESS  # noqa: E402

CHECKS = {}


def scenario(function):
    CHECKS[function.__name__.replace("_", "-")] = function
    return function


def names():
    return list(CHECKS)


def run(name, lab):
    CHECKS[name](lab)


def samples(rows, keypad="Keypad 1"):
    return [r for r in rows if r["Record"] == "Sample" and r["Keypad"] == keypad]


def seconds(rows, row):
    """A row's time in seconds from the session's start."""
    from datetime import datetime
    parse = lambda t: datetime.strptime(t, "%Y-%m-%dT%H:%M:%SZ")
    return (parse(row["Time"]) - parse(rows[0]["Time"])).total_seconds()


def connection_states(lab, rows, keypad="Keypad 1"):
    """(seconds, connection) of a keypad's samples, from the first that knows BlueZ's state: the
    first sample is taken before the first answer from the bus and reads "Unconfirmed"."""
    states = [(seconds(rows, r), r["Connection"]) for r in samples(rows, keypad)]
    while states and states[0][1] == "Unconfirmed" and states[0][0] == 0:
        states.pop(0)
    lab.note(f"states of {keypad}: {states}")
    return states


@scenario
def kernel(lab):
    """The guest's kernel has what the lab needs."""
    lab.modprobe("hci_vhci", "mac80211_hwsim", "uhid")
    for node in ("/dev/vhci", "/dev/uhid"):
        assert os.path.exists(node), f"{node} is missing"


@scenario
def drop_and_return(lab):
    """A paired keypad's controller goes off (out of range) and comes back: a drop within one
    sample, then the return."""
    lab.start_bluetooth()
    lab.start_keypads()
    address = lab.scenario["keypads"][0]["address"]
    lab.pair(address)
    lab.start_clock()
    rows = lab.monitor(30, assign=[(1, address)], extra=["--quiet"])
    states = connection_states(lab, rows)
    assert states and states[0][1] == "Connected", "the keypad is not connected at the start"
    gone = [t for t, s in states if s != "Connected"]
    assert gone, "no drop was recorded"
    assert gone[0] <= 10.5 + 3 + 1, f"the drop came at {gone[0]} s, more than one sample late"
    assert states[[t for t, _ in states].index(gone[0])][1] == "Disconnected", states
    back = [t for t, s in states if s == "Connected" and t > gone[0]]
    assert back, "the return was not recorded"



def paired_session(lab, duration, **monitor):
    """The scenario's keypads paired as a desktop pairs them, then a session on the real radios
    with slot N holding the N-th keypad, the scenario's clock starting with it."""
    lab.start_bluetooth()
    lab.start_keypads()
    addresses = [k["address"] for k in lab.scenario["keypads"]]
    for address in addresses:
        lab.pair(address)
    lab.start_clock()
    return lab.monitor(duration, assign=list(enumerate(addresses, 1)),
                       extra=monitor.pop("extra", ["--quiet"]), **monitor)


@scenario
def link_signal(lab):
    """A connected keypad's link signal, read by an unprivileged user, follows its script."""
    rows = paired_session(lab, 24, user=65534)
    keypad = lab.scenario["keypads"][0]
    connected = [r for r in samples(rows) if r["Connection"] == "Connected"]
    assert len(connected) >= 7, f"only {len(connected)} connected samples"
    # The session's first sample is taken before the first read of the link has come back.
    for r in connected[1:]:
        t = seconds(rows, r)
        assert r["Signal source"] == "Bluetooth LE link", f"at {t} s the source is {r['Signal source']!r}"
        # The sample and the scenario's clock start a fraction of a second apart; the ramp
        # moves 1 dB a second.
        expected = signal_at(keypad, t)
        got = int(r["Signal dBm"])
        assert abs(got - expected) <= 2, f"at {t} s the link read {got} dBm, the script {expected} dBm"


@scenario
def warnings(lab):
    """A weak signal and a low battery, both from real readings, warn."""
    rows = paired_session(lab, 27)
    records = [(seconds(rows, r), r["Record"], r["Detail"]) for r in rows
               if r["Record"] in ("Weak signal", "Low battery")]
    lab.note(f"warnings: {records}")
    weak = [t for t, kind, _ in records if kind == "Weak signal"]
    low = [t for t, kind, _ in records if kind == "Low battery"]
    assert weak, "no weak-signal warning"
    # At or below -85 dBm from about 3.2 s: three samples in a row by the fourth.
    assert weak[0] <= 12, f"the weak-signal warning came at {weak[0]} s"
    assert len(low) == 2, f"expected warnings at 20 % and 10 %, got {records}"
    batteries = [int(r["Battery %"]) for r in samples(rows) if r["Battery %"]]
    assert batteries and batteries[0] >= 30 and batteries[-1] <= 7, f"battery readings {batteries}"


@scenario
def identify(lab):
    """A real key press on the second keypad identifies it in the assignment flow, and the first
    keypad's Device Information is read over real GATT."""
    lab.start_bluetooth()
    lab.start_keypads()
    a, b = (k["address"] for k in lab.scenario["keypads"])
    lab.pair(a)
    lab.pair(b)
    lab.start_clock()
    # The first press reaches the kernel's input device of the second keypad as KEY_1.
    events = lab.key_events(lab.input_device(b), 6)
    lab.note(f"key events of {b}: {events}")
    assert (2, 1) in events and (2, 0) in events, f"KEY_1 did not reach evdev: {events}"
    # The second identifies the keypad in the assignment flow.
    listener = lab.start("press", lab.probe, "press", "2", stdin=subprocess.PIPE)
    line = listener.stdout.readline().strip()
    assert line == "listening", f"the press listener did not arm: {line!r}\n{lab.tail(listener)}"
    out, _ = listener.communicate(timeout=30)
    lab.note(f"press listener: {out!r} (exit {listener.returncode})")
    assert listener.returncode == 0, f"no press identified: {out!r}"
    assert out.startswith(f"pressed {b} Lab Keypad B"), out
    done = lab.run(lab.probe, "identity", LAPTOP_ADDRESS, a, check=False)
    lines = done.stdout.splitlines()
    assert done.returncode == 0 and lines[0] == "Device information read.", done.stdout
    fields = dict(line.split(": ", 1) for line in lines[1:] if ": " in line)
    assert "Veltrow Lab" in fields.values(), fields
    assert "Lab Keypad A" in fields.values(), fields
    assert "1.4.2" in fields.values(), fields

