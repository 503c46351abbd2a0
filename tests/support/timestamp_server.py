#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""A time-stamp authority for tests: RFC 3161 over HTTP on 127.0.0.1.

Each POSTed request is answered by `openssl ts -reply` with the keys and
configuration make_signing_keys.sh wrote in KEYS. The port is written to
PORTFILE once the server listens. With --fail-first N the first N requests
are answered badly, as --fail-how says: "slow" (the answer comes after
--slow-seconds), "error" (HTTP 500), "garbage" (bytes that are no
time-stamp response) or "rejection" (a response of status rejection).
With --tls it answers HTTPS with KEYS/server.crt (the test CA's, for
127.0.0.1), which no system certificate authority vouches for.
"""
import argparse
import http.server
import os
import ssl
import subprocess
import tempfile
import threading
import time

parser = argparse.ArgumentParser()
parser.add_argument("keys")
parser.add_argument("portfile")
parser.add_argument("--fail-first", type=int, default=0)
parser.add_argument("--fail-how", default="slow",
                    choices=["slow", "error", "garbage", "rejection"])
parser.add_argument("--slow-seconds", type=float, default=5)
parser.add_argument("--tls", action="store_true")
args = parser.parse_args()

lock = threading.Lock()
asked = 0
# A TimeStampResp of status rejection (2), the text "nope" and the failure
# badRequest (bit 2).
REJECTION = bytes([0x30, 0x11, 0x30, 0x0F, 0x02, 0x01, 0x02, 0x30, 0x06, 0x0C, 0x04]) + \
    b"nope" + bytes([0x03, 0x02, 0x05, 0x20])


def reply_to(query):
    with tempfile.TemporaryDirectory() as folder:
        request = os.path.join(folder, "request.tsq")
        response = os.path.join(folder, "response.tsr")
        with open(request, "wb") as out:
            out.write(query)
        with lock:  # openssl counts its serial numbers in one file
            run = subprocess.run(
                ["openssl", "ts", "-reply", "-config", os.path.join(args.keys, "tsa.cnf"),
                 "-queryfile", request, "-out", response],
                capture_output=True)
        if run.returncode != 0:
            return None
        with open(response, "rb") as answer:
            return answer.read()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_POST(self):
        global asked
        query = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with lock:
            asked += 1
            failing = asked <= args.fail_first
        how = args.fail_how if failing else "good"
        if how == "slow":
            time.sleep(args.slow_seconds)
        if how == "error":
            self.answer(500, b"out of order", "text/plain")
        elif how == "garbage":
            self.answer(200, b"\x30\x03\x02\x01\x05garbage", "application/timestamp-reply")
        elif how == "rejection":
            self.answer(200, REJECTION, "application/timestamp-reply")
        else:
            body = reply_to(query)
            if body is None:
                self.answer(500, b"openssl ts failed", "text/plain")
            else:
                self.answer(200, body, "application/timestamp-reply")

    def answer(self, status, body, kind):
        try:
            self.send_response(status)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client gave up waiting

    def log_message(self, *_):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
if args.tls:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(args.keys, "server.crt"),
                            os.path.join(args.keys, "server.key"))
    server.socket = context.wrap_socket(server.socket, server_side=True)
with open(args.portfile + ".part", "w") as out:
    out.write(str(server.server_address[1]))
os.rename(args.portfile + ".part", args.portfile)
server.serve_forever()
