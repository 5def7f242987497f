#!/usr/bin/python3
"""The emulated keypads and the script they follow.

    keypads.py SCENARIO.json SIGNALS-DIR hciN...

Each keypad of the scenario becomes a Bluetooth LE peripheral on its own controller (the n-th
keypad on the n-th hci given), served by the real bluetoothd through its D-Bus API: an
advertisement with its name, and a GATT application with HID over GATT (a boot keyboard whose
input report BlueZ turns into a real input device through uhid), Battery and Device Information.

It prints "ready" once every keypad is registered, then waits for "start" on standard input; from
then on the scenario's clock runs: each keypad's signal is written to SIGNALS-DIR/ADDRESS (the
patched controller emulator reads it for advertising reports and HCI Read RSSI), its battery
level is notified, its key presses are sent as input reports, and outside its "connected"
windows its controller is switched off (out of range) and back on when the next one begins.
"""

import json
import os
import random
import sys
import time

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

BLUEZ = "org.bluez"
GATT_SERVICE = "org.bluez.GattService1"
GATT_CHRC = "org.bluez.GattCharacteristic1"
GATT_DESC = "org.bluez.GattDescriptor1"
OBJECT_MANAGER = "org.freedesktop.DBus.ObjectManager"
PROPERTIES = "org.freedesktop.DBus.Properties"

# A boot keyboard: modifiers, a reserved byte and six key codes; five LED bits out.
REPORT_MAP = bytes([
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00,
    0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01, 0x75, 0x08, 0x81, 0x01,
    0x95, 0x05, 0x75, 0x01, 0x05, 0x08, 0x19, 0x01, 0x29, 0x05, 0x91, 0x02, 0x95, 0x01,
    0x75, 0x03, 0x91, 0x01, 0x95, 0x06, 0x75, 0x08, 0x15, 0x00, 0x25, 0x65, 0x05, 0x07,
    0x19, 0x00, 0x29, 0x65, 0x81, 0x00, 0xC0,
])
KEY_1_USAGE = 0x1E  # the usage of "1", KEY_1 on evdev


def uuid16(short):
    return f"0000{short:04x}-0000-1000-8000-00805f9b34fb"


def ay(data):
    return dbus.Array([dbus.Byte(b) for b in data], signature="y")


class Characteristic(dbus.service.Object):
    def __init__(self, bus, path, uuid, flags, value, service):
        super().__init__(bus, path)
        self.path = path
        self.uuid = uuid
        self.flags = flags
        self.value = bytes(value)
        self.service = service
        self.notifying = False
        self.descriptors = []

    def properties(self):
        return {GATT_CHRC: {
            "Service": dbus.ObjectPath(self.service),
            "UUID": self.uuid,
            "Flags": dbus.Array(self.flags, signature="s"),
            "Descriptors": dbus.Array([d.path for d in self.descriptors], signature="o"),
        }}

    @dbus.service.method(GATT_CHRC, in_signature="a{sv}", out_signature="ay")
    def ReadValue(self, options):
        return ay(self.value)

    @dbus.service.method(GATT_CHRC, in_signature="aya{sv}")
    def WriteValue(self, value, options):
        self.value = bytes(value)

    @dbus.service.method(GATT_CHRC)
    def StartNotify(self):
        self.notifying = True

    @dbus.service.method(GATT_CHRC)
    def StopNotify(self):
        self.notifying = False

    @dbus.service.signal(PROPERTIES, signature="sa{sv}as")
    def PropertiesChanged(self, interface, changed, invalidated):
        pass

    def notify(self, value):
        self.value = bytes(value)
        if self.notifying:
            self.PropertiesChanged(GATT_CHRC, {"Value": ay(self.value)}, [])


class Descriptor(dbus.service.Object):
    def __init__(self, bus, path, uuid, value, characteristic):
        super().__init__(bus, path)
        self.path = path
        self.uuid = uuid
        self.value = bytes(value)
        self.characteristic = characteristic

    def properties(self):
        return {GATT_DESC: {
            "Characteristic": dbus.ObjectPath(self.characteristic),
            "UUID": self.uuid,
            "Flags": dbus.Array(["read"], signature="s"),
        }}

    @dbus.service.method(GATT_DESC, in_signature="a{sv}", out_signature="ay")
    def ReadValue(self, options):
        return ay(self.value)


class Service(dbus.service.Object):
    def __init__(self, bus, path, uuid):
        super().__init__(bus, path)
        self.path = path
        self.uuid = uuid
        self.characteristics = []

    def properties(self):
        return {GATT_SERVICE: {
            "UUID": self.uuid,
            "Primary": True,
            "Characteristics": dbus.Array([c.path for c in self.characteristics], signature="o"),
        }}


class Application(dbus.service.Object):
    def __init__(self, bus, path):
        super().__init__(bus, path)
        self.bus = bus
        self.path = path
        self.objects = []

    def service(self, short):
        s = Service(self.bus, f"{self.path}/service{len(self.objects)}", uuid16(short))
        self.objects.append(s)
        return s

    def characteristic(self, service, short, flags, value):
        c = Characteristic(self.bus, f"{service.path}/char{len(self.objects)}", uuid16(short),
                           flags, value, service.path)
        service.characteristics.append(c)
        self.objects.append(c)
        return c

    def descriptor(self, characteristic, short, value):
        d = Descriptor(self.bus, f"{characteristic.path}/desc{len(self.objects)}", uuid16(short),
                       value, characteristic.path)
        characteristic.descriptors.append(d)
        self.objects.append(d)
        return d

    @dbus.service.method(OBJECT_MANAGER, out_signature="a{oa{sa{sv}}}")
    def GetManagedObjects(self):
        return {o.path: o.properties() for o in self.objects}


class Advertisement(dbus.service.Object):
    def __init__(self, bus, path, name):
        super().__init__(bus, path)
        self.name = name

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {
            "Type": "peripheral",
            "LocalName": self.name,
            "Appearance": dbus.UInt16(0x03C1),
            "ServiceUUIDs": dbus.Array([uuid16(0x1812), uuid16(0x180F)], signature="s"),
            "Discoverable": True,
        }

    @dbus.service.method("org.bluez.LEAdvertisement1")
    def Release(self):
        pass


def signal_at(keypad, t):
    """The scenario's signal at t: a fixed `rssi`, or points {"at", "dbm"} linear between them."""
    rssi = keypad.get("rssi", -60)
    if isinstance(rssi, (int, float)):
        return int(rssi)
    points = sorted(rssi, key=lambda p: p["at"])
    if t <= points[0]["at"]:
        return int(points[0]["dbm"])
    for a, b in zip(points, points[1:]):
        if t <= b["at"]:
            if b["at"] <= a["at"]:
                return int(b["dbm"])
            return int(round(a["dbm"] + (t - a["at"]) / (b["at"] - a["at"]) * (b["dbm"] - a["dbm"])))
    return int(points[-1]["dbm"])


def battery_at(keypad, t):
    points = sorted(keypad.get("battery", []), key=lambda p: p["at"])
    if not points:
        return None
    if t <= points[0]["at"]:
        return points[0]["level"]
    for a, b in zip(points, points[1:]):
        if t <= b["at"]:
            if b["at"] <= a["at"]:
                return b["level"]
            return int(round(a["level"] + (t - a["at"]) / (b["at"] - a["at"]) * (b["level"] - a["level"])))
    return points[-1]["level"]


def in_range_at(keypad, t):
    """Outside its "connected" windows a keypad is out of range: its controller is off. One that
    advertises stays in range throughout, as its advertisements go on in the simulated world."""
    if keypad.get("advertises"):
        return True
    windows = keypad.get("connected", [{"from": 0}])
    return any(w["from"] <= t and ("to" not in w or t < w["to"]) for w in windows)


class Laptop:
    """The scenario's "bluetooth" changes on the laptop's controller: powered off is an rfkill
    soft block, as the desktop's Bluetooth switch does; powered on lifts it."""

    def __init__(self, scenario):
        self.changes = sorted(scenario.get("bluetooth", []), key=lambda c: c["at"])
        self.blocked = False

    def step(self, t):
        state = None
        for change in self.changes:
            if change["at"] <= t:
                state = change["state"]
        if state is None:
            return
        blocked = state != 5
        if blocked != self.blocked:
            self.blocked = blocked
            log(f"laptop Bluetooth {'blocked' if blocked else 'unblocked'}")
            for name in os.listdir("/sys/class/rfkill"):
                with open(f"/sys/class/rfkill/{name}/name") as f:
                    if f.read().strip() == "hci0":
                        with open(f"/sys/class/rfkill/{name}/soft", "w") as soft:
                            soft.write("1" if blocked else "0")


class Keypad:
    def __init__(self, bus, index, keypad, adapter, signals):
        self.script = keypad
        self.adapter = adapter
        self.address = keypad["address"].upper()
        self.signal_file = os.path.join(signals, self.address)
        self.bus = bus
        self.powered = True
        self.presses = sorted(keypad.get("presses", []))
        self.battery_level = battery_at(keypad, 0)
        self.random = random.Random(f"{keypad['address']}")
        app = Application(bus, f"/lab/keypad{index}")
        hid = app.service(0x1812)
        app.characteristic(hid, 0x2A4A, ["read"], [0x11, 0x01, 0x00, 0x02])  # HID 1.11, flags
        app.characteristic(hid, 0x2A4B, ["read"], REPORT_MAP)
        app.characteristic(hid, 0x2A4C, ["write-without-response"], [0])
        app.characteristic(hid, 0x2A4E, ["read", "write-without-response"], [1])
        self.report = app.characteristic(hid, 0x2A4D, ["read", "notify"], [0] * 8)
        app.descriptor(self.report, 0x2908, [0, 1])  # report id 0, input
        if self.battery_level is not None:
            bas = app.service(0x180F)
            self.battery = app.characteristic(bas, 0x2A19, ["read", "notify"], [self.battery_level])
        dis = app.service(0x180A)
        app.characteristic(dis, 0x2A29, ["read"], b"Veltrow Lab")
        app.characteristic(dis, 0x2A24, ["read"], keypad["name"].encode())
        app.characteristic(dis, 0x2A25, ["read"], self.address.replace(":", "").encode())
        app.characteristic(dis, 0x2A26, ["read"], b"1.4.2")
        app.characteristic(dis, 0x2A50, ["read"], [0x02, 0x6B, 0x1D, 0x46, 0x02, 0x00, 0x01])
        self.app = app
        self.advertisement = Advertisement(bus, f"/lab/keypad{index}/advertisement", keypad["name"])
        self.adapter_path = f"/org/bluez/{adapter}"
        self.write_signal(0)

    def register(self, done):
        adapter = self.bus.get_object(BLUEZ, self.adapter_path)
        dbus.Interface(adapter, PROPERTIES).Set("org.bluez.Adapter1", "Alias", self.script["name"])
        pending = {"n": 2}

        def one_done(*_):
            pending["n"] -= 1
            if pending["n"] == 0:
                done()

        def failed(error):
            sys.stderr.write(f"keypads: {self.adapter}: {error}\n")
            GLib.idle_add(lambda: loop.quit())

        dbus.Interface(adapter, "org.bluez.GattManager1").RegisterApplication(
            self.app.path, {}, reply_handler=one_done, error_handler=failed)
        dbus.Interface(adapter, "org.bluez.LEAdvertisingManager1").RegisterAdvertisement(
            self.advertisement._object_path, {}, reply_handler=one_done, error_handler=failed)

    def write_signal(self, t):
        # The signal wanders up to `jitter` dB either side of the script, as in the simulated
        # world; BlueZ reports an advertiser again only when its signal changes.
        jitter = self.script.get("jitter", 2)
        value = signal_at(self.script, t) + (self.random.randint(-jitter, jitter) if jitter else 0)
        temporary = self.signal_file + ".new"
        with open(temporary, "w") as f:
            f.write(f"{value}\n")
        os.replace(temporary, self.signal_file)

    def set_powered(self, on):
        if on == self.powered:
            return
        self.powered = on
        log(f"{self.address} {'in range' if on else 'out of range'}: {self.adapter} {'on' if on else 'off'}")
        adapter = self.bus.get_object(BLUEZ, self.adapter_path)

        def done():
            # When the controller really went off or on, in the scenario's seconds: on a loaded
            # machine that can be a while after the script said so.
            log(f"powered {'on' if on else 'off'} {self.address} at {self.clock():.2f}")
            if on:
                self.readvertise()

        dbus.Interface(adapter, PROPERTIES).Set("org.bluez.Adapter1", "Powered", dbus.Boolean(on),
                                                reply_handler=done,
                                                error_handler=lambda e: log(f"power: {e}"))

    def readvertise(self):
        # The kernel drops advertising instances when a controller goes off, and bluetoothd does
        # not add them again: a keypad back in range advertises anew, as a real one does.
        manager = dbus.Interface(self.bus.get_object(BLUEZ, self.adapter_path),
                                 "org.bluez.LEAdvertisingManager1")

        def register(*_):
            manager.RegisterAdvertisement(self.advertisement._object_path, {},
                                          reply_handler=lambda: log(f"{self.address} advertising"),
                                          error_handler=lambda e: log(f"advertise: {e}"))

        manager.UnregisterAdvertisement(self.advertisement._object_path,
                                        reply_handler=register, error_handler=register)

    def press(self):
        log(f"{self.address} key press")
        # Down and up in one go: on a loaded machine a gap between them grows past the
        # kernel's auto-repeat delay.
        self.report.notify([0, 0, KEY_1_USAGE, 0, 0, 0, 0, 0])
        self.report.notify([0] * 8)

    def step(self, t, previous):
        self.write_signal(t)
        self.set_powered(in_range_at(self.script, t))
        level = battery_at(self.script, t)
        if level is not None and level != self.battery_level:
            self.battery_level = level
            self.battery.notify([level])
        for p in self.presses:
            if previous < p <= t and self.powered:
                self.press()


def log(text):
    sys.stderr.write(f"keypads: {text}\n")
    sys.stderr.flush()


def main():
    global loop
    scenario_path, signals = sys.argv[1], sys.argv[2]
    adapters = sys.argv[3:]
    with open(scenario_path) as f:
        scenario = json.load(f)
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SystemBus()
    loop = GLib.MainLoop()
    keypads = [Keypad(bus, i, k, adapters[i], signals)
               for i, k in enumerate(scenario["keypads"])]
    remaining = {"n": len(keypads)}

    def registered():
        remaining["n"] -= 1
        if remaining["n"] == 0:
            print("ready", flush=True)

    for k in keypads:
        k.register(registered)
        k.clock = lambda: time.monotonic() - clock["start"]

    clock = {"start": None, "previous": -1.0}
    laptop = Laptop(scenario)

    def tick():
        if clock["start"] is None:
            return True
        t = time.monotonic() - clock["start"]
        laptop.step(t)
        for k in keypads:
            k.step(t, clock["previous"])
        clock["previous"] = t
        return True

    def command(source, condition):
        line = sys.stdin.readline()
        if not line:
            loop.quit()
            return False
        if line.strip() == "start":
            clock["start"] = time.monotonic()
            log("clock started")
            tick()
        return True

    GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, command)
    GLib.timeout_add(200, tick)
    loop.run()


if __name__ == "__main__":
    main()
