#!/usr/bin/env python3
"""Reads the JSON texts the two JSON writers wrote (core_tests,
JsonPythonCheck.WriteSamples) with python's json module and compares the
values with the texts the test gave them."""
import json
import sys

TEXTS = [
    "plain",
    'quote " and backslash \\',
    "line\r\nbreak\ttab\x01\x1f",
    "Umlaute \u00e4\u00f6\u00fc\u00df \u20ac",
    '</script>{"x":1}',
]


def expected(with_object):
    d = {"t%d" % i: t for i, t in enumerate(TEXTS)}
    d["n"] = -12
    if with_object:
        d["o"] = {'k"ey': True}
    return d


def main(folder):
    failures = 0
    for name, with_object in (("qor.json", True), ("nox.json", False)):
        path = "%s/%s" % (folder, name)
        with open(path, "rb") as f:
            raw = f.read()
        try:
            got = json.loads(raw.decode("utf-8"))
        except ValueError as e:
            print("%s: not accepted: %s" % (name, e))
            failures += 1
            continue
        want = expected(with_object)
        if got != want:
            print("%s: read %r, expected %r" % (name, got, want))
            failures += 1
        else:
            print("%s: accepted, values equal" % name)
    # The writer's text of {"a":[1,2],"b":[{"c":1}]} after reading it.
    with open("%s/arrays.json" % folder, "rb") as f:
        raw = f.read()
    want = {"a": [1, 2], "b": [{"c": 1}]}
    try:
        got = json.loads(raw.decode("utf-8"))
    except ValueError as e:
        print("arrays.json: not accepted: %s" % e)
        failures += 1
    else:
        if got != want:
            print("arrays.json: read %r, expected %r" % (got, want))
            failures += 1
        else:
            print("arrays.json: accepted, values equal")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
