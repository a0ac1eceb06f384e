#!/usr/bin/env python3
"""Runs the installation step of run.sh (kelmio_user_install of tools/setup.sh)
on a fresh folder in a prefix without the program's settings, and then the
program's start-up from those settings (shell_tests.exe,
UserInstallStart.*): the main window must find both hardware templates and
the symbol library with its basic blocks; the shared folder holds the
German help "GERMAN.qhf". A second installation step keeps the library, the
help file and the values it set.

    userinstall_check.py <wine> <shell_tests.exe> <source folder> <build folder>
"""
import os
import shutil
import subprocess
import sys
import tempfile
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "gtest"))
import kelmio_testprogram  # noqa: E402

KEY = "HKCU\\software\\Kelmio"


def install(wine, source, build, folder):
    script = ('source "$1/tools/setup.sh"; wine() { "$KELMIO_WINE" "$@"; }; '
              'kelmio_user_install "$2"')
    env = dict(os.environ, BUILD_DIR=build, KELMIO_WINE=wine)
    return subprocess.run(["bash", "-c", script, "install", source, folder], env=env, timeout=240)


def values(wine, folder):
    path = os.path.join(folder, "check.reg")
    subprocess.run([wine, "reg", "export", KEY, "Z:" + path.replace("/", "\\"), "/y"],
                   capture_output=True, timeout=120)
    out = {}
    with open(path, "rb") as f:
        for line in f.read().decode("utf-16").splitlines():
            if line.startswith('"') and '"="' in line:
                name, value = line[1:].split('"="', 1)
                out[name] = value[:-1].replace("\\\\", "\\")
    return out


def main():
    wine, exe, source, build = sys.argv[1:5]
    subprocess.run([wine, "reg", "delete", KEY, "/f"], capture_output=True, timeout=120)
    folder = tempfile.mkdtemp(prefix="userinstall")
    errors = []
    try:
        if install(wine, source, build, folder).returncode != 0:
            sys.exit("the installation step failed")
        library = os.path.join(folder, "shared", "Symbols", "SymbolLibrary.lib")
        templates = sorted(os.listdir(os.path.join(folder, "shared", "Templates")))
        if not os.path.isfile(library):
            errors.append("no symbol library at %s" % library)
        if templates != ["declared.exf", "plain.exf"]:
            errors.append("templates: %r" % templates)
        help_file = os.path.join(folder, "shared", "GERMAN.qhf")
        if not os.path.isfile(help_file):
            errors.append("no help file at %s" % help_file)
        win = "Z:" + folder.replace("/", "\\")
        want = {"ControlPath": win + "\\shared\\Templates", "SharedPath": win + "\\shared",
                "WorkPath": win + "\\work", "SymbolPath": win + "\\shared\\Symbols", "CRCanvas": "16777215"}
        got = values(wine, folder)
        for name, value in want.items():
            if got.get(name) != value:
                errors.append("%s: %r, expected %r" % (name, got.get(name), value))

        run = kelmio_testprogram.run([wine, exe, "--gtest_filter=UserInstallStart.*"],
                                     env=dict(os.environ, KELMIO_USERINSTALL_CHECK="1"),
                                     cwd=os.path.dirname(exe), timeout=200)
        if run.returncode != 0:
            errors.append("shell_tests.exe (UserInstallStart.*) failed: %d" % run.returncode)

        # Once more: the library stays as it is, and so do the values (as
        # the program's run left them).
        before = os.stat(library).st_mtime_ns if os.path.isfile(library) else None
        help_before = os.stat(help_file).st_mtime_ns if os.path.isfile(help_file) else None
        got = values(wine, folder)
        if install(wine, source, build, folder).returncode != 0:
            errors.append("the second installation step failed")
        if os.path.isfile(library) and os.stat(library).st_mtime_ns != before:
            errors.append("the second installation step wrote the library again")
        if os.path.isfile(help_file) and os.stat(help_file).st_mtime_ns != help_before:
            errors.append("the second installation step wrote the help file again")
        if values(wine, folder) != got:
            errors.append("the second installation step changed the settings")
    finally:
        subprocess.run([wine, "reg", "delete", KEY, "/f"], capture_output=True, timeout=120)
        shutil.rmtree(folder, ignore_errors=True)
    for e in errors:
        print(e)
    if errors:
        sys.exit(1)
    print("user installation ok")


if __name__ == "__main__":
    main()
