"""Runs a test program from a check script on the Linux side.

A test program's run counts only when it printed its clean-finish line: the
exit code alone passes a program that ended in the middle of its run with 0.
`run` stands in for subprocess.run in the scripts that start a test program:
the program's output goes on to the script's own output (or into .stdout when
the caller asked for it), and a run without the line gets exit code 1.
"""
import subprocess
import sys
import tempfile

PASS_MARK = b"[ FINISHED ] all tests passed, the program ended its run cleanly"


def run(cmd, **kwargs):
    keep = kwargs.pop("stdout", None) is not None
    kwargs.pop("stderr", None)
    text = kwargs.pop("text", False) or kwargs.pop("universal_newlines", False)
    errors = kwargs.pop("errors", "replace")
    if "input" not in kwargs:
        kwargs.setdefault("stdin", subprocess.DEVNULL)
    # Into a file, not a pipe: a program under Wine whose output is a pipe
    # behaves otherwise (its clipboard never reaches the X display), and a
    # process it leaves behind cannot hold the run open.
    with tempfile.TemporaryFile() as log:
        try:
            p = subprocess.run(cmd, stdout=log, stderr=subprocess.STDOUT, **kwargs)
        except subprocess.TimeoutExpired:
            log.seek(0)
            sys.stdout.buffer.write(log.read())
            sys.stdout.flush()
            raise
        log.seek(0)
        out, rc = log.read(), p.returncode
    if not keep:
        sys.stdout.buffer.write(out)
        sys.stdout.flush()
    if PASS_MARK not in out:
        print("%s: no clean-finish line (exit code %d)" % (" ".join(map(str, cmd[:3])), rc), flush=True)
        rc = rc or 1
    return subprocess.CompletedProcess(cmd, rc, (out.decode("utf-8", errors) if text else out) if keep else None)
