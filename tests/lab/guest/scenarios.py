"""The lab scenarios: each plays tests/lab/scenarios/NAME.json (where there is one) and checks
what the programs under test made of it."""

import os

CHECKS = {}


def scenario(function):
    CHECKS[function.__name__.replace("_", "-")] = function
    return function


def names():
    return list(CHECKS)


def run(name, lab):
    CHECKS[name](lab)


@scenario
def kernel(lab):
    """The guest's kernel has what the lab needs."""
    lab.modprobe("hci_vhci", "mac80211_hwsim", "uhid")
    for node in ("/dev/vhci", "/dev/uhid"):
        assert os.path.exists(node), f"{node} is missing"
