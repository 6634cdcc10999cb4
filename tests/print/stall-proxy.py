#!/usr/bin/env python3
"""A spooler that stops answering: a proxy on a unix socket in front of a CUPS server's socket.

It relays HTTP requests in both directions and counts them, over all connections, in the order
they begin. From request number RELAY on (0-based) it misbehaves as MODE says:
  hold  reads nothing past request RELAY's header and answers nothing (a server that hangs; with
        RELAY 0 it accepts connections and never reads a byte)
  drop  passes the requests on whole but sends no answer back (the server acts, the client
        never hears)
  cut   passes on the request's header and half its body, then stops (the server holds half a
        request, the client hears nothing)
  trickle  relays the answers one byte every 20 ms (a server that is never quite silent)
  cut-answer  passes request RELAY on whole and relays its answer's header and the first BYTES
        bytes of its body, then closes the connection (the server acts, its answer comes cut short)
  kill  sends SIGKILL to PID (the server dies mid-print), then closes the connection
  run   runs COMMAND once, before passing request RELAY on, and relays everything as usual
  answer  answers the requests itself, passing none on, as ANSWER says:
        password  401 with a Basic challenge, at once after the header (as cupsd asks)
        early-not-ipp  HTTP 200 with a body that is not IPP, at once after the header, before the
        document
        and, once the whole request has arrived:
        500, 403  that HTTP error, with a text of its own
        ipp-error  an IPP answer server-error-internal-error with a status-message of its own
        ipp-no-job  an IPP answer successful-ok that names no job
        not-ipp  HTTP 200 with a body that is not IPP
        not-http  bytes that are not HTTP at all
        close  no answer: the connection is closed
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
cutting = threading.Event()  # from here on, the answer goes back cut short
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


def final_header_end(data):
    """Where the header of the first answer that is not an interim one (1xx) ends in data, or None."""
    start = 0
    while True:
        end = data.find(b"\r\n\r\n", start)
        if end < 0:
            return None
        if not data[start:].startswith(b"HTTP/1.1 1"):
            return end + 4
        start = end + 4


def answers(upstream, client, keep):
    """Relays the server's answers until the proxy stalls; once cutting, the answer's header and keep bytes
    of its body, then closes."""
    held = b""
    try:
        while True:
            data = upstream.recv(65536)
            if not data:
                break
            if stalled.is_set():
                continue
            if cutting.is_set():
                held += data
                end = final_header_end(held)
                if end is not None and len(held) >= end + keep:
                    client.sendall(held[: end + keep])
                    stalled.set()
                    client.shutdown(socket.SHUT_RDWR)
                    client.close()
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


WORDS = b"The fixture refuses this job"
NOT_IPP = b"This is not an IPP answer.\n"


def ipp_answer(request, status, message):
    """An IPP answer to the request: its version and request-id, the status, and an optional message."""

    def attr(tag, name, value):
        return bytes([tag]) + len(name).to_bytes(2, "big") + name + len(value).to_bytes(2, "big") + value

    body = b"\x02\x00" + status.to_bytes(2, "big") + request[4:8] + b"\x01"
    body += attr(0x47, b"attributes-charset", b"utf-8") + attr(0x48, b"attributes-natural-language", b"en")
    if message:
        body += attr(0x41, b"status-message", message)
    return body + b"\x03"


def http_answer(code, reason, content_type, body, extra=""):
    head = "HTTP/1.1 %d %s\r\n%sContent-Type: %s\r\nContent-Length: %d\r\n\r\n" % (
        code, reason, extra, content_type, len(body))
    return head.encode("latin-1") + body


def answer(args, client, buf, headers):
    """Answers one request as --answer says; false when the connection is done with."""
    kind = args.answer
    if kind == "password":
        client.sendall(http_answer(401, "Unauthorized", "text/plain", b"", 'WWW-Authenticate: Basic realm="CUPS"\r\n'))
        # Whatever else comes on this connection is dropped.
        while client.recv(65536):
            pass
        return False, buf
    if kind == "early-not-ipp":
        client.sendall(http_answer(200, "OK", "application/ipp", NOT_IPP))
        while client.recv(65536):
            pass
        return False, buf
    if headers.get("expect", "").lower() == "100-continue":
        client.sendall(b"HTTP/1.1 100 Continue\r\n\r\n")
    body, buf = read_body(client, buf, headers)
    if body is None or kind == "close":
        return False, buf
    if kind in ("500", "403"):
        reason = "Internal Server Error" if kind == "500" else "Forbidden"
        client.sendall(http_answer(int(kind), reason, "text/plain", WORDS + b"\n"))
    elif kind == "ipp-error":
        client.sendall(http_answer(200, "OK", "application/ipp", ipp_answer(body, 0x0500, WORDS)))
    elif kind == "ipp-no-job":
        client.sendall(http_answer(200, "OK", "application/ipp", ipp_answer(body, 0x0000, b"")))
    elif kind == "not-ipp":
        client.sendall(http_answer(200, "OK", "application/ipp", NOT_IPP))
    elif kind == "not-http":
        client.sendall(b"This is not HTTP at all.\r\n\r\n")
    return True, buf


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
                # The last request's answer still goes back: the server hangs once the next one begins.
                if index > 0:
                    head, buf = read_until(client, buf, b"\r\n\r\n")
                    if head is None:
                        return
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
            if misbehave and args.mode == "answer":
                log(args, "%d %s %s -" % (index, method, path))
                more, buf = answer(args, client, buf, headers)
                if not more:
                    return
                continue
            if misbehave and args.mode == "kill":
                log(args, "%d %s %s -" % (index, method, path))
                os.kill(args.pid, signal.SIGKILL)
                return
            if index == args.relay and args.mode == "cut-answer":
                # The answers before it have all gone back: the client read each before it asked again.
                cutting.set()
            if index == args.relay and args.mode == "run" and not ran:
                ran = True
                subprocess.run(args.command, shell=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if upstream is None:
                upstream = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                upstream.connect(args.to)
                threading.Thread(target=answers, args=(upstream, client, args.bytes), daemon=True).start()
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
    p.add_argument("--mode", choices=["hold", "drop", "cut", "trickle", "cut-answer", "kill", "run", "answer"], default="hold")
    p.add_argument("--pid", type=int, default=0)
    p.add_argument("--command", default="")
    p.add_argument("--answer", default="close")
    p.add_argument("--bytes", type=int, default=0)
    p.add_argument("--log", default=os.devnull)
    run_server(p.parse_args(), serve)


def run_server(args, serve):
    """Listens on the unix socket args.listen, says "ready", and serves each connection on a thread of its own."""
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
