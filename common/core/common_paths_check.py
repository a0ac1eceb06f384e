#!/usr/bin/env python3
"""Checks the common folders against the Wine prefix's own folders.

core_tests.exe writes the four folders it is given; each must be the folder
the prefix keeps for it (drive C is $WINEPREFIX/drive_c) and must exist there.
"""
import os
import subprocess
import sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "gtest"))
import kelmio_testprogram  # noqa: E402  (runs the test program, judges its finish line)

# name: (folder below drive_c, with {user} for the prefix's user)
EXPECTED = {
    "documents": "users/{user}/Documents",
    "pictures": "users/{user}/Pictures",
    "common_appdata": "ProgramData",
    "common_documents": "users/Public/Documents",
}


def main():
    emulator, exe, out_dir = sys.argv[1:4]
    prefix = os.environ.get("WINEPREFIX")
    if not prefix:
        sys.exit("WINEPREFIX is not set")
    os.makedirs(out_dir, exist_ok=True)
    out = os.path.join(out_dir, "common_paths.txt")
    if os.path.exists(out):
        os.remove(out)
    env = dict(os.environ, KELMIO_COMMON_PATHS_OUT="Z:" + os.path.abspath(out).replace("/", "\\"))
    run = kelmio_testprogram.run([emulator, exe, "--gtest_filter=CommonPaths.FoldersOfThePrefix"], env=env,
                                 cwd=os.path.dirname(exe), stdin=subprocess.DEVNULL, timeout=120)
    if run.returncode != 0:
        sys.exit("core_tests.exe failed: %d" % run.returncode)
    drive_c = os.path.realpath(os.path.join(prefix, "drive_c"))
    users = [u for u in os.listdir(os.path.join(drive_c, "users")) if u != "Public"]
    errors = []
    with open(out, encoding="utf-8") as f:
        got = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
    for name, rel in EXPECTED.items():
        path = got.get(name)
        if not path:
            errors.append("%s: missing" % name)
            continue
        if not path.lower().startswith("c:\\") or not path.endswith("\\"):
            errors.append("%s: %s is not a folder of drive C ending with a backslash" % (name, path))
            continue
        linux = os.path.join(drive_c, *path[3:].rstrip("\\").split("\\"))
        if not os.path.isdir(linux):
            errors.append("%s: %s does not exist in the prefix" % (name, linux))
            continue
        wanted = [os.path.join(drive_c, rel.format(user=u)) for u in users] if "{user}" in rel else \
            [os.path.join(drive_c, rel)]
        real = os.path.realpath(linux)
        if not any(real == os.path.realpath(w) or os.path.normcase(linux) == os.path.normcase(w) for w in wanted):
            errors.append("%s: %s is not the prefix's %s" % (name, path, rel))
    for e in errors:
        print(e)
    if errors:
        sys.exit(1)
    print("common folders are the prefix's")


if __name__ == "__main__":
    main()
