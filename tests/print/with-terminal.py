#!/usr/bin/env python3
"""Runs a command with a terminal of its own as its controlling terminal, as when it is started from one.

Its standard input and output stay what they were (the test's pipes); only /dev/tty is the terminal,
where libcups's own password prompt would read. Nobody ever types on it. The command dies with this
script, which ends with the command's exit code.
"""

import ctypes
import os
import signal
import sys

master, slave = os.openpty()
pid = os.fork()
if pid == 0:
    os.setsid()
    # The first terminal a session leader opens becomes its controlling terminal.
    os.close(os.open(os.ttyname(slave), os.O_RDWR))
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    os.close(master)
    os.close(slave)
    os.execvp(sys.argv[1], sys.argv[1:])
for fd in (0, 1, 2):
    os.close(fd)
signal.signal(signal.SIGTERM, lambda *_: os.kill(pid, signal.SIGKILL))
_, status = os.waitpid(pid, 0)
sys.exit(os.waitstatus_to_exitcode(status) if os.WIFEXITED(status) else 128 + os.WTERMSIG(status))
