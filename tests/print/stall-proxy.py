#!/usr/bin/env python3
"""A spooler that stops answering: a proxy on a unix socket in front of a CUPS server's socket.

It relays HTTP requests in both directions and counts them, over all connections, in the order
they begin. From request number RELAY on (0-based) it misbehaves as MODE says:
  hold  reads nothing more and answers nothing (a server that hangs; with RELAY 0 it accepts
        connections and never reads a byte)
  drop  passes the requests on whole but sends no answer back (the server acts, the client
        never hears)
  cut   passes on the request's header and half its body, then stops (the server holds half a
        request, the client hears nothing)
  trickle  relays the answers one byte every 20 ms (a server that is never quite silent)
  kill  sends SIGKILL to PID (the server dies mid-print), then closes the connection
  run   runs COMMAND once, before passing request RELAY on, and relays everything as usual
Each request is logged to LOG as "INDEX METHOD PATH OPERATION" when it begins (OPERATION the
IPP operation-id in hex, or - when the body was not read). Listens only on the unix socket given.
"""

import argparse
import os
import signal
import socket
import subprocess
import sys
import threading
import time

lock = threading.Lock()
count = 0
stalled = threading.Event()  # from here on, nothing goes back to the clients
trickling = threading.Event()  # from here on, the answers go back a byte at a time
ran = False


def log(args, line):
    with lock:
        with open(args.log, "a") as f:
            f.write(line + "\n")


def read_until(sock, buf, marker):
    while marker not in buf:
        data = sock.recv(65536)
        if not data:
            return None, buf
        buf += data
    end = buf.index(marker) + len(marker)
    return buf[:end], buf[end:]


def read_exact(sock, buf, n):
    while len(buf) < n:
        data = sock.recv(65536)
        if not data:
            return None, buf
        buf += data
    return buf[:n], buf[n:]


def read_body(sock, buf, headers):
    """The request body as sent (chunk framing kept) and what follows it."""
    length = headers.get("content-length")
    if length is not None:
        return read_exact(sock, buf, int(length))
    if headers.get("transfer-encoding", "").lower() == "chunked":
        body = b""
        while True:
            line, buf = read_until(sock, buf, b"\r\n")
            if line is None:
                return None, buf
            body += line
            size = int(line.split(b";")[0].strip() or b"0", 16)
            chunk, buf = read_exact(sock, buf, size + 2)
            if chunk is None:
                return None, buf
            body += chunk
            if size == 0:
                return body, buf
    return b"", buf


def answers(upstream, client):
    """Relays the server's answers until the proxy stalls."""
    try:
        while True:
            data = upstream.recv(65536)
            if not data:
                break
            if stalled.is_set():
                continue
            if trickling.is_set():
                for i in range(len(data)):
                    client.sendall(data[i : i + 1])
                    time.sleep(0.02)
                continue
            client.sendall(data)
    except OSError:
        pass
    if not stalled.is_set():
        try:
            client.shutdown(socket.SHUT_WR)
        except OSError:
            pass


def serve(args, client):
    global count, ran
    upstream = None
    buf = b""
    try:
        while True:
            with lock:
                index = count
                hold = args.mode == "hold" and index >= args.relay
                if not hold:
                    count += 1
            if hold:
                stalled.set()
                log(args, "%d hold - -" % index)
                threading.Event().wait()  # answers nothing, ever
            head, buf = read_until(client, buf, b"\r\n\r\n")
            if head is None:
                return
            lines = head.decode("latin-1").split("\r\n")
            method, path = (lines[0].split(" ") + ["", ""])[:2]
            headers = {}
            for line in lines[1:]:
                if ":" in line:
                    k, v = line.split(":", 1)
                    headers[k.strip().lower()] = v.strip()
            misbehave = index >= args.relay
            if misbehave and args.mode == "drop":
                stalled.set()
            if misbehave and args.mode == "trickle":
                trickling.set()
            if misbehave and args.mode == "kill":
                log(args, "%d %s %s -" % (index, method, path))
                os.kill(args.pid, signal.SIGKILL)
                return
            if index == args.relay and args.mode == "run" and not ran:
                ran = True
                subprocess.run(args.command, shell=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if upstream is None:
                upstream = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                upstream.connect(args.to)
                threading.Thread(target=answers, args=(upstream, client), daemon=True).start()
            # The header goes on at once: the client may wait for "100 Continue" before its body.
            upstream.sendall(head)
            body, buf = read_body(client, buf, headers)
            if body is None:
                return
            operation = "0x%04x" % int.from_bytes(body[2:4], "big") if len(body) >= 4 else "-"
            log(args, "%d %s %s %s" % (index, method, path, operation))
            if misbehave and args.mode == "cut":
                stalled.set()
                upstream.sendall(body[: len(body) // 2])
                threading.Event().wait()
            upstream.sendall(body)
    except OSError:
        pass
    finally:
        if not stalled.is_set():
            client.close()
            if upstream is not None:
                upstream.close()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--listen", required=True)
    p.add_argument("--to", required=True)
    p.add_argument("--relay", type=int, default=1 << 30)
    p.add_argument("--mode", choices=["hold", "drop", "cut", "trickle", "kill", "run"], default="hold")
    p.add_argument("--pid", type=int, default=0)
    p.add_argument("--command", default="")
    p.add_argument("--log", default=os.devnull)
    args = p.parse_args()
    if os.path.exists(args.listen):
        os.unlink(args.listen)
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(args.listen)
    server.listen(16)
    # One write, so the reader sees the whole line at once; it may close its end right after.
    try:
        os.write(1, b"ready\n")
    except OSError:
        pass
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    while True:
        client, _ = server.accept()
        threading.Thread(target=serve, args=(args, client), daemon=True).start()


if __name__ == "__main__":
    main()
