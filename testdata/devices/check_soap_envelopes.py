#!/usr/bin/env python3
"""Checks the SOAP envelopes the local server received.

run: check_soap_envelopes.py <requests.log> <schema.xsd>
Takes every POST to a path under /envelope/ from the log of web_server.py,
checks that it is sent as text/xml with a SOAPAction header, and runs
xmllint on its body: well-formed and valid against the schema. Fails when
there is no such request or one does not pass."""
import os
import subprocess
import sys
import tempfile

MARK = b"=====REQUEST=====\r\n"


def requests(log):
    with open(log, "rb") as f:
        data = f.read()
    for one in data.split(MARK)[1:]:
        if one.endswith(b"\r\n"):
            one = one[:-2]  # the log's own line end
        head, _, body = one.partition(b"\r\n\r\n")
        lines = head.decode("latin-1").split("\r\n")
        headers = {}
        for line in lines[1:]:
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
        yield lines[0], headers, body


def main():
    log, schema = sys.argv[1], sys.argv[2]
    checked = failed = 0
    for line, headers, body in requests(log):
        parts = line.split()
        if len(parts) != 3 or parts[0] != "POST" or not parts[1].startswith("/envelope/"):
            continue
        checked += 1
        if not headers.get("content-type", "").startswith("text/xml") or "soapaction" not in headers:
            print("%s: not sent as a SOAP 1.1 message: %r" % (line, headers))
            failed += 1
        with tempfile.NamedTemporaryFile(suffix=".xml", delete=False) as f:
            f.write(body)
            path = f.name
        try:
            run = subprocess.run(["xmllint", "--noout", "--schema", schema, path],
                                 capture_output=True, text=True, timeout=30)
        finally:
            os.remove(path)
        if run.returncode != 0:
            print("%s: %s" % (line, run.stderr.strip()))
            failed += 1
    print("%d envelopes checked, %d failed" % (checked, failed))
    return 0 if checked and not failed else 1


if __name__ == "__main__":
    sys.exit(main())
