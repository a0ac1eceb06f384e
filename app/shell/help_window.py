#!/usr/bin/env python3
"""The help of a fresh installation in the running program: Kelmio_Core.exe
started the way run.sh starts it (the user installation of tools/setup.sh,
which writes the German help into the shared folder), and driven by its
user (WindowHelp.* of shell_tests.exe, in a process of its own, real input
only): F1 opens the help window with its tree and first topic, and the user
walks every topic of the tree with the keyboard.

    help_window.py --bin BIN --dir FOLDER

FOLDER receives the bench and what the user saw (steps.txt, help_window.bmp,
one topic_NN.bmp per topic and topics.txt, the title each must show). The
check: the user's run passed, the program ended, and tesseract reads on each
topic's picture the heading of the title the tree has there (the menu
commands' topics among them); it ends with "CHECK OK: help"."""
import argparse
import difflib
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "sim", "ecusim"))
from console_flash import program_ended, user_install, zpath  # noqa: E402


def words(text):
    """Letters and digits only, lower case: what OCR and the title share."""
    return "".join(c for c in text.lower() if c.isalnum())


def heading(path):
    """The text tesseract reads in the picture's first lines."""
    # One thread: beside a loaded session its threads wait on each other for minutes.
    run = subprocess.run(["tesseract", path, "stdout", "-l", "deu", "--psm", "4"], stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, env=dict(os.environ, OMP_THREAD_LIMIT="1"), timeout=120)
    if run.returncode != 0:
        raise RuntimeError("tesseract %s: %s" % (path, run.stderr.decode("utf-8", "replace")))
    lines = [l.strip() for l in run.stdout.decode("utf-8", "replace").splitlines() if l.strip()]
    return lines[0] if lines else ""


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--bin", required=True)
    ap.add_argument("--dir", required=True)
    a = ap.parse_args()
    bin_dir, folder = os.path.abspath(a.bin), os.path.abspath(a.dir)
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)
    user = os.path.join(folder, "user")
    user_install(bin_dir, user)
    help_file = os.path.join(user, "shared", "GERMAN.qhf")
    errors = []
    if not os.path.isfile(help_file):
        errors.append("the user installation has no help file " + help_file)
    program = subprocess.Popen(["wine", "./Kelmio_Core.exe"], cwd=bin_dir, stdin=subprocess.DEVNULL,
                               stdout=open(os.path.join(folder, "program.out"), "wb"), stderr=subprocess.STDOUT)
    user_env = dict(os.environ, KELMIO_ROAD_DIR=zpath(folder), KELMIO_WINDOW_HELP=zpath(help_file))
    with open(os.path.join(folder, "user.err"), "wb") as err:
        run = subprocess.run(["wine", os.path.join(bin_dir, "shell_tests.exe"), "--gtest_filter=WindowHelp.*"],
                             cwd=bin_dir, env=user_env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=err, timeout=800)
    text = run.stdout.decode("utf-8", errors="replace")
    sys.stdout.write(text)
    ended = program_ended(program)
    print("PROGRAM %s" % ("ENDED" if ended else "STILL RUNNING"))
    if not (run.returncode == 0 and "[  PASSED  ] 1 test" in text):
        errors.append("the user's run failed (exit code %d)" % run.returncode)
    if not ended:
        errors.append("the program did not end")
    listing = os.path.join(folder, "topics.txt")
    seen = []
    if os.path.isfile(listing):
        with open(listing, encoding="utf-8") as f:
            seen = [l.rstrip("\n").split("\t", 1) for l in f if "\t" in l]
    if not seen:
        errors.append("no topic was shown")
    for picture, title in seen:
        read = heading(os.path.join(folder, picture))
        likeness = difflib.SequenceMatcher(None, words(read), words(title)).ratio()
        print("TOPIC %s %r read %r (%.2f)" % (picture, title, read, likeness))
        if likeness < 0.8:
            errors.append("%s shows %r, not the topic %r" % (picture, read, title))
    for title in ("Arbeitsablauf", "Öffnen...", "Speichern", "Compilieren", "Flash Device", "CAN Datenverkehr",
                  "HW Informationen auslesen", "Beenden"):
        if title not in [t for _, t in seen]:
            errors.append("the topic %r was not reached" % title)
    for e in errors:
        print("CHECK FAILED: " + e)
    if not errors:
        print("CHECK OK: help")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
