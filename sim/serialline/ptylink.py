#!/usr/bin/env python3
"""A Linux pseudo-terminal as a COM port of the Wine prefix.

link_pty(low, high) opens a pty pair, switches it to raw mode and links the
first free `$WINEPREFIX/dosdevices/comN` (N from low to high) to its slave
side; the link is made atomically, so test runs in parallel never share a
number.  The program on the master side then talks to whatever opens
"COMN" under Wine.
"""
import os
import pty
import tty


class PtyPort:
    def __init__(self, master, slave, number, link):
        self.master = master
        self.slave = slave
        self.number = number
        self.link = link

    def renew(self):
        """Hangs the line up and puts a fresh pair under the same COM number:
        whoever holds the old port sees a dead line, the next opener gets
        the new one."""
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass
        self.master, self.slave = _raw_pair()
        tmp = self.link + ".new"
        try:
            os.unlink(tmp)
        except OSError:
            pass
        os.symlink(os.ttyname(self.slave), tmp)
        os.replace(tmp, self.link)

    def close(self):
        try:
            os.unlink(self.link)
        except OSError:
            pass
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def _raw_pair():
    master, slave = pty.openpty()
    tty.setraw(master)
    tty.setraw(slave)
    return master, slave


def link_pty(low=20, high=250):
    prefix = os.environ.get("WINEPREFIX")
    if not prefix:
        raise RuntimeError("WINEPREFIX is not set")
    dosdevices = os.path.join(prefix, "dosdevices")
    master, slave = _raw_pair()
    name = os.ttyname(slave)
    for n in range(low, high + 1):
        link = os.path.join(dosdevices, "com%d" % n)
        try:
            os.symlink(name, link)
        except FileExistsError:
            continue
        return PtyPort(master, slave, n, link)
    os.close(master)
    os.close(slave)
    raise RuntimeError("no free COM number from %d to %d" % (low, high))
