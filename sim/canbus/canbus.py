#!/usr/bin/env python3
"""A CAN bus on 127.0.0.1 that speaks the socketcand raw mode.

Every client opens a bus by name (`< open can0 >`), switches to raw mode
(`< rawmode >`) and then sends frames (`< send ID LEN B0 B1 ... >`); the bus
passes each frame to every other raw-mode client of the same bus as
`< frame ID SECS.USECS DATA >`.  An identifier written with 8 hex digits, or
one above 0x7FF, is an extended one and goes out with 8 digits, otherwise
with 3 (as socketcand does).  The sender gets nothing back, as on a real bus
the sending controller does not receive its own frame.

Started on its own it listens on a free port (or --port) and writes the port
into --port-file once it listens; --log writes one line per frame received
("<client> <bus> <ext 0|1> <id hex> <len> <data hex>"), so that a test can
check what went over the wire, the extended flag included.  Tests import it
and use CanBusServer directly.
"""
import argparse
import socket
import subprocess
import sys
import threading
import time

MAX_MSG = 4096  # longest message the bus accepts before it drops a client


# The line the test programs print when every test ran and passed and the
# program ended cleanly; a run without it failed, whatever its exit code.
PASS_MARK = b"[ FINISHED ] all tests passed, the program ended its run cleanly"


def finish_test_program(cmd, returncode, output):
    """Echoes a test program's output and judges its run."""
    sys.stdout.buffer.write(output or b"")
    sys.stdout.flush()
    if returncode == 0 and any(a.startswith("--gtest_filter") for a in cmd) and PASS_MARK not in (output or b""):
        print("the test program did not finish its run", flush=True)
        return 1
    return returncode


def run_test_program(cmd, env, timeout):
    """Runs a command (a test program under Wine, as a rule) to its end."""
    try:
        p = subprocess.run(cmd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, timeout=timeout)
    except subprocess.TimeoutExpired as e:
        finish_test_program(cmd, 1, e.output)
        print("the command did not end within %.0f s" % timeout, flush=True)
        return 1
    return finish_test_program(cmd, p.returncode, p.stdout)


class _Client:
    def __init__(self, sock, number):
        self.sock = sock
        self.number = number
        self.bus = None
        self.raw = False
        self.lock = threading.Lock()  # one writer at a time on the socket

    def send(self, text):
        data = text.encode("ascii")
        with self.lock:
            try:
                self.sock.sendall(data)
                return True
            except OSError:
                return False


class CanBusServer:
    """The bus: a listening socket and one reader thread per client."""

    def __init__(self, port=0, log_path=None, buses=None):
        self._listen = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self._listen.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self._listen.bind(("127.0.0.1", port))
        self._listen.listen(16)
        self.port = self._listen.getsockname()[1]
        self._clients = []
        self._lock = threading.Lock()
        self._log = open(log_path, "a", buffering=1) if log_path else None
        self._log_lock = threading.Lock()
        self._buses = buses  # None: every bus name is accepted
        self._t0 = time.monotonic()
        self._stop = False
        self._unplugged = False
        self._count = 0
        self.frames = []  # (client, bus, ext, id, data) of every frame received
        self._accept = threading.Thread(target=self._accept_loop, daemon=True)
        self._accept.start()

    # -- life cycle --------------------------------------------------------
    def close(self):
        self._stop = True
        try:
            self._listen.close()
        except OSError:
            pass
        with self._lock:
            clients = list(self._clients)
        for c in clients:
            try:
                c.sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            c.sock.close()
        if self._log:
            self._log.close()
            self._log = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def raw_clients(self, bus="can0"):
        with self._lock:
            return sum(1 for c in self._clients if c.raw and c.bus == bus)

    def wait_clients(self, n, bus="can0", timeout=10.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if self.raw_clients(bus) >= n:
                return True
            time.sleep(0.01)
        return False

    def drop_client(self, number):
        """Ends the connection of one client, as a bus that goes away would."""
        with self._lock:
            clients = [c for c in self._clients if c.number == number]
        for c in clients:
            try:
                c.sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
        return bool(clients)

    def unplug(self, keep=(), numbers=None):
        """The bus goes away for every client but those whose own address
        (getsockname() of their socket) is in keep, or only for the clients
        of the given numbers: their connections end, and new ones are
        closed at once, until plug().  Returns the numbers of the clients
        dropped."""
        keep = {tuple(k) for k in keep}
        with self._lock:
            self._unplugged = True
            gone = []
            for c in self._clients:
                try:
                    peer = c.sock.getpeername()
                except OSError:
                    peer = None
                if (c.number in numbers) if numbers is not None else peer not in keep:
                    gone.append(c)
        for c in gone:
            try:
                c.sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
        return [c.number for c in gone]

    def plug(self):
        """The bus takes new clients again."""
        with self._lock:
            self._unplugged = False

    # -- workers -----------------------------------------------------------
    def _accept_loop(self):
        while not self._stop:
            try:
                sock, _ = self._listen.accept()
            except OSError:
                return
            with self._lock:
                refused = self._unplugged
            if refused:
                try:
                    sock.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                sock.close()
                continue
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            with self._lock:
                self._count += 1
                client = _Client(sock, self._count)
                self._clients.append(client)
            threading.Thread(target=self._client_loop, args=(client,), daemon=True).start()

    def _client_loop(self, client):
        client.send("< hi >")
        pending = b""
        try:
            while not self._stop:
                try:
                    chunk = client.sock.recv(65536)
                except OSError:
                    break
                if not chunk:
                    break
                pending += chunk
                while True:
                    start = pending.find(b"<")
                    if start < 0:
                        pending = b""
                        break
                    end = pending.find(b">", start)
                    if end < 0:
                        pending = pending[start:]
                        if len(pending) > MAX_MSG:
                            raise ValueError("message too long")
                        break
                    msg = pending[start + 1:end].decode("ascii", "replace").split()
                    pending = pending[end + 1:]
                    if not self._handle(client, msg):
                        raise ValueError("refused")
        except ValueError:
            pass
        finally:
            with self._lock:
                if client in self._clients:
                    self._clients.remove(client)
            try:
                client.sock.close()
            except OSError:
                pass

    def _handle(self, client, msg):
        if not msg:
            return True
        cmd = msg[0]
        if cmd == "open" and len(msg) == 2 and client.bus is None:
            if self._buses is not None and msg[1] not in self._buses:
                client.send("< error could not open bus >")
                return False
            client.bus = msg[1]
            client.send("< ok >")
            return True
        if cmd == "rawmode" and client.bus is not None:
            # The client takes frames from now on, but the answer goes out
            # alone first: python-can reads it as one packet and fails when
            # a frame sticks to it, so frames for it wait a moment.
            with client.lock:
                client.raw = True
                try:
                    client.sock.sendall(b"< ok >")
                except OSError:
                    return False
                time.sleep(0.05)
            return True
        if cmd == "send" and client.raw:
            return self._forward(client, msg[1:])
        if cmd in ("echo",):
            client.send("< echo >")
            return True
        client.send("< error unknown command >")
        return True

    def _forward(self, client, args):
        try:
            id_text = args[0]
            can_id = int(id_text, 16)
            length = int(args[1])
            data = bytes(int(b, 16) for b in args[2:2 + length])
        except (IndexError, ValueError):
            client.send("< error bad frame >")
            return True
        if length < 0 or length > 8 or len(data) != length:
            client.send("< error bad frame >")
            return True
        ext = len(id_text) == 8 or can_id > 0x7FF
        can_id &= 0x1FFFFFFF if ext else 0x7FF
        elapsed = time.monotonic() - self._t0
        secs = int(elapsed)
        usecs = int((elapsed - secs) * 1e6)
        id_out = ("%08X" if ext else "%03X") % can_id
        # A frame without data keeps two blanks (python-can needs them).
        text = "< frame %s %d.%06d %s >" % (id_out, secs, usecs, data.hex().upper())
        with self._lock:
            targets = [c for c in self._clients if c is not client and c.raw and c.bus == client.bus]
            self.frames.append((client.number, client.bus, ext, can_id, data))
        if self._log:
            with self._log_lock:
                self._log.write("%d %s %d %X %d %s\n" % (client.number, client.bus, int(ext), can_id,
                                                         length, data.hex().upper()))
        for t in targets:
            t.send(text)
        return True


class RawBusClient:
    """A socketcand raw-mode client (frames as (ext, id, data))."""

    def __init__(self, port, bus="can0"):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=5)
        self.buf = b""
        assert self._msg() == "hi"
        self.sock.sendall(("< open %s >" % bus).encode())
        assert self._msg() == "ok"
        self.sock.sendall(b"< rawmode >")
        assert self._msg() == "ok"
        self.sock.settimeout(None)

    def _msg(self):
        while b">" not in self.buf:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise EOFError
            self.buf += chunk
        a, b = self.buf.index(b"<"), self.buf.index(b">")
        msg, self.buf = self.buf[a + 1:b].decode().strip(), self.buf[b + 1:]
        return msg

    def recv(self):
        while True:
            parts = self._msg().split()
            if parts and parts[0] == "frame":
                ext = len(parts[1]) == 8 or int(parts[1], 16) > 0x7FF
                data = bytes.fromhex(parts[3]) if len(parts) > 3 else b""
                return ext, int(parts[1], 16), data

    def send(self, ext, can_id, data):
        idt = ("%08X" if ext else "%03X") % can_id
        self.sock.sendall(("< send %s %d %s >" % (idt, len(data), " ".join("%02X" % b for b in data))).encode())

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--port", type=int, default=0, help="port to listen on (0: a free one)")
    ap.add_argument("--port-file", help="file that receives the port once the bus listens")
    ap.add_argument("--log", help="file that receives one line per frame")
    args = ap.parse_args()
    server = CanBusServer(args.port, args.log)
    if args.port_file:
        with open(args.port_file + ".tmp", "w") as f:
            f.write("%d\n" % server.port)
        import os
        os.replace(args.port_file + ".tmp", args.port_file)
    print("canbus listening on 127.0.0.1:%d" % server.port, flush=True)
    try:
        while True:
            time.sleep(3600)
    except KeyboardInterrupt:
        pass
    finally:
        server.close()


if __name__ == "__main__":
    sys.exit(main())
