#!/usr/bin/env python3
"""Runs a command with a CAN bus beside it.

    with_bus.py [--log FILE] -- COMMAND ARGS...

Starts the bus (canbus.py) on a free port of 127.0.0.1, hands its address to
the command in KELMIO_CANBUS ("127.0.0.1:PORT"), waits for the command and
exits with its exit code.  The command gets at most --timeout seconds.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from canbus import CanBusServer, run_test_program  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--log")
    ap.add_argument("--timeout", type=float, default=600)
    ap.add_argument("command", nargs=argparse.REMAINDER)
    args = ap.parse_args()
    cmd = args.command[1:] if args.command and args.command[0] == "--" else args.command
    if not cmd:
        ap.error("no command")
    with CanBusServer(0, args.log) as bus:
        env = dict(os.environ, KELMIO_CANBUS="127.0.0.1:%d" % bus.port)
        return run_test_program(cmd, env, args.timeout)

if __name__ == "__main__":
    sys.exit(main())
