#!/usr/bin/env python3
"""Opens and saves real XML files that Debian packages install through
db_tests.exe under Wine, then checks each saved file with xmllint and
compares its elements, attributes and texts with the original using
python's xml.etree. Usage: xml_roundtrip.py <emulator> <db_tests.exe> <work dir>"""
import os, subprocess, sys
import xml.etree.ElementTree as ET
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "gtest"))
import kelmio_testprogram  # noqa: E402  (runs the test program, judges its finish line)

CANDIDATES = [
    "/etc/xml/catalog",
    "/etc/fonts/fonts.conf",
    "/usr/share/mime/packages/freedesktop.org.xml",
    "/usr/share/xml/iso-codes/iso_3166-1.xml",
    "/usr/share/xml/iso-codes/iso_15924.xml",
]


def shape(element):
    """Tag, attributes and stripped text of every element, in document order."""
    return [(e.tag, sorted(e.attrib.items()), (e.text or "").strip()) for e in element.iter()]


def main():
    emulator, exe, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    files = [f for f in CANDIDATES if os.path.isfile(f)]
    if len(files) < 2:
        sys.exit("fewer than two of the sample files are installed")
    to_win = lambda p: "Z:" + os.path.abspath(p).replace("/", "\\")
    pairs = [(f, os.path.join(work, "%d.xml" % i)) for i, f in enumerate(files)]
    for _, out in pairs:
        if os.path.exists(out):
            os.remove(out)
    listing = os.path.join(work, "list.txt")
    with open(listing, "w") as f:
        f.write("".join("%s|%s\n" % (to_win(a), to_win(b)) for a, b in pairs))
    env = dict(os.environ, KELMIO_XML_ROUNDTRIP=to_win(listing))
    run = kelmio_testprogram.run([emulator, exe, "--gtest_filter=XmlRoundTrip.*"], env=env,
                                 cwd=os.path.dirname(exe), stdin=subprocess.DEVNULL,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
    print(run.stdout)
    if run.returncode != 0:
        sys.exit("db_tests.exe did not finish cleanly")
    failed = 0
    for original, saved in pairs:
        lint = subprocess.run(["xmllint", "--noout", "--nonet", saved], stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True)
        if lint.returncode != 0:
            print("not well-formed:", original, lint.stdout[:2000])
            failed += 1
            continue
        a, b = shape(ET.parse(original).getroot()), shape(ET.parse(saved).getroot())
        if a != b:
            diff = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
            print("differs:", original, "element", diff, a[diff:diff + 1], b[diff:diff + 1], len(a), len(b))
            failed += 1
        else:
            print("same:", original, len(a), "elements")
    sys.exit(1 if failed else 0)


main()
