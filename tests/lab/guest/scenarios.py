"""The lab scenarios: each plays tests/lab/scenarios/NAME.json (where there is one) through the
real stacks and checks what veltrow-cli made of it."""

import csv
import glob
import os
import subprocess
import sys
import time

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
    rows = lab.monitor(30, assign=[(1, address)], extra=["--quiet"], clock=True)
    states = connection_states(lab, rows)
    assert states and states[0][1] == "Connected", "the keypad is not connected at the start"
    gone = [t for t, s in states if s != "Connected"]
    assert gone, "no drop was recorded"
    # Row times are whole seconds.
    off = lab.powered_off_at(address)
    assert gone[0] <= off + 3 + 1, f"the drop came at {gone[0]} s, the controller went off at {off} s"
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
    return lab.monitor(duration, assign=list(enumerate(addresses, 1)),
                       extra=monitor.pop("extra", ["--quiet"]), clock=True, **monitor)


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
        # A sample shows the link as last read, at the time it names ("Signal observed at");
        # the session starts a fraction of a second after the scenario's clock, row times are
        # whole seconds and the ramp moves 1 dB a second.
        observed = seconds(rows, {"Time": r["Signal observed at"]})
        assert t - 3 <= observed <= t, f"at {t} s the reading is from {observed} s"
        expected = signal_at(keypad, observed)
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
    # At or below -85 dBm from about 3.2 s: three readings in a row by the fourth sample, or
    # the fifth when the link was read a sample before (see link_signal).
    assert weak[0] <= 15, f"the weak-signal warning came at {weak[0]} s"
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
    events = lab.key_events(lab.input_device(b), 8)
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



def records(rows, *kinds):
    return [(seconds(rows, r), r["Record"], r["Detail"]) for r in rows if r["Record"] in kinds]


@scenario
def discovery(lab):
    """Three advertising keypads, never paired: the nearby list names each with its scripted
    signal, and the session counts them."""
    lab.start_bluetooth()
    lab.start_keypads()
    lab.start_clock()
    # One after the other: two programs scanning at once through one bluetoothd saw the
    # advertisers late or not at all.
    rows = lab.monitor(12, extra=["--quiet"])
    out = lab.run(lab.probe, "nearby", "12", os.path.join(lab.dir, "probe-sessions")).stdout
    lab.note(f"nearby list:\n{out}")
    listed = dict(line.split("\t") for line in out.splitlines() if "\t" in line)
    for k in lab.scenario["keypads"]:
        assert k["name"] in listed, f"{k['name']} is not in the nearby list {listed}"
        got = int(listed[k["name"]])
        assert abs(got - k["rssi"]) <= k["jitter"], f"{k['name']} reads {got} dBm"
    counts = [int(r["Nearby BLE advertisers (15 s)"]) for r in rows
              if r["Record"] == "Sample" or r["Record"] == "Session stopped"]
    counts += [int(r["Nearby BLE advertisers (15 s)"]) for r in rows
               if r["Nearby BLE advertisers (15 s)"].isdigit()]
    assert max(counts, default=0) == 3, f"the session counted {counts}"


@scenario
def bluetooth_off_on(lab):
    """The laptop's Bluetooth switched off with rfkill and on again: the session says so, the
    keypad drops and comes back."""
    rows = paired_session(lab, 24)
    status = records(rows, "Bluetooth status")
    lab.note(f"Bluetooth status: {status}")
    details = [d for _, _, d in status]
    assert details[0] == "Bluetooth on", details
    off = [t for t, _, d in status if d != "Bluetooth on"]
    # Row times are whole seconds, and the session starts a moment after the scenario's clock.
    assert off and 6 <= off[0] <= 7.5 + 3 + 1, f"Bluetooth off came at {off}"
    assert any(d == "Bluetooth on" and t > off[0] for t, _, d in status), "Bluetooth did not come back"
    states = connection_states(lab, rows)
    after = [s for t, s in states if t > off[0] + 3]
    assert after and after[-1] == "Connected", f"the keypad did not come back: {states}"


@scenario
def unpaired_goes_away(lab):
    """A keypad connected without pairing or trust goes out of range. BlueZ keeps it as a
    temporary device while discovery runs, and Veltrow's scan for advertisers keeps discovery
    running: the operator is told it dropped, as for a paired keypad, and the slot stays
    "Disconnected" (no "Status unavailable"). It never comes back on its own: BlueZ reconnects
    only the keypads it keeps."""
    lab.start_bluetooth()
    lab.start_keypads()
    address = lab.scenario["keypads"][0]["address"]
    lab.connect(address)
    rows = lab.monitor(21, assign=[(1, address)], extra=["--quiet"], clock=True)
    states = connection_states(lab, rows)
    told = records(rows, "Status unavailable", "Disconnected", "Reconnected")
    lab.note(f"told: {told}")
    off = lab.powered_off_at(address)
    assert any(s == "Connected" for t, s in states if t < off), states
    dropped = [t for t, kind, _ in told if kind == "Disconnected" and t >= off - 1]
    assert dropped and dropped[0] <= off + 3 + 1, f"the drop was told at {dropped}, the controller went off at {off} s"
    assert not [k for _, k, _ in told if k == "Status unavailable"], told
    assert all(s == "Disconnected" for t, s in states if t > dropped[0]), states


@scenario
def wifi(lab):
    """The Wi-Fi link, channel and survey from real nl80211: mac80211_hwsim radios, hostapd on
    one, the laptop's interface associated on the other."""
    w = lab.scenario["wifi"]
    lab.modprobe("mac80211_hwsim")
    lab.run("modprobe", "-r", "mac80211_hwsim")
    lab.run("modprobe", "mac80211_hwsim", "radios=2")
    interfaces = lab.wait_for("two hwsim interfaces",
                              lambda: sorted(n for n in os.listdir("/sys/class/net") if n.startswith("wlan"))
                              if len([n for n in os.listdir("/sys/class/net") if n.startswith("wlan")]) >= 2 else None)
    ap, station = interfaces[0], interfaces[1]
    conf = os.path.join(lab.dir, "hostapd.conf")
    with open(conf, "w") as f:
        f.write(f"interface={ap}\ndriver=nl80211\nssid={w['ssid']}\nhw_mode=g\nchannel={w['channel']}\n")
    lab.run("ip", "link", "set", ap, "up")
    lab.run("ip", "link", "set", station, "up")
    lab.start("hostapd", "hostapd", conf)
    lab.wait_for("the access point", lambda: "type AP" in lab.run("iw", "dev", ap, "info", check=False).stdout)
    lab.run("iw", "dev", station, "scan", check=False)
    lab.run("iw", "dev", station, "connect", w["ssid"])
    lab.wait_for("the association",
                 lambda: "Connected to" in lab.run("iw", "dev", station, "link", check=False).stdout)
    rows = lab.monitor(9, extra=["--quiet"])
    row = [r for r in rows if r["Record"] == "Connection report" or r["Wi-Fi channel"]][-1]
    lab.note(f"Wi-Fi: {row}")
    expected = {"Wi-Fi band": "2.4 GHz", "Wi-Fi channel": str(w["channel"]),
                "Wi-Fi network": w["ssid"], "Wi-Fi interface": station, "Wi-Fi security": "Open",
                "Wi-Fi channel width MHz": "20"}
    for column, value in expected.items():
        assert row[column] == value, f"{column} is {row[column]!r}, not {value!r}"
    assert row["Wi-Fi signal dBm"] and -60 <= int(row["Wi-Fi signal dBm"]) < 0, row["Wi-Fi signal dBm"]
    assert row["Wi-Fi noise dBm"] and int(row["Wi-Fi noise dBm"]) < -50, row["Wi-Fi noise dBm"]
    with open(os.path.join("/sys/class/net", ap, "address")) as f:
        assert row["Wi-Fi BSSID"] == f.read().strip(), row["Wi-Fi BSSID"]


def kinds_of(rows):
    """What a session holds, kind by kind: the incident records in order, each keypad's
    connection changes, its signal sources and whether it reports a battery."""
    out = {"records": [], "keypads": {}}
    for r in rows:
        if r["Record"] != "Sample":
            if not out["records"] or out["records"][-1] != (r["Record"], r["Keypad"]):
                out["records"].append((r["Record"], r["Keypad"]))
            continue
        k = out["keypads"].setdefault(r["Keypad"], {"connection": [], "sources": set(), "battery": False})
        # A real link is first read a sample after it comes up; meanwhile the advertisement
        # that brought the keypad back gives BlueZ's report a signal.
        fresh = r["Connection"] == "Connected" and k["connection"][-1:] != ["Connected"]
        if not k["connection"] or k["connection"][-1] != r["Connection"]:
            k["connection"].append(r["Connection"])
        if r["Signal source"] and not fresh:
            k["sources"].add(r["Signal source"])
        k["battery"] |= bool(r["Battery %"])
    return out


@scenario
def simulated_world(lab):
    """The same scenario played by the real stacks and by the simulated world gives sessions that
    match row kind by row kind."""
    assign = [(s["id"], s["device"]) for s in lab.scenario["slots"]]
    real = paired_session(lab, 27)
    simulated = lab.simulate(27, assign=assign)
    a, b = kinds_of(real), kinds_of(simulated)
    # The real session's first sample comes before BlueZ's first answer (see connection_states).
    for k in a["keypads"].values():
        if k["connection"][:1] == ["Unconfirmed"]:
            k["connection"].pop(0)
    lab.note(f"real: {a}\nsimulated: {b}")
    # The connection report's detail names the platform; its kind is the same.
    assert [kind for kind, _ in a["records"]] == [kind for kind, _ in b["records"]], \
        f"records differ:\n real {a['records']}\n simulated {b['records']}"
    assert a["keypads"] == b["keypads"], f"keypads differ:\n real {a['keypads']}\n simulated {b['keypads']}"


@scenario
def window(lab):
    """The desktop window on the real stacks, under Xvfb: with the slot the command line saved,
    "--start" monitors at once and its session records the paired keypad's link signal."""
    address = lab.scenario["keypads"][0]["address"]
    paired_session(lab, 3)  # pairs the keypad and saves slot 1 in the preferences
    home = os.path.join(lab.dir, "home")
    env = {"PATH": "/usr/bin:/bin", "HOME": home, "LANG": "C.UTF-8", "TZ": "UTC",
           "XDG_RUNTIME_DIR": home, "QT_QPA_PLATFORM": "xcb"}
    veltrow = os.path.join(lab.config["build"], "src/app/gui/veltrow")
    window = lab.start("window", "xvfb-run", "-a", "-s", "-screen 0 1280x800x24", veltrow,
                       "--start", "--no-notify", env=env)
    sessions = os.path.join(home, ".local/share/Veltrow/Sessions")
    found = lab.wait_for("the window's session", lambda: glob.glob(os.path.join(sessions, "*.csv")),
                         timeout=60, step=0.2)
    time.sleep(13)
    window.terminate()
    window.wait(timeout=10)
    with open(found[0], newline="", encoding="utf-8-sig") as f:
        rows = list(csv.DictReader(f))
    connected = [r for r in samples(rows) if r["Connection"] == "Connected"]
    lab.note(f"window session: {[(r['Connection'], r['Signal dBm'], r['Signal source']) for r in samples(rows)]}")
    assert len(connected) >= 3, f"the window recorded {len(connected)} connected samples"
    linked = [r for r in connected if r["Signal source"] == "Bluetooth LE link"]
    assert linked and all(abs(int(r["Signal dBm"]) + 61) <= 1 for r in linked), connected
    assert any(r["Device"].startswith(address) for r in connected), connected
