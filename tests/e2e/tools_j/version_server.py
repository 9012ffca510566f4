#!/usr/bin/env python3
"""Loopback server for the update check: version_server.py PORT MODE.

MODE "silent" accepts connections and never answers; "@redirect" answers 302 to another host's
version.txt (which would say 9.99); "@big" serves 4 MB of letters; "@junk" 4 KB of binary
junk; any other MODE is served as the body of /mirakid/version.txt. Prints "ready" once listening."""
import http.server
import socket
import sys
import time

port, mode = int(sys.argv[1]), sys.argv[2]

if mode == "silent":
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("127.0.0.1", port))
    s.listen(16)
    print("ready", flush=True)
    held = []
    while True:
        conn, _ = s.accept()
        held.append(conn)  # kept open, never answered
else:
    body = {
        "@big": b"x" * (4 << 20),
        "@junk": bytes((i * 7919 + 13) % 256 for i in range(4096)),
    }.get(mode, mode.encode())

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            if mode == "@redirect" and self.path == "/mirakid/v.txt":
                self.send_response(200)
                self.send_header("Content-Length", "4")
                self.end_headers()
                self.wfile.write(b"9.99")
                return
            if self.path != "/mirakid/version.txt":
                self.send_error(404)
                return
            if mode == "@redirect":
                self.send_response(302)
                self.send_header("Location", "http://localhost:%d/mirakid/v.txt" % port)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, fmt, *args):
            sys.stderr.write("%s\n" % (fmt % args))

    http.server.HTTPServer.allow_reuse_address = True
    server = http.server.HTTPServer(("127.0.0.1", port), Handler)
    print("ready", flush=True)
    server.serve_forever()
