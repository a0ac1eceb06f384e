#!/usr/bin/env python3
"""Local HTTP server for the web-client tests, on 127.0.0.1 and a free port.

run: web_server.py <emulator> <devices_tests.exe> <work folder> [<gtest filter> [tls]]
Starts the server, runs the test program's cases (WebClient* unless a
filter is given; filters separated by "|" run one after the other, each in
a process of its own) under Wine with
KELMIO_WEB_PORT (the port) and KELMIO_WEB_DIR (the work folder as a Windows
path), and ends with the program's exit code. With "tls" the server speaks
HTTPS with a throw-away certificate for 127.0.0.1 made now (openssl), whose
PEM file is handed over as KELMIO_WEB_CERT (a Windows path).

Every request is appended raw (request line, headers, body) to
<work>/requests.log, each after a line "=====REQUEST=====". The answer is
taken from the oldest file in <work>/queue/ (first line "STATUS <code>",
header lines, a blank line, the body); without one it is 200 with an empty
JSON object.

A few paths answer on their own, for the cases of a misbehaving server:
/loop (302 to itself, for ever), /redirect/<k> (302 to /redirect/<k-1>,
/redirect/0 answers 200 "arrived"), /see-other (303 to /redirect/0),
/to?<address> (302 to the address),
/silent (reads the request and never answers), /short (Content-Length 100,
50 bytes, then the connection closes), /chunked (a chunked answer of three
chunks) and /big/<n> (n bytes, byte i being i % 251)."""
import re
import http.server
import os
import ssl
import socketserver
import subprocess
import sys
import threading


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    work = "."

    def log_message(self, *args):
        pass

    def _serve(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        raw = self.requestline.encode("latin-1") + b"\r\n"
        for name, value in self.headers.items():
            raw += ("%s: %s\r\n" % (name, value)).encode("latin-1")
        raw += b"\r\n" + body
        with open(os.path.join(self.work, "requests.log"), "ab") as f:
            f.write(b"=====REQUEST=====\r\n" + raw + b"\r\n")
        if self._special():
            return
        status, headers, answer = 200, [("Content-Type", "application/json")], b"{}"
        queue = os.path.join(self.work, "queue")
        names = sorted(os.listdir(queue)) if os.path.isdir(queue) else []
        if names:
            path = os.path.join(queue, names[0])
            with open(path, "rb") as f:
                data = f.read()
            os.remove(path)
            head, _, answer = data.partition(b"\r\n\r\n")
            lines = head.decode("latin-1").split("\r\n")
            status = int(lines[0].split()[1])
            headers = [tuple(x.split(": ", 1)) for x in lines[1:] if x]
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(answer)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(answer)

    def _special(self):
        path = self.path.split("?")[0]
        m = re.fullmatch(r"/redirect/(\d+)", path)
        if path in ("/loop", "/see-other") or (m and int(m.group(1)) > 0):
            target = "/loop" if path == "/loop" else "/redirect/%d" % (int(m.group(1)) - 1 if m else 0)
            self.send_response(303 if path == "/see-other" else 302)
            self.send_header("Location", target)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return True
        if m:
            self._answer(b"arrived")
            return True
        if path == "/to":
            self.send_response(302)
            self.send_header("Location", self.path.split("?", 1)[1])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return True
        if path == "/silent":
            self.server.stopping.wait(60)
            self.close_connection = True
            return True
        if path == "/short":
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.write(b"s" * 50)
            self.wfile.flush()
            self.close_connection = True
            return True
        if path == "/chunked":
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for chunk in (b"first,", b"x" * 3000, b",last"):
                self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
            self.wfile.write(b"0\r\n\r\n")
            return True
        m = re.fullmatch(r"/big/(\d+)", path)
        if m:
            n = int(m.group(1))
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(n))
            self.end_headers()
            block = bytes(i % 251 for i in range(251 * 4096))
            sent = 0
            while sent < n:
                part = block[:min(len(block), n - sent)]
                self.wfile.write(part)
                sent += len(part)
            return True
        return False

    def _answer(self, body):
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    do_GET = do_POST = do_PATCH = do_DELETE = do_PUT = _serve


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def main():
    emulator, program, work = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3])
    cases = sys.argv[4] if len(sys.argv) > 4 else "WebClient*"
    tls = len(sys.argv) > 5 and sys.argv[5] == "tls"
    os.makedirs(os.path.join(work, "queue"), exist_ok=True)
    for name in os.listdir(os.path.join(work, "queue")):
        os.remove(os.path.join(work, "queue", name))
    open(os.path.join(work, "requests.log"), "wb").close()
    Handler.work = work
    server = Server(("127.0.0.1", 0), Handler)
    server.stopping = threading.Event()
    env = dict(os.environ)
    if tls:
        cert, key = os.path.join(work, "server.pem"), os.path.join(work, "server.key")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-sha256", "-days", "1",
                        "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:127.0.0.1",
                        "-addext", "extendedKeyUsage=serverAuth",
                        "-keyout", key, "-out", cert], check=True, capture_output=True, timeout=60)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
        env["KELMIO_WEB_CERT"] = "Z:" + cert.replace("/", "\\")
    threading.Thread(target=server.serve_forever, daemon=True).start()
    env["KELMIO_WEB_PORT"] = str(server.server_address[1])
    env["KELMIO_WEB_DIR"] = "Z:" + work.replace("/", "\\")
    for key in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY"):
        env.pop(key, None)
    rc = 0
    # Filters separated by "|" run one after the other, each in a process of its own.
    for one in cases.split("|"):
        try:
            one_rc = subprocess.call([emulator, program, "--gtest_filter=" + one], env=env, timeout=280)
        except subprocess.TimeoutExpired:
            print("the test program did not end in time")
            one_rc = 1
        rc = rc or one_rc
    server.stopping.set()
    server.shutdown()
    return rc


if __name__ == "__main__":
    sys.exit(main())
