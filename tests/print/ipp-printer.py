#!/usr/bin/env python3
"""A print server of one printer whose default media is whatever the test says, on a unix socket.

    ipp-printer.py --listen SOCKET --out FILE --size X Y [--margins LEFT RIGHT TOP BOTTOM] [--media NAME]

It answers CUPS-Get-Default and Get-Printer-Attributes with the printer HOSTILE, whose media-col-default
is X by Y (1/100 mm, any 32-bit value) with the margins given, and whose media-default is NAME (none when
not given); a Print-Job it takes whole, writes the document to FILE and answers with job 1. It says
"ready" on its standard output once it listens. The HTTP reading and the listening are the stalling
proxy's.
"""

import argparse
import importlib.util
import os
import struct

_spec = importlib.util.spec_from_file_location("stall_proxy", os.path.join(os.path.dirname(__file__), "stall-proxy.py"))
proxy = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(proxy)

NAME = b"HOSTILE"


def value(tag, name, data):
    return bytes([tag]) + len(name).to_bytes(2, "big") + name + len(data).to_bytes(2, "big") + data


def integer(name, v):
    return value(0x21, name, struct.pack(">i", v))


def member(name, encoded):
    """A collection member: its name, then its value without a name of its own."""
    return value(0x4A, b"", name) + encoded


def collection(name, members):
    return value(0x34, name, b"") + b"".join(members) + value(0x37, b"", b"")


def printer_attributes(args):
    x, y = args.size
    left, right, top, bottom = args.margins
    size = collection(b"", [member(b"x-dimension", integer(b"", x)), member(b"y-dimension", integer(b"", y))])
    media = collection(
        b"media-col-default",
        [
            member(b"media-size", size),
            member(b"media-left-margin", integer(b"", left)),
            member(b"media-right-margin", integer(b"", right)),
            member(b"media-top-margin", integer(b"", top)),
            member(b"media-bottom-margin", integer(b"", bottom)),
        ],
    )
    out = b"\x04"
    out += value(0x42, b"printer-name", NAME)
    out += value(0x45, b"printer-uri-supported", b"ipp://localhost/printers/" + NAME)
    out += value(0x45, b"device-uri", b"file:/dev/null")
    out += value(0x41, b"printer-make-and-model", b"Hostile Printer")
    out += value(0x22, b"printer-is-accepting-jobs", b"\x01")
    if args.media:
        out += value(0x44, b"media-default", args.media.encode())
    return out + media


def attributes_end(body):
    """Where the request's attributes end and its document begins."""
    i = 8
    while i < len(body):
        tag = body[i]
        i += 1
        if tag == 0x03:
            return i
        if tag < 0x10:
            continue
        n = int.from_bytes(body[i : i + 2], "big")
        i += 2 + n
        n = int.from_bytes(body[i : i + 2], "big")
        i += 2 + n
    return len(body)


def answer(request, status, groups):
    body = b"\x02\x00" + status.to_bytes(2, "big") + request[4:8] + b"\x01"
    body += value(0x47, b"attributes-charset", b"utf-8") + value(0x48, b"attributes-natural-language", b"en")
    return proxy.http_answer(200, "OK", "application/ipp", body + groups + b"\x03")


def serve(args, client):
    buf = b""
    try:
        while True:
            head, buf = proxy.read_until(client, buf, b"\r\n\r\n")
            if head is None:
                return
            headers = {}
            for line in head.decode("latin-1").split("\r\n")[1:]:
                if ":" in line:
                    k, v = line.split(":", 1)
                    headers[k.strip().lower()] = v.strip()
            if headers.get("expect", "").lower() == "100-continue":
                client.sendall(b"HTTP/1.1 100 Continue\r\n\r\n")
            body, buf = proxy.read_body(client, buf, headers)
            if body is None:
                return
            if headers.get("transfer-encoding", "").lower() == "chunked":
                return  # not sent by the program
            operation = int.from_bytes(body[2:4], "big")
            if operation in (0x000B, 0x4001):
                client.sendall(answer(body, 0, printer_attributes(args)))
            elif operation == 0x0002:
                with open(args.out, "wb") as f:
                    f.write(body[attributes_end(body) :])
                client.sendall(answer(body, 0, b"\x02" + integer(b"job-id", 1)))
            else:
                client.sendall(answer(body, 0x0501, b""))
    except OSError:
        pass
    finally:
        client.close()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--listen", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--size", type=int, nargs=2, required=True)
    p.add_argument("--margins", type=int, nargs=4, default=[0, 0, 0, 0])
    p.add_argument("--media", default="")
    proxy.run_server(p.parse_args(), serve)

if __name__ == "__main__":
    main()
