#!/usr/bin/env python3
"""Loopback server for the update check: version_server.py PORT MODE.

MODE "silent" accepts connections and never answers; "trickle" answers 9.99 one byte every
2 s, headers included; "@redirect" answers 302 to another host's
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
elif mode == "trickle":
    import threading

    def trickle(conn):
        conn.recv(4096)
        try:
            for byte in b"HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\n9.99":
                conn.sendall(bytes([byte]))
                time.sleep(2)
        except OSError:
            pass
        conn.close()

    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("127.0.0.1", port))
    s.listen(16)
    print("ready", flush=True)
    while True:
        conn, _ = s.accept()
        threading.Thread(target=trickle, args=(conn,), daemon=True).start()
else:
    body = {
        "@big": b"x" * (4 << 20),
        "@junk": bytes((i * 7919 + 13) % 256 for i in range(4096)),
    }.get(mode, mode.encode())

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            sys.stderr.write("User-Agent: %s\n" % self.headers.get("User-Agent"))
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
