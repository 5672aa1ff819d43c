#!/usr/bin/env python3
"""HTTP peer for the HTTP client's tests: listens on 127.0.0.1 on a port the system picks,
prints "port N", then one JSON line per request it receives (method, path, header pairs,
base64 body), written before the answer goes out. Standard input takes "release" lines,
each letting one held request answer; the peer ends when its standard input closes.

Paths:
  /status/N          answers status N with the body "status N"
  /hold              waits for a "release" line, then answers 200 "released"
  /hold-body         answers 200 with half of a 16-byte body, then waits for a "release"
                     line before the rest
  /redirect?to=URL   answers 302 to URL
  /big?bytes=N       answers 200 with N bytes
  anything else      answers 200 "ok"

--tls CERT KEY serves https with that certificate and key.
"""
import base64
import http.server
import json
import ssl
import sys
import threading
import urllib.parse

HOLD_LIMIT_SECONDS = 60
CHUNK = 1 << 20

releases = threading.Semaphore(0)
output_lock = threading.Lock()


def emit(line):
    with output_lock:
        sys.stdout.write(line + "\n")
        sys.stdout.flush()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def record(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        emit(json.dumps({
            "method": self.command,
            "path": self.path,
            "headers": [[k, v] for k, v in self.headers.items()],
            "body": base64.b64encode(body).decode("ascii"),
        }))

    def answer(self, status, body, extra=()):
        self.send_response(status)
        for name, value in extra:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def serve(self):
        self.record()
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        if url.path.startswith("/status/"):
            status = int(url.path[len("/status/"):])
            self.answer(status, ("status %d" % status).encode())
        elif url.path == "/hold":
            releases.acquire(timeout=HOLD_LIMIT_SECONDS)
            self.answer(200, b"released")
        elif url.path == "/hold-body":
            self.send_response(200)
            self.send_header("Content-Length", "16")
            self.end_headers()
            self.wfile.write(b"x" * 8)
            self.wfile.flush()
            releases.acquire(timeout=HOLD_LIMIT_SECONDS)
            self.wfile.write(b"x" * 8)
        elif url.path == "/redirect":
            self.answer(302, b"", [("Location", query["to"][0])])
        elif url.path == "/big":
            self.stream(int(query["bytes"][0]))
        else:
            self.answer(200, b"ok")

    def stream(self, size):
        self.send_response(200)
        self.send_header("Content-Length", str(size))
        self.end_headers()
        chunk = b"x" * CHUNK
        while size > 0:
            part = chunk[:min(size, CHUNK)]
            self.wfile.write(part)
            size -= len(part)

    do_GET = do_POST = do_PUT = do_DELETE = serve


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    context = None

    def finish_request(self, request, client_address):
        if self.context:
            # The handshake runs in the handler's thread; a refused certificate ends it there.
            request = self.context.wrap_socket(request, server_side=True)
        super().finish_request(request, client_address)

    def handle_error(self, request, client_address):
        pass


def main():
    server = Server(("127.0.0.1", 0), Handler)
    if len(sys.argv) == 4 and sys.argv[1] == "--tls":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[2], sys.argv[3])
        server.context = context
    threading.Thread(target=server.serve_forever, daemon=True).start()
    emit("port %d" % server.server_address[1])
    for line in sys.stdin:
        if line.strip() == "release":
            releases.release()
    server.shutdown()


if __name__ == "__main__":
    main()
