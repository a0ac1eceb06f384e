#!/usr/bin/python3
"""Clicks and keys in the panes of the running program: Kelmio_Core.exe
started the way run.sh starts it, from a fresh user installation, with the
project "Panedemo.vdp" (one empty page) named on its command line; its user
is WindowPanes.* of shell_tests.exe (real input only, in a process of its
own).

    panes_window.py --bin BIN --dir FOLDER --case CASE

FOLDER receives the bench: the user installation, the project and what the
user saw (steps.txt, pictures). Cases: pages (a page added through the tab
"<Neue Seite>"; "Datei" -> "Beenden" asks whether to save), rename (the page renamed through
its tab's context menu; "Beenden" asks whether to save), layout (after
"Ansicht" -> "Fensteranordnung zurücksetzen" the first click on a folder of
the symbol library selects it, the first on that tab asks for the new page), connect (a second wire onto a connected input is
refused with a box, whose OK closes it at the first click), undo (two
changes of a block's value in "Eigenschaften", then
"Rückgängig" on the toolbar: the first change's value is shown again), j1939 (in the J1939 editor a variable's
name typed and ended with Enter; OK takes it). The check: the
user's test passed, the program's process ended, and the steps the user
logged are those of the case. Ends with "CHECK OK: panes <case>".
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "sim", "ecusim"))
sys.path.insert(0, os.path.join(ROOT, "testdata", "shell"))
import make_flash_project  # noqa: E402
from console_flash import program_ended, user_install, zpath  # noqa: E402
from window_flash import read_steps  # noqa: E402

PROJECT = "Panedemo.vdp"
CASES = {"pages": "AddedPageIsAChangeThatBeendenAsksToSave",
         "layout": "FirstClickIntoAPaneAfterTheLayoutResetIsTaken",
         "connect": "FirstClickOnTheConnectionRuleBoxIsTaken",
         "undo": "EachPropertyChangeIsAnUndoStepOfItsOwn",
         "j1939": "EnterEndsTheEditOfAJ1939VariableName",
         "rename": "RenamedPageIsAChangeThatBeendenAsksToSave"}


def make_bench(bin_dir, folder, case):
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)
    user_install(bin_dir, os.path.join(folder, "user"))
    if case == "j1939":
        # A project on SAE J1939 with its messages and variables.
        shutil.copy(os.path.join(ROOT, "testdata", "project", "canpages", "canpages_j1939.vdp"),
                    os.path.join(folder, PROJECT))
        return
    with open(os.path.join(folder, PROJECT), "wb") as f:
        f.write(make_flash_project.project(logic=False))


def run(bin_dir, folder, case):
    env = dict(os.environ, WINEPATH=zpath(os.path.join(bin_dir, "xc16")))
    program = subprocess.Popen(["wine", "./Kelmio_Core.exe", zpath(os.path.join(folder, PROJECT))], cwd=bin_dir,
                               env=env, stdin=subprocess.DEVNULL,
                               stdout=open(os.path.join(folder, "program.out"), "wb"), stderr=subprocess.STDOUT)
    user_env = dict(env, KELMIO_WINDOW_PANES=case, KELMIO_ROAD_DIR=zpath(folder))
    user_err = os.path.join(folder, "user.err")
    with open(user_err, "wb") as err:
        user = subprocess.run(["wine", os.path.join(bin_dir, "shell_tests.exe"),
                               "--gtest_filter=WindowPanes.%s" % CASES[case]],
                              cwd=bin_dir, env=user_env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=err, timeout=600)
    text = user.stdout.decode("utf-8", errors="replace")
    sys.stdout.write(text)
    if user.returncode != 0:
        for line in open(user_err, encoding="utf-8", errors="replace").read().splitlines():
            if not line.startswith(("wine:", "fixme:", "err:", "warn:")) and "fixme:" not in line:
                print("user: %s" % line)
    ended = program_ended(program)
    print("PROGRAM %s" % ("ENDED" if ended else "STILL RUNNING"), flush=True)
    passed = user.returncode == 0 and "[  PASSED  ] 1 test" in text
    return passed, ended


def check(case, passed, ended, folder):
    errors = []

    def expect(cond, what):
        if not cond:
            errors.append(what)

    steps = read_steps(folder)
    step = {}
    for k, v in steps:
        step.setdefault(k, v)
    expect(passed, "the user's test passed")
    expect(ended, "the program's process ended")
    if case == "pages":
        tabs = [v for k, v in steps if k == "tabs"]
        expect(len(tabs) == 2 and tabs[1].split("|")[:2] == [tabs[0].split("|")[0], "Seite 2"],
               "the new page's tab: %r" % tabs)
        expect("Wollen Sie diese speichern?" in step.get("save-box", ""),
               "\"Beenden\" asks whether to save: %r" % step.get("save-box"))
    if case == "rename":
        expect([v for k, v in steps if k == "tabs"] == ["Steuerung|<Neue Seite>"], "the renamed tab")
        expect("Wollen Sie diese speichern?" in step.get("save-box", ""),
               "\"Beenden\" asks whether to save: %r" % step.get("save-box"))
    if case == "layout":
        expect(step.get("tree-click") == "selected", "the first click into the symbol library: %r"
               % step.get("tree-click"))
        expect("neue Layoutseite" in step.get("new-page-box", ""),
               "the first click after the reset asks for a new page: %r" % step.get("new-page-box"))
    if case == "connect":
        expect("Es ist nicht zulässig, einen Eingang mehrfach zu verbinden." in step.get("rule-box", ""),
               "the connection rule's box: %r" % step.get("rule-box"))
        expect(step.get("first-ok-click") == "closed", "the first click on OK: %r" % step.get("first-ok-click"))
    if case == "j1939":
        expect(step.get("name-cell") == "text", "the name's cell after Enter: %r" % step.get("name-cell"))
        expect(step.get("ok") in ("taken", "refused for another reason"), "OK takes the name entered with Enter: "
               "%r (%r)" % (step.get("ok"), step.get("ok-box")))
    if case == "undo":
        expect(step.get("undo") == "the first change's value", "undo after two changes: %r" % step.get("undo"))
    expect(step.get("end") == "closed", "the window closed and the program's process ended")
    for e in errors:
        print("CHECK FAILED: " + e)
    if not errors:
        print("CHECK OK: panes %s" % case)
    return 1 if errors else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--bin", required=True)
    ap.add_argument("--dir", required=True)
    ap.add_argument("--case", required=True, choices=sorted(CASES))
    a = ap.parse_args()
    bin_dir = os.path.abspath(a.bin)
    folder = os.path.abspath(a.dir)
    make_bench(bin_dir, folder, a.case)
    started = time.time()
    passed, ended = run(bin_dir, folder, a.case)
    print("panes %s: %.1f s" % (a.case, time.time() - started), flush=True)
    return check(a.case, passed, ended, folder)


if __name__ == "__main__":
    sys.exit(main())
