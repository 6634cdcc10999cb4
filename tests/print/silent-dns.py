#!/usr/bin/env python3
"""Runs a command where the name server never answers: a name lookup waits as long as the resolver lets it.

    silent-dns.py [--timeout SECONDS] [--attempts N] COMMAND ARGS...

The command runs in a network and mount namespace of its own (the machine's own files and network are
untouched): only the loopback device, a resolv.conf naming 127.0.0.1 with the resolver's timeout and
attempts given, and an nsswitch.conf that asks DNS alone for host names. On 127.0.0.1 port 53 a UDP
socket and a TCP listener are bound and never read: a query is taken and never answered. The sockets are
handed to the command itself, so that they last exactly as long as it does. Needs root (or a user
namespace that may mount).
"""

import argparse
import os
import socket
import subprocess
import sys
import tempfile

INSIDE = "VELTRA_SILENT_DNS_INSIDE"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--timeout", type=int, default=5)
    p.add_argument("--attempts", type=int, default=2)
    p.add_argument("command", nargs=argparse.REMAINDER)
    args = p.parse_args()
    if not args.command:
        p.error("no command")
    if os.environ.get(INSIDE) != "1":
        os.environ[INSIDE] = "1"
        # unshare makes the new mount namespace private, so the bind mounts below stay in it.
        os.execvp("unshare", ["unshare", "--mount", "--net", "--", sys.executable] + sys.argv)
    del os.environ[INSIDE]
    subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
    folder = tempfile.mkdtemp(prefix="veltra-silent-dns-")
    files = {
        "/etc/resolv.conf": "nameserver 127.0.0.1\noptions timeout:%d attempts:%d\n" % (args.timeout, args.attempts),
        "/etc/nsswitch.conf": "hosts: dns\n",
    }
    for target, text in files.items():
        path = os.path.join(folder, os.path.basename(target))
        with open(path, "w") as f:
            f.write(text)
        subprocess.run(["mount", "--bind", path, target], check=True)
        # The mount holds the file; nothing is left behind in the shared /tmp.
        os.unlink(path)
    os.rmdir(folder)
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.bind(("127.0.0.1", 53))
    tcp = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    tcp.bind(("127.0.0.1", 53))
    tcp.listen(64)
    for s in (udp, tcp):
        s.set_inheritable(True)
    os.execvp(args.command[0], args.command)


if __name__ == "__main__":
    main()
