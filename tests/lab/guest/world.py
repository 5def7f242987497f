"""The lab's world inside the guest: kernel modules, the emulated controllers, the system bus,
bluetoothd, the emulated keypads, a desktop's pairing agent and the programs under test."""

import csv
import glob
import json
import os
import shutil
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SCENARIOS = os.path.join(os.path.dirname(HERE), "scenarios")
# The laptop's controller, hci0; the keypads' controllers follow it.
LAPTOP_ADDRESS = "00:1A:7D:DA:71:01"
_system_bus = None


class Lab:
    def __init__(self, config, name, log):
        self.config = config
        self.name = name
        self.log = log
        self.processes = []
        self.scenario_path = os.path.join(SCENARIOS, name + ".json")
        self.scenario = None
        if os.path.exists(self.scenario_path):
            with open(self.scenario_path) as f:
                self.scenario = json.load(f)
        # Kept in the run's folder on the host, beside the scenario's log.
        self.dir = os.path.join(config["out"], "work", name)
        os.makedirs(self.dir)
        self.bus = None
        self.keypads = None
        self.probe = os.path.join(config["build"], "tests/lab/veltrow-lab-probe")

    # -- running things ------------------------------------------------------------------

    def note(self, text):
        self.log.write(f"[{time.monotonic():8.2f}] {text}\n")
        self.log.flush()

    def run(self, *argv, check=True, **kwargs):
        self.note("$ " + " ".join(argv))
        done = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                              **kwargs)
        if done.stdout:
            self.log.write(done.stdout)
        if check and done.returncode != 0:
            raise AssertionError(f"{argv[0]} exited with {done.returncode}")
        return done

    def start(self, name, *argv, stdin=None, env=None):
        """A process that lives until the scenario ends; its output goes to a log of its own."""
        out = open(os.path.join(self.dir, name + ".log"), "w")
        self.note(f"& {' '.join(argv)}  (log {name})")
        p = subprocess.Popen(argv, stdin=stdin, stdout=subprocess.PIPE if stdin else out,
                             stderr=out, text=True, env=env)
        p.lab_name = name
        p.lab_log = out.name
        self.processes.append(p)
        return p

    def modprobe(self, *modules):
        self.run("modprobe", "-a", *modules)

    def wait_for(self, what, test, timeout=20, step=0.1):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            value = test()
            if value:
                return value
            time.sleep(step)
        raise AssertionError(f"timed out waiting for {what}")

    # -- Bluetooth ---------------------------------------------------------------------------

    def start_bluetooth(self):
        """btvirt with a controller for the laptop and one per keypad, dbus, bluetoothd and the
        desktop's agent."""
        keypads = self.scenario["keypads"]
        count = 1 + len(keypads)
        self.modprobe("hci_vhci", "algif_hash", "algif_skcipher", "cmac", "ecb", "uhid", "hid",
                      "hid_generic", "evdev")
        self.signals = os.path.join(self.dir, "signals")
        os.makedirs(self.signals)
        env = dict(os.environ)
        env["VELTROW_LAB_ADDRESSES"] = ",".join([LAPTOP_ADDRESS] + [k["address"] for k in keypads])
        env["VELTROW_LAB_SIGNALS"] = self.signals
        before = set(os.listdir("/sys/class/bluetooth")) if os.path.isdir("/sys/class/bluetooth") else set()
        assert not before, f"controllers left from before: {sorted(before)}"
        self.adapters = [f"hci{i}" for i in range(count)]
        for attempt in range(3):
            btvirt = self.start("btvirt", self.config["btvirt"], f"-l{count}", env=env)
            # A controller is in sysfs before its initialisation ends; the management interface
            # lists it once it is ready. On a loaded machine the emulator can miss the kernel's
            # 2 s limit for the first command ("Opcode 0x0c03 failed: -110"): start it again.
            try:
                self.wait_for("the emulated controllers", lambda: all(
                    f"{a}:" in subprocess.run(["btmgmt", "info"], stdout=subprocess.PIPE,
                                              stderr=subprocess.DEVNULL, text=True).stdout
                    for a in self.adapters), timeout=15, step=0.3)
                break
            except AssertionError:
                if attempt == 2:
                    raise
                self.note("the emulated controllers did not come up; starting btvirt again")
                btvirt.terminate()
                btvirt.wait()
                self.processes.remove(btvirt)
                self.wait_for("the old controllers to go",
                              lambda: not os.listdir("/sys/class/bluetooth"), timeout=10)
        # The keypads are LE-only, as real ones are: a dual-mode keypad has the laptop's BlueZ
        # try a classic link after pairing, which cancels a pairing under way on another one.
        for adapter in self.adapters[1:]:
            self.run("btmgmt", "-i", adapter, "le", "on")
            done = self.run("btmgmt", "-i", adapter, "bredr", "off")
            assert "failed" not in done.stdout, f"{adapter} kept BR/EDR"
        os.makedirs("/run/dbus", exist_ok=True)
        shutil.rmtree("/var/lib/bluetooth", ignore_errors=True)
        os.makedirs("/var/lib/bluetooth", mode=0o700)
        global _system_bus
        if _system_bus is None:
            # One system bus for the whole guest: the lab's own connection to it outlives a
            # scenario, bluetoothd does not.
            _system_bus = subprocess.Popen(["dbus-daemon", "--system", "--nofork", "--nopidfile"])
            self.wait_for("the system bus", lambda: os.path.exists("/run/dbus/system_bus_socket"))
        self.start("bluetoothd", "/usr/sbin/bluetoothd", "-n", "-d", "-f",
                   os.path.join(HERE, "main.conf"))
        import dbus  # only after the bus exists
        self.dbus = dbus
        self.bus = dbus.SystemBus()
        self.wait_for("bluetoothd's adapters", lambda: self._powered_adapters() == len(self.adapters))
        agent = self.start("agent", "/usr/bin/python3", os.path.join(HERE, "agent.py"),
                           stdin=subprocess.PIPE)
        self._ready(agent)

    def _ready(self, process, timeout=30):
        line = process.stdout.readline()
        if line.strip() != "ready":
            raise AssertionError(f"{process.lab_name} did not start:\n{self.tail(process)}")

    def tail(self, process):
        try:
            with open(process.lab_log) as f:
                return f.read()[-4000:]
        except OSError:
            return ""

    def objects(self):
        manager = self.dbus.Interface(self.bus.get_object("org.bluez", "/"),
                                      "org.freedesktop.DBus.ObjectManager")
        return manager.GetManagedObjects()

    def _powered_adapters(self):
        # Asking before bluetoothd owns its name would have the bus start another one.
        if not self.bus.name_has_owner("org.bluez"):
            return 0
        try:
            objects = self.objects()
        except self.dbus.DBusException:
            return 0
        return sum(1 for i in objects.values()
                   if "org.bluez.Adapter1" in i and i["org.bluez.Adapter1"].get("Powered"))

    def start_keypads(self):
        self.keypads = self.start("keypads", "/usr/bin/python3", os.path.join(HERE, "keypads.py"),
                                  self.scenario_path, self.signals, *self.adapters[1:],
                                  stdin=subprocess.PIPE)
        self._ready(self.keypads)

    def start_clock(self):
        self.keypads.stdin.write("start\n")
        self.keypads.stdin.flush()
        self.clock = time.monotonic()

    def powered_off_at(self, address):
        """When the keypad's controller went off, in the scenario's seconds, as its player saw
        the power change done."""
        import re
        with open(self.keypads.lab_log) as f:
            times = re.findall(rf"powered off {address} at ([0-9.]+)", f.read())
        assert times, f"the controller of {address} never went off"
        return float(times[0])

    def device_path(self, address):
        return "/org/bluez/hci0/dev_" + address.upper().replace(":", "_")

    def device(self, address):
        return self.objects().get(self.device_path(address), {}).get("org.bluez.Device1")

    def discover(self, addresses, timeout=30):
        """An LE discovery on the laptop's controller until every address is found."""
        adapter = self.dbus.Interface(self.bus.get_object("org.bluez", "/org/bluez/hci0"),
                                      "org.bluez.Adapter1")
        adapter.SetDiscoveryFilter({"Transport": "le"})
        adapter.StartDiscovery()
        try:
            self.wait_for("the keypads' advertisements",
                          lambda: all(self.device(a) for a in addresses), timeout=timeout)
        finally:
            adapter.StopDiscovery()

    def pair(self, address):
        """Pairs and trusts the keypad as a desktop's Bluetooth settings do, and waits for the
        input device BlueZ makes of it."""
        self.discover([address])
        path = self.device_path(address)
        device = self.dbus.Interface(self.bus.get_object("org.bluez", path), "org.bluez.Device1")
        self.note(f"pairing {address}")
        device.Pair(timeout=60)
        props = self.dbus.Interface(self.bus.get_object("org.bluez", path),
                                    "org.freedesktop.DBus.Properties")
        props.Set("org.bluez.Device1", "Trusted", True)
        self.wait_for(f"{address} connected", lambda: (self.device(address) or {}).get("Connected"))
        self.wait_for(f"the input device of {address}", lambda: self.input_device(address), 30)
        self.note(f"paired {address}: {self.input_device(address)}")

    def connect(self, address):
        """Connects without pairing, as a program that only asks BlueZ to connect would."""
        self.discover([address])
        device = self.dbus.Interface(self.bus.get_object("org.bluez", self.device_path(address)),
                                     "org.bluez.Device1")
        device.Connect(timeout=60)
        self.wait_for(f"{address} connected", lambda: (self.device(address) or {}).get("Connected"))

    def input_device(self, address):
        for uniq in glob.glob("/sys/class/input/event*/device/uniq"):
            with open(uniq) as f:
                if f.read().strip().lower() == address.lower():
                    return "/dev/input/" + uniq.split("/")[4]
        return None

    def key_events(self, node, seconds):
        """The EV_KEY events (code, value) that arrive on an input node within `seconds`."""
        import select
        import struct
        events = []
        fd = os.open(node, os.O_RDONLY | os.O_NONBLOCK)
        try:
            deadline = time.monotonic() + seconds
            while time.monotonic() < deadline:
                ready, _, _ = select.select([fd], [], [], max(0, deadline - time.monotonic()))
                if not ready:
                    continue
                data = os.read(fd, 24 * 64)
                for i in range(0, len(data) - 23, 24):
                    _, _, kind, code, value = struct.unpack("qqHHi", data[i:i + 24])
                    if kind == 1:
                        events.append((code, value))
        finally:
            os.close(fd)
        return events

    def controller_powered(self, index, on):
        self.run("btmgmt", "-i", str(index), "power", "on" if on else "off")

    # -- the programs under test ----------------------------------------------------------------

    def monitor(self, duration, assign=(), extra=(), user=None, clock=False):
        """veltrow-cli monitor on this machine's radios; returns the session's rows. With
        `clock`, the scenario's clock starts when the session does (its file appears): on a
        loaded machine the program takes seconds to start."""
        sessions = os.path.join(self.dir, "sessions")
        home = os.path.join(self.dir, "home")
        os.makedirs(home, exist_ok=True)
        argv = [os.path.join(self.config["build"], "src/app/cli/veltrow-cli"), "monitor",
                "--duration", str(duration), "--sessions-dir", sessions, "--no-notify"]
        for slot, address in assign:
            argv += ["--assign", f"{slot}={address}"]
        argv += list(extra)
        env = {"PATH": "/usr/bin:/bin", "HOME": home, "LANG": "C.UTF-8", "TZ": "UTC",
               "XDG_RUNTIME_DIR": home, "QT_QPA_PLATFORM": "offscreen"}
        if user is not None:
            os.chmod(self.dir, 0o755)
            os.chown(home, user, user)
            os.makedirs(sessions, exist_ok=True)
            os.chown(sessions, user, user)
            argv = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups",
                    "--inh-caps=-all", "--bounding-set=-all"] + argv
        self.note(f"$ {' '.join(argv)}")
        process = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                   text=True, env=env)
        if clock:
            self.wait_for("the session to start", lambda: glob.glob(os.path.join(sessions, "*.csv")),
                          timeout=60, step=0.05)
            self.start_clock()
        output, _ = process.communicate(timeout=duration + 60)
        self.monitor_output = output
        self.log.write(output[-20000:])
        assert process.returncode == 0, f"veltrow-cli monitor exited with {process.returncode}"
        files = glob.glob(os.path.join(sessions, "*.csv"))
        assert len(files) == 1, f"expected one session file, found {files}"
        self.session_file = files[0]
        with open(files[0], newline="", encoding="utf-8-sig") as f:
            rows = list(csv.DictReader(f))
        for row in rows:
            self.log.write(",".join(row[k] for k in ("Time", "Record", "Detail", "Keypad", "Connection",
                                                      "Signal dBm", "Signal source", "Battery %")) + "\n")
        return rows

    def simulate(self, duration, assign=()):
        """The same scenario played in the simulated world, on a virtual clock."""
        sessions = os.path.join(self.dir, "simulated")
        home = os.path.join(self.dir, "simhome")
        os.makedirs(home, exist_ok=True)
        argv = [os.path.join(self.config["build"], "src/app/cli/veltrow-cli"), "monitor",
                f"--simulate={self.scenario_path}", "--virtual-time", "--duration", str(duration),
                "--sessions-dir", sessions, "--quiet", "--no-notify"]
        for slot, address in assign:
            argv += ["--assign", f"{slot}={address}"]
        env = {"PATH": "/usr/bin:/bin", "HOME": home, "LANG": "C.UTF-8", "TZ": "UTC",
               "XDG_RUNTIME_DIR": home, "QT_QPA_PLATFORM": "offscreen"}
        self.run(*argv, env=env)
        files = glob.glob(os.path.join(sessions, "*.csv"))
        with open(files[0], newline="", encoding="utf-8-sig") as f:
            return list(csv.DictReader(f))

    def close(self, failed=False):
        for p in reversed(self.processes):
            if p.poll() is None:
                p.terminate()
        for p in reversed(self.processes):
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        for p in self.processes:
            if failed or p.returncode not in (0, -15):
                self.log.write(f"---- {p.lab_name} (exit {p.returncode}) ----\n{self.tail(p)}\n")
        self.processes.clear()
        # The controllers go with btvirt; the next scenario starts from none.
        deadline = time.monotonic() + 10
        while os.path.isdir("/sys/class/bluetooth") and os.listdir("/sys/class/bluetooth") \
                and time.monotonic() < deadline:
            time.sleep(0.1)
