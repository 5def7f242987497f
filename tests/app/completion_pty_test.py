#!/usr/bin/env python3
"""The bash completion of veltrow-cli and veltrow, typed into a real interactive bash.

A pty drives `bash --norc -i` with bash-completion loaded, as a user's shell has it, so
COMP_WORDBREAKS splits "--simulate=FILE" at the "=" as it does for people. Each case types a
line and Tab, then prints the line as completed.

Usage: completion_pty_test.py COMPLETION_SCRIPT
"""
import os
import pty
import select
import shutil
import sys
import tempfile
import time

BASH_COMPLETION = '/usr/share/bash-completion/bash_completion'

# What is typed before Tab, and the line it must become.
CASES = [
    ('veltrow-cli mon', 'veltrow-cli monitor '),
    ('veltrow-cli monitor --vir', 'veltrow-cli monitor --virtual-time '),
    ('veltrow-cli monitor --simulate=sc', 'veltrow-cli monitor --simulate=scenario.json '),
    ('veltrow-cli monitor --simulate=fo', 'veltrow-cli monitor --simulate=folder/'),
    ('veltrow-cli monitor --simulate-', 'veltrow-cli monitor --simulate-'),
    ('veltrow-cli monitor --sessions-dir f', 'veltrow-cli monitor --sessions-dir folder/'),
    ('veltrow-cli monitor --sessions-dir=f', 'veltrow-cli monitor --sessions-dir=folder/'),
    ('veltrow-cli monitor --mqtt-password-file=n',
     'veltrow-cli monitor --mqtt-password-file=notes.txt '),
    ('veltrow-cli monitor --duration ', 'veltrow-cli monitor --duration '),
    ('veltrow-cli summarize sc', 'veltrow-cli summarize scores.csv '),
    ('veltrow-cli summarize key', 'veltrow-cli summarize keypads 1.csv '),
    ('veltrow-cli report s', 'veltrow-cli report scenario.json '),
    ('veltrow-cli session-report scores.csv -o d', 'veltrow-cli session-report scores.csv -o day.pdf '),
    ('veltrow-cli session-report scores.csv --output=d',
     'veltrow-cli session-report scores.csv --output=day.pdf '),
    ('veltrow-cli venue --j', 'veltrow-cli venue --json '),
    ('veltrow --simulate=sc', 'veltrow --simulate=scenario.json '),
    ('veltrow --scr', 'veltrow --screenshot '),
    ('veltrow --screenshot=f', 'veltrow --screenshot=folder/'),
    ('veltrow --no-mq', 'veltrow --no-mqtt '),
]


def read_until(fd, marker, timeout=10.0):
    out = b''
    end = time.monotonic() + timeout
    while marker not in out:
        left = end - time.monotonic()
        if left <= 0:
            break
        ready, _, _ = select.select([fd], [], [], left)
        if not ready:
            break
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            break
        if not chunk:
            break
        out += chunk
    return out


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    script = os.path.abspath(sys.argv[1])
    if not os.path.exists(BASH_COMPLETION):
        print('bash-completion is not installed: ' + BASH_COMPLETION)
        return 1
    base = os.environ.get('TEST_TMPDIR') or None
    folder = tempfile.mkdtemp(prefix='veltrow-completion-', dir=base)
    try:
        for name in ('scenario.json', 'scores.csv', 'day.pdf', 'notes.txt', 'keypads 1.csv'):
            with open(os.path.join(folder, name), 'w') as f:
                f.write('x')
        os.mkdir(os.path.join(folder, 'folder'))
        env = {'PATH': '/usr/bin:/bin', 'HOME': folder, 'TERM': 'dumb', 'INPUTRC': '/dev/null',
               'PS1': '$ ', 'LANG': 'C.UTF-8'}
        pid, fd = pty.fork()
        if pid == 0:
            os.chdir(folder)
            os.execve('/bin/bash', ['bash', '--norc', '--noprofile', '-i'], env)
        setup = ('source %s\nsource %s\nbind "set bell-style none"\necho ready\n'
                 % (BASH_COMPLETION, script))
        os.write(fd, setup.encode())
        read_until(fd, b'\nready')
        failures = 0
        for number, (typed, expected) in enumerate(CASES):
            marker = '::%d::' % number
            # Tab, then to the line's start to turn it into an echo of itself between markers.
            line = typed + '\t\x01echo ' + marker + '\x05' + marker + '\n'
            os.write(fd, line.encode())
            # The echo's own line: from the line's start to the marker before its end.
            output = read_until(fd, ('\n' + marker).encode())
            if not output.endswith(b'\n'):
                rest = output[output.rfind(('\n' + marker).encode()) + 1:]
                if (marker + '\r\n').encode() not in rest[len(marker):]:
                    output += read_until(fd, b'\n', 2)
            output = output.decode('utf-8', 'replace')
            got = None
            for row in output.replace('\r', '').split('\n'):
                if row.startswith(marker) and row.endswith(marker) and len(row) > 2 * len(marker) - 1:
                    got = row[len(marker):-len(marker)]
            if got != expected:
                failures += 1
                print('FAIL %r: got %r, expected %r' % (typed, got, expected))
            else:
                print('ok   %r -> %r' % (typed, got))
        os.write(fd, b'exit\n')
        os.waitpid(pid, 0)
        return 1 if failures else 0
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
