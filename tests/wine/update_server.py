#!/usr/bin/env python3
"""A stand-in for the update location, on 127.0.0.1 only.

    update_server.py ROOT PORT_FILE LOG_FILE

Serves the files under ROOT at /update/NAME, writes the port it got to
PORT_FILE and appends each request's raw head to LOG_FILE. A file
ROOT/NAME.rule changes how NAME is answered; its first word is one of

    status CODE      answer CODE with an empty body (302 adds a Location)
    stall            accept, read the request and never answer
    stall-body N     send the head and N bytes of the body, then go silent
    no-length        send the body without Content-Length, closing at its end
    slow BYTES MS    send BYTES at a time, pausing MS milliseconds between

Rules are read at each request, so a test may change them between runs.
"""
import os
import socketserver
import sys
import threading
import time

ROOT, PORT_FILE, LOG_FILE = sys.argv[1:4]
LOG_LOCK = threading.Lock()
BLOCK = 1 << 20


class Handler(socketserver.StreamRequestHandler):
    def handle(self):
        head = b""
        while not head.endswith(b"\r\n\r\n"):
            line = self.rfile.readline(65536)
            if not line:
                return
            head += line
        with LOG_LOCK, open(LOG_FILE, "ab") as log:
            log.write(head)
        target = head.split(b" ", 2)[1].decode("latin-1")
        name = target.removeprefix("/update/")
        path = os.path.join(ROOT, name)
        if "/" in name or not os.path.isfile(path):
            return self.answer(404, b"")
        rule = []
        if os.path.isfile(path + ".rule"):
            with open(path + ".rule") as f:
                rule = f.read().split()
        kind = rule[0] if rule else ""
        if kind == "status":
            return self.answer(int(rule[1]), b"")
        if kind == "stall":
            return self.silent()
        size = os.path.getsize(path)
        length = kind != "no-length"
        self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n")
        if length:
            self.wfile.write(b"Content-Length: %d\r\n" % size)
        self.wfile.write(b"Connection: close\r\n\r\n")
        sent = 0
        with open(path, "rb") as body:
            if kind == "stall-body":
                self.wfile.write(body.read(int(rule[1])))
                self.wfile.flush()
                return self.silent()
            step = int(rule[1]) if kind == "slow" else BLOCK
            pause = int(rule[2]) / 1000 if kind == "slow" else 0
            while block := body.read(step):
                self.wfile.write(block)
                sent += len(block)
                if pause:
                    self.wfile.flush()
                    time.sleep(pause)

    def answer(self, code, body):
        reason = {302: "Found", 404: "Not Found"}.get(code, "Status")
        extra = b"Location: http://127.0.0.1/elsewhere\r\n" if code == 302 else b""
        self.wfile.write(b"HTTP/1.1 %d %s\r\n%sContent-Length: %d\r\nConnection: close\r\n\r\n%s"
                         % (code, reason.encode(), extra, len(body), body))

    def silent(self):
        # Holds the connection open until the client gives up.
        self.wfile.flush()
        while self.rfile.read(1):
            pass


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


server = Server(("127.0.0.1", 0), Handler)
with open(PORT_FILE + ".new", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(PORT_FILE + ".new", PORT_FILE)
server.serve_forever()
