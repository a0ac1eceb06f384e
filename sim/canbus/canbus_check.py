#!/usr/bin/env python3
"""The bus itself: two python-can clients and a raw client exchange frames;
the sender does not hear itself; frames keep their identifiers, lengths,
data and, at the raw client, their extended form; bad input is refused."""
import os
import socket
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from canbus import CanBusServer  # noqa: E402
import can  # noqa: E402


def raw_client(port, bus="can0"):
    s = socket.create_connection(("127.0.0.1", port), timeout=5)
    buf = b""

    def read_msg():
        nonlocal buf
        while b">" not in buf:
            buf += s.recv(4096)
        a, b = buf.index(b"<"), buf.index(b">")
        msg, buf = buf[a + 1:b].decode().strip(), buf[b + 1:]
        return msg

    assert read_msg() == "hi"
    s.sendall(("< open %s >" % bus).encode())
    assert read_msg() == "ok"
    s.sendall(b"< rawmode >")
    assert read_msg() == "ok"
    return s, read_msg


def main():
    with CanBusServer(0) as bus:
        a = can.Bus(interface="socketcand", host="127.0.0.1", port=bus.port, channel="can0")
        b = can.Bus(interface="socketcand", host="127.0.0.1", port=bus.port, channel="can0")
        other = can.Bus(interface="socketcand", host="127.0.0.1", port=bus.port, channel="can1")
        raw, read_msg = raw_client(bus.port)
        assert bus.wait_clients(3), "clients did not join"
        a.send(can.Message(arbitration_id=0x123, is_extended_id=False, data=[1, 2, 3]))
        a.send(can.Message(arbitration_id=0x1ABCDE0F, is_extended_id=True, data=[]))
        m1, m2 = b.recv(2), b.recv(2)
        assert m1 and m1.arbitration_id == 0x123 and bytes(m1.data) == b"\x01\x02\x03", m1
        assert m2 and m2.arbitration_id == 0x1ABCDE0F and m2.dlc == 0, m2
        assert a.recv(0.2) is None, "the sender heard itself"
        assert other.recv(0.2) is None, "a frame crossed to another bus"
        f1, f2 = read_msg(), read_msg()
        assert f1.startswith("frame 123 ") and f1.endswith(" 010203"), f1
        assert f2.startswith("frame 1ABCDE0F ") and len(f2.split()) == 3, f2
        # An 8-digit identifier below 0x800 is extended.
        raw.sendall(b"< send 00000005 1 7a >< send 7ff 0 >")
        m3, m4 = b.recv(2), b.recv(2)
        assert m3.arbitration_id == 5 and bytes(m3.data) == b"\x7a", m3
        assert m4.arbitration_id == 0x7FF and m4.dlc == 0, m4
        assert bus.frames[-2][2] is True and bus.frames[-1][2] is False
        raw.sendall(b"< send 123 9 1 2 3 4 5 6 7 8 9 >")
        assert read_msg() == "error bad frame"
        for x in (a, b, other):
            x.shutdown()
        raw.close()
    print("bus ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
