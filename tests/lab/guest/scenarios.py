"""The lab scenarios: each plays tests/lab/scenarios/NAME.json (where there is one) through the
real stacks and checks what veltrow-cli made of it."""

import os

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

