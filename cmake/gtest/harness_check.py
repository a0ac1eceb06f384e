#!/usr/bin/env python3
"""Checks of the test harness that need the clock or the exit code, run by
ctest on the Linux side with the test program under Wine.

  harness_check.py exit-time WINE PROGRAM
      A test program whose static destructor crashes after every test passed
      prints its clean-finish line, then its crash line, and ends within 5 s
      of its last line with a failing exit code.
  harness_check.py all-skipped WINE PROGRAM
      A run whose tests all skipped themselves ends with the skip exit code
      and its own finish line, not the clean one; a run with a passed and a
      skipped test ends with 0 and the clean one.
  harness_check.py wine-run RUNNER PROGRAM
      The case runner starts the program once more only when Wine ended at
      once without output; a run that printed anything keeps its exit code
      (a failure, the skip code) and is not repeated. Checked with a stand-in
      for wine that behaves as each case says. A process left behind holding
      the output does not hold the run open, and a program that never ends
      after the last line of its run is ended after the grace time.
  harness_check.py wine-exec RUNNER PROGRAM
      The scripts' way of starting a program passes arguments, input, output,
      errors (apart) and the exit code through as wine does; a process left
      behind holding the output does not hold the caller, and killing the
      starter ends the program. A start of a test program or of Wine's reg
      tool that ended at once without output is started once more and that
      is said; any other program is started once, silent or not.
"""
import os
import subprocess
import sys
import threading
import time

PASS_MARK = b"[ FINISHED ] all tests passed, the program ended its run cleanly"
SKIP_MARK = b"[ FINISHED ] every test skipped itself, the program ended its run cleanly"
CRASH_MARK = b"[  CRASHED ] after the last test: access violation (0xC0000005)"
SKIP_EXIT_CODE = 77
EXIT_LIMIT = 5.0


def run(wine, program, test_filter, limit=50):
    """Runs the program; returns exit code (None: killed at the limit), the
    (line, time) pairs of its output and the time it ended."""
    start = time.monotonic()
    proc = subprocess.Popen([wine, program, "--gtest_filter=" + test_filter], stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            cwd=os.path.dirname(program) or None)
    lines = []

    def read():
        for raw in iter(proc.stdout.readline, b""):
            lines.append((raw.rstrip(b"\r\n"), time.monotonic() - start))
            sys.stdout.buffer.write(raw)
            sys.stdout.flush()

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    try:
        rc = proc.wait(timeout=limit)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        print("the program did not end within %.0f s" % limit)
        rc = None
    ended = time.monotonic() - start
    reader.join(timeout=5)
    return rc, lines, ended


def check_exit_time(wine, program):
    rc, lines, ended = run(wine, program, "Crash.AtExitAfterAllPassed")
    finished = [t for line, t in lines if PASS_MARK in line]
    crashed = [t for line, t in lines if CRASH_MARK in line]
    errors = []
    if not finished:
        errors.append("no clean-finish line before the crash")
    if not crashed:
        errors.append("no crash line naming the time after the last test")
    if finished and crashed and crashed[0] < finished[0]:
        errors.append("the crash line came before the finish line")
    if rc is None:
        errors.append("the program did not end")
    elif rc == 0:
        errors.append("the program ended with exit code 0")
    if finished and ended - finished[0] > EXIT_LIMIT:
        errors.append("the program ended %.1f s after its finish line (at most %.0f s)"
                      % (ended - finished[0], EXIT_LIMIT))
    if finished:
        print("finish line at %.2f s, crash line at %s s, end at %.2f s, exit code %s"
              % (finished[0], "%.2f" % crashed[0] if crashed else "-", ended, rc))
    return errors


def check_all_skipped(wine, program):
    errors = []
    rc, lines, _ = run(wine, program, "Skips.SkipsItself*")
    output = b"\n".join(line for line, _ in lines)
    if rc != SKIP_EXIT_CODE:
        errors.append("all skipped: exit code %s, expected %d" % (rc, SKIP_EXIT_CODE))
    if SKIP_MARK not in output or PASS_MARK in output:
        errors.append("all skipped: not the skip finish line alone")
    rc, lines, _ = run(wine, program, "Skips.*")
    output = b"\n".join(line for line, _ in lines)
    if rc != 0:
        errors.append("one passed, two skipped: exit code %s, expected 0" % rc)
    if PASS_MARK not in output or SKIP_MARK in output:
        errors.append("one passed, two skipped: not the clean finish line alone")
    return errors


FAKE_WINE = """#!/bin/bash
n=$(( $(cat "$STARTS" 2>/dev/null || echo 0) + 1 ))
echo $n > "$STARTS"
w=$(echo "$PLAN" | cut -d' ' -f$n)
[ "${w%%,*}" = silent ] || echo "run $n of $*"
# "leave": a process started along keeps the output open long after the end.
[ "${w%%,*}" = leave ] && { sleep 100 & }
# "hang": the run's last line is out, but the program never ends.
if [ "${w%%,*}" = hang ]; then echo "[==========] 3 tests from 1 test suite ran. (5 ms total)"; exec sleep 100; fi
exit "${w##*,}"
"""


def check_starts(errors, name, starts, want_starts, rc, want_rc):
    """The starts the stand-in for wine counted in the file starts, and the
    exit code, against a case's; returns the starts."""
    with open(starts) as f:
        got_starts = int(f.read())
    if got_starts != want_starts:
        errors.append("%s: %d starts, expected %d" % (name, got_starts, want_starts))
    if rc != want_rc:
        errors.append("%s: exit code %d, expected %d" % (name, rc, want_rc))
    return got_starts


def check_wine_run(runner, program):
    import tempfile
    errors = []
    # Each start of the stand-in takes the next word of the plan:
    # "silent:N" ends with N and prints nothing, "talk:N" prints a line.
    cases = [
        ("silent:3 talk:0", 2, 0, ["run 2 of"]),
        ("silent:3 silent:5 talk:0", 2, 5, []),
        ("talk:1 talk:0", 1, 1, ["run 1 of"]),
        ("talk:77 talk:0", 1, 77, ["run 1 of"]),
        ("talk:0", 1, 0, ["run 1 of"]),
        ("leave:0", 1, 0, ["run 1 of"]),
        ("hang:0", 1, 137, ["run 1 of", "ended here"]),
    ]
    with tempfile.TemporaryDirectory() as tmp:
        fake = os.path.join(tmp, "wine")
        with open(fake, "w") as f:
            f.write(FAKE_WINE)
        os.chmod(fake, 0o755)
        for plan, want_starts, want_rc, want_lines in cases:
            starts = os.path.join(tmp, "starts")
            if os.path.exists(starts):
                os.remove(starts)
            env = dict(os.environ, PATH=tmp + os.pathsep + os.environ["PATH"], STARTS=starts,
                       PLAN=plan.replace(":", ","), KELMIO_WINE_RUN_GRACE="2")
            began = time.monotonic()
            proc = subprocess.run([runner, program], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                  stdin=subprocess.DEVNULL, timeout=60)
            out = proc.stdout.decode(errors="replace")
            got_starts = check_starts(errors, plan, starts, want_starts, proc.returncode, want_rc)
            for line in want_lines:
                if line not in out:
                    errors.append("%s: %r missing in the output" % (plan, line))
            if (want_starts == 2) != ("starting the program again" in out):
                errors.append("%s: the second start is not said on the output" % plan)
            took = time.monotonic() - began
            if took > 20:
                errors.append("%s: the runner ended only after %.0f s" % (plan, took))
            print("%s: %d starts, exit code %d, %.1f s" % (plan, got_starts, proc.returncode, took))
    return errors


FAKE_WINE_EXEC = """#!/bin/bash
n=$(( $(cat "$STARTS" 2>/dev/null || echo 0) + 1 ))
echo $n > "$STARTS"
# "silent" among the arguments: the first start ends with 1 and prints nothing.
case " $* " in *" silent "*) [ $n -eq 1 ] && exit 1 ;; esac
echo "args: $*"
echo "fixme:stand-in" >&2
read -r line
echo "read: $line"
[ "$1" = leave ] && { sleep 100 & }
[ "$1" = hang ] && { echo $$ > "$PIDFILE"; exec sleep 100; }
exit 3
"""


def check_wine_exec(runner, program):
    import tempfile
    errors = []
    with tempfile.TemporaryDirectory() as tmp:
        fake = os.path.join(tmp, "wine")
        with open(fake, "w") as f:
            f.write(FAKE_WINE_EXEC)
        os.chmod(fake, 0o755)
        pidfile = os.path.join(tmp, "pid")
        starts = os.path.join(tmp, "starts")
        env = dict(os.environ, PATH=tmp + os.pathsep + os.environ["PATH"], PIDFILE=pidfile, STARTS=starts)
        # arguments, the starts expected, the exit code expected, and whether
        # the second start is said
        cases = [
            (["plain", "a b"], 1, 3, False),
            (["leave", "a b"], 1, 3, False),
            (["silent", "--gtest_filter=A.*"], 2, 3, True),
            (["silent", "a b"], 1, 1, False),
            (["reg", "silent"], 2, 3, True),
        ]
        for args, want_starts, want_rc, said in cases:
            if os.path.exists(starts):
                os.remove(starts)
            began = time.monotonic()
            proc = subprocess.run([runner] + args, env=env, input=b"Zeile\n", capture_output=True, timeout=60)
            took = time.monotonic() - began
            name = " ".join(args)
            got_starts = check_starts(errors, name, starts, want_starts, proc.returncode, want_rc)
            want_out = ("args: %s\nread: Zeile\n" % name).encode() if want_rc == 3 else b""
            if proc.stdout != want_out:
                errors.append("%s: output %r" % (name, proc.stdout))
            again = b"wine-exec: Wine ended at once with exit code 1 and no output; starting the program again\n"
            want_err = (again if said else b"") + (b"fixme:stand-in\n" if want_rc == 3 else b"")
            if proc.stderr != want_err:
                errors.append("%s: errors %r" % (name, proc.stderr))
            if took > 20:
                errors.append("%s: the starter ended only after %.0f s" % (name, took))
            print("%s: %d starts, exit code %d, %.1f s" % (name, got_starts, proc.returncode, took))
        try:
            subprocess.run([runner, "hang"], env=env, input=b"\n", capture_output=True, timeout=3)
            errors.append("hang: the starter ended by itself")
        except subprocess.TimeoutExpired:
            pass
        time.sleep(1)
        with open(pidfile) as f:
            pid = int(f.read())
        try:
            # A zombie nobody reaped has ended as well.
            with open("/proc/%d/stat" % pid) as f:
                alive = f.read().rsplit(")", 1)[1].split()[0] != "Z"
        except FileNotFoundError:
            alive = False
        if alive:
            errors.append("hang: the program outlived its killed starter")
            os.kill(pid, 9)
        else:
            print("hang: the program ended with its killed starter")
    return errors


def main():
    mode, wine, program = sys.argv[1:4]
    errors = {"exit-time": check_exit_time, "all-skipped": check_all_skipped,
              "wine-run": check_wine_run, "wine-exec": check_wine_exec}[mode](wine, program)
    for e in errors:
        print("FAIL:", e)
    if errors:
        return 1
    print("harness check %s: OK" % mode)
    return 0


if __name__ == "__main__":
    sys.exit(main())
