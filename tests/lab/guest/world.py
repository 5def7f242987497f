"""The lab's world inside the guest: kernel modules, the emulated controllers, the system bus,
bluetoothd, the emulated keypads and the programs under test."""

import os
import subprocess
import time


class Lab:
    def __init__(self, config, name, log):
        self.config = config
        self.name = name
        self.log = log
        self.processes = []

    def note(self, text):
        self.log.write(f"[{time.monotonic():9.2f}] {text}\n")

    def run(self, *argv, check=True, **kwargs):
        self.note("$ " + " ".join(argv))
        done = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                              **kwargs)
        if done.stdout:
            self.log.write(done.stdout)
        if check and done.returncode != 0:
            raise AssertionError(f"{argv[0]} exited with {done.returncode}")
        return done

    def modprobe(self, *modules):
        self.run("modprobe", "-a", *modules)

    def close(self):
        for p in reversed(self.processes):
            if p.poll() is None:
                p.terminate()
        for p in reversed(self.processes):
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        self.processes.clear()
