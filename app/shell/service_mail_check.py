#!/usr/bin/env python3
"""The service mail as the mail program receives it.

Registers the stand-in mail program as the prefix's "mailto" handler
(HKCR\\mailto\\shell\\open\\command) and a receiver under a settings key of
its own, runs shell_tests.exe (ServiceMailLive.*), then decodes the link the
stand-in wrote with urllib.parse: receiver, subject and the eleven body
lines, the typed request with its "&", "?", "#" and "%" intact.
"""
import os
import subprocess
import sys
import tempfile
import time
import urllib.parse
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "gtest"))
import kelmio_testprogram  # noqa: E402


def win(path):
    return "Z:" + path.replace("/", "\\")


def main():
    wine, exe, standin = sys.argv[1:4]
    key = "software\\KelmioTest\\ServiceMail_%d" % os.getpid()
    out = os.path.join(tempfile.mkdtemp(), "mail_link.txt")
    subprocess.run([wine, "reg", "add", "HKCR\\mailto\\shell\\open\\command", "/ve", "/d",
                    '"%s" "%%1"' % win(standin), "/f"], capture_output=True, timeout=120)
    subprocess.run([wine, "reg", "add", "HKCU\\" + key, "/v", "Contact_1", "/d", "service@example.test", "/f"],
                   capture_output=True, timeout=120)
    env = dict(os.environ, KELMIO_MAIL_KEY=key, KELMIO_MAIL_OUT=win(out))
    run = kelmio_testprogram.run([wine, exe, "--gtest_filter=ServiceMailLive.*"], env=env,
                                 cwd=os.path.dirname(exe), timeout=200)
    subprocess.run([wine, "reg", "delete", "HKCU\\" + key, "/f"], capture_output=True, timeout=120)
    if run.returncode != 0:
        sys.exit("shell_tests.exe failed: %d" % run.returncode)
    for _ in range(100):
        if os.path.exists(out) and os.path.getsize(out) > 0:
            break
        time.sleep(0.1)
    link = open(out, "rb").read().decode("utf-8")
    parsed = urllib.parse.urlsplit(link)
    if parsed.scheme != "mailto" or urllib.parse.unquote(parsed.path) != "service@example.test":
        sys.exit("wrong receiver: %r" % link)
    query = urllib.parse.parse_qs(parsed.query, keep_blank_values=True)
    if sorted(query) != ["Body", "subject"]:
        sys.exit("wrong fields: %r" % sorted(query))
    if query["subject"] != ["Kelmio VERSION 2: Service request"]:
        sys.exit("wrong subject: %r" % query["subject"])
    lines = query["Body"][0].split(" \r\n")
    heads = ["Request-date: ", "App-Version: ", "Windows-Version: ", "Compiler-Path(s): ", "Project: ",
             "Project-HW: ", "Prog-ID: ", "Baud: ", "Interface: ", "Protocol: ", "Request: "]
    if len(lines) != 11 or any(not l.startswith(h) for l, h in zip(lines, heads)):
        sys.exit("wrong body lines: %r" % lines)
    expected = {
        4: "Project: Pumpe & Co #1",
        6: "Prog-ID: 0xFE",
        7: "Baud: 250 KBit/s",
        8: "Interface: CAN",
        9: "Protocol: SAE-J1939",
        10: "Request: Erste Zeile\r\nA&B?c#d%e äöü",
    }
    for i, text in expected.items():
        if lines[i] != text:
            sys.exit("line %d: %r, expected %r" % (i + 1, lines[i], text))
    if not lines[3].startswith("Compiler-Path(s): ") or "Windows" in lines[3]:
        sys.exit("compiler paths: %r" % lines[3])
    print("CHECK OK: service mail")


if __name__ == "__main__":
    main()
