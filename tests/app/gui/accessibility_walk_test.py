#!/usr/bin/python3
"""The window as a screen reader finds it, through the real AT-SPI bus.

Starts Xvfb, a private session bus and the AT-SPI bus and registry on it, runs the simulated
window on them and walks its accessible tree with pyatspi, as Orca would: every keypad row,
summary tile, sparkline, the alert banner and the graphs page's charts must have a name, a role
and their value as text. Skips (exit 77) only when the AT-SPI registry cannot start.

Usage: accessibility_walk_test.py VELTROW SCENARIO
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
veltrow, scenario = sys.argv[1], sys.argv[2]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def wait_for(predicate, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.2)
    return predicate()


def start_xvfb():
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x1000x24",
                             "-nolisten", "tcp"], pass_fds=[write], stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as pipe:
        display = pipe.readline().strip()
    return xvfb, ":" + display


def start_session_bus(folder):
    config = os.path.join(folder, "session.conf")
    with open(config, "w") as out:
        out.write(f"""<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:dir={folder}</listen>
<policy context="default"><allow send_destination="*" eavesdrop="true"/>
<allow eavesdrop="true"/><allow own="*"/></policy></busconfig>""")
    bus = subprocess.Popen(["dbus-daemon", f"--config-file={config}", "--nofork",
                            "--print-address=1"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                           text=True)
    return bus, bus.stdout.readline().strip()


def walk(node, depth=0, found=None):
    """Every showing accessible below `node`, depth first, as (role, name, value, node)."""
    if found is None:
        found = []
    try:
        states = node.getState()
        import pyatspi
        if depth > 0 and not states.contains(pyatspi.STATE_SHOWING):
            return found
        found.append((node.getRoleName(), node.name or "", node.description or "", node))
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                walk(child, depth + 1, found)
    except Exception:  # a widget that went away while walking
        pass
    return found


def main():
    folder = tempfile.mkdtemp(prefix="a11y-", dir=os.environ.get("TEST_TMPDIR"))
    processes = []
    try:
        xvfb, display = start_xvfb()
        processes.append(xvfb)
        bus, address = start_session_bus(folder)
        processes.append(bus)
        env = dict(os.environ)
        env.update(DISPLAY=display, DBUS_SESSION_BUS_ADDRESS=address, QT_QPA_PLATFORM="xcb",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
                   HOME=os.path.join(folder, "home"), XDG_CONFIG_HOME=os.path.join(folder, "config"),
                   XDG_DATA_HOME=os.path.join(folder, "data"), XDG_RUNTIME_DIR=folder,
                   NO_AT_BRIDGE="0", GTK_A11Y="atspi")
        env.pop("WAYLAND_DISPLAY", None)
        launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                    env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        processes.append(launcher)
        # The registry is up once the bus launcher answers with the AT-SPI bus's address.
        def accessibility_bus():
            result = subprocess.run(
                ["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                 "/org/a11y/bus", "org.a11y.Bus.GetAddress"], env=env, capture_output=True,
                text=True)
            return result.stdout.strip() if result.returncode == 0 else ""
        if not wait_for(accessibility_bus, 10):
            print("SKIP: the AT-SPI bus launcher did not start on a private session bus")
            return SKIP
        os.environ.update(DISPLAY=display, DBUS_SESSION_BUS_ADDRESS=address)
        import pyatspi
        desktop = pyatspi.Registry.getDesktop(0)
        if desktop is None:
            print("SKIP: the AT-SPI registry did not answer")
            return SKIP

        app = subprocess.Popen([veltrow, f"--simulate={scenario}", "--start", "--no-notify",
                                "--no-mqtt"], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True)
        processes.append(app)

        def application():
            for i in range(desktop.childCount):
                child = desktop.getChildAtIndex(i)
                if child is not None and child.name in ("veltrow", "Veltrow"):
                    return child
            return None
        window_app = wait_for(application, 20)
        if window_app is None:
            app.terminate()
            print("the window never showed on the AT-SPI bus:", app.communicate()[1][-2000:])
            return 1

        # The scenario's keypad drops at once, so the banner is up after the first samples.
        def rows_and_banner():
            nodes = walk(window_app)
            rows = [n for n in nodes if n[0] == "push button" and n[1].startswith("Keypad ")]
            alerts = [n for n in nodes if n[0] == "alert"]
            ready = len(rows) >= 2 and alerts and all("dBm" in r[2] for r in rows[:2])
            return nodes if ready else None
        nodes = wait_for(rows_and_banner, 30) or walk(window_app)

        rows = [n for n in nodes if n[0] == "push button" and n[1].startswith("Keypad ")]
        check(len(rows) >= 2, f"keypad rows as buttons: {[(n[0], n[1]) for n in nodes]}")
        for role, name, value, node in rows:
            check("·" in name, f"a row's name has its keypad: {name!r}")
            for column in ("Connection: ", "Disconnects: ", "Signal strength: "):
                check(column in value, f"row {name!r} says {column!r}: {value!r}")
            subtitle = name.split(" · ", 1)[-1]
            labels = [n[1] for n in walk(node) if n[0] == "label"]
            check(subtitle in labels, f"row {name!r} reads its shortened subtitle whole: {labels}")
            actions = node.queryAction()
            names = [actions.getName(i) for i in range(actions.nActions)]
            check("Press" in names or "press" in names, f"row {name!r} can be pressed: {names}")
        check(any("Connected" in n[2] for n in rows), f"a connected row: {[n[2] for n in rows]}")

        tiles = [n for n in nodes if n[0] == "label" and n[3].childCount == 0 and n[2]]
        tile_names = [n[1] for n in tiles]
        for tile in ("Keypads connected", "Wi-Fi on this computer", "Wi-Fi noise"):
            check(tile in tile_names, f"the tile {tile!r} read as one label with its value: "
                  f"{[(n[1], n[2]) for n in tiles]}")

        sparklines = [n for n in nodes if n[0] == "chart" and "two minutes" in n[1]]
        check(len(sparklines) >= 2, f"a sparkline per row: {[(n[0], n[1]) for n in nodes]}")
        for role, name, value, node in sparklines:
            check(value.startswith("Latest ") or value.startswith("No signal"),
                  f"sparkline value: {value!r}")
        measured = [n for n in sparklines if n[2].startswith("Latest ")]
        check(measured, "a sparkline with samples")
        if measured:
            number = measured[0][3].queryValue()
            check(-110 <= number.currentValue <= -20, f"sparkline number: {number.currentValue}")
            check(f"Latest {int(number.currentValue)} dBm" in measured[0][2],
                  f"number and text agree: {number.currentValue} / {measured[0][2]}")

        alerts = [n for n in nodes if n[0] == "alert"]
        check(len(alerts) == 1, f"one alert banner: {[(n[0], n[1]) for n in alerts]}")
        for role, name, value, node in alerts:
            check(name == "Alert" and value, f"the banner's name and text: {name!r} {value!r}")
            buttons = [n for n in walk(node) if n[0] == "push button"]
            check(any("Acknowledge" in n[1] for n in buttons),
                  f"the banner's Acknowledge button: {[n[1] for n in buttons]}")

        # On to the graphs page with the page switcher, as a keyboard user would.
        pickers = [n for n in walk(window_app) if n[0] == "push button" and n[1] == "View"]
        check(pickers, "the page switcher")
        graphs = []
        if pickers:
            # An open menu is a window of its own, which AT-SPI names in its events (the
            # application lists only its main windows): listen, as a screen reader does.
            from gi.repository import Atspi, GLib
            sources = []
            listener = Atspi.EventListener.new(lambda event: sources.append(event.source))
            for kind in ("object:state-changed:showing", "object:state-changed:focused",
                         "object:state-changed:selected", "window:activate", "window:create"):
                listener.register(kind)
            press(pickers[0][3])

            def graphs_item():
                GLib.MainContext.default().iteration(False)
                menus = [s for s in sources if s is not None and s.getRoleName() == "popup menu"]
                menus += [s.parent for s in sources if s is not None and s.parent is not None
                          and s.getRoleName().endswith("menu item")]
                for menu in menus:
                    items = [n for n in walk_all(menu) if n[0].endswith("menu item")]
                    found = [n for n in items if n[1].replace("&", "") == "Graphs"]
                    if found:
                        return found
                return None
            graphs = wait_for(graphs_item, 10)
            check(graphs, "a Graphs item in the switcher's menu")
        if pickers and graphs:
            press(graphs[0][3])

            def charts():
                found = [n for n in walk(window_app) if n[0] == "chart" and
                         "two minutes" not in n[1]]
                return found if len(found) >= 2 and all(n[2] for n in found) else None
            shown = wait_for(charts, 10) or []
            check(len(shown) >= 2, f"the graphs page's two charts: {[(n[1], n[2]) for n in shown]}")
            for role, name, value, node in shown:
                check(name and value, f"chart {name!r} has a value: {value!r}")
            check(any("dBm" in n[2] for n in shown), f"the timeline's values: {shown}")

        app.terminate()
        app.wait(10)
        if failures:
            print("\n".join(failures))
            return 1
        print(f"AT-SPI walk: {len(rows)} rows, {len(tile_names)} tiles, {len(sparklines)} "
              "sparklines, the banner and the graphs page's charts have names, roles and values")
        return 0
    finally:
        for process in reversed(processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
        shutil.rmtree(folder, ignore_errors=True)


def press(node):
    """Presses like a screen reader does. A button that opens a menu answers only once the menu
    closes again, so the call does not wait for the answer."""
    from gi.repository import Atspi, GLib
    action = node.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    Atspi.set_timeout(500, 15000)
    try:
        action.doAction(names.index("press") if "press" in names else 0)
    except GLib.Error:
        pass
    finally:
        Atspi.set_timeout(-1, -1)


def walk_all(node, found=None):
    """Every accessible below `node`, shown or not (menus keep their items while closed)."""
    if found is None:
        found = []
    try:
        found.append((node.getRoleName(), node.name or "", node.description or "", node))
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                walk_all(child, found)
    except Exception:
        pass
    return found


if __name__ == "__main__":
    sys.exit(main())
