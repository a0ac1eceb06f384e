#!/usr/bin/env python3
"""The online update in the running program against an FTP server that
stops sending midway: Kelmio_Core.exe started the way run.sh starts it (the
user installation of tools/setup.sh), the installation's update server set
to a local pyftpdlib server (platform/ftp_server.py) whose only installer
"Install Kelmio 2.10.0.0.msi" (200,000 bytes) stops coming after 65,536
bytes with the connection open; its user (WindowUpdate.* of shell_tests, in
a process of its own, real input only) chooses "Hilfe" -> "Nach Update
suchen", names the local file, watches the download window and clicks
"Abbrechen".

    update_window.py --bin BIN --dir FOLDER

FOLDER receives the bench and what the user saw (steps.txt, pictures). The
check: the user's run passed, the program ended, the local file is not
there (nor anything else in its folder), the server's password stands in
clear in no registry file of the prefix and no file of the bench; it ends
with "CHECK OK: update"."""
import argparse
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "platform"))
sys.path.insert(0, os.path.join(ROOT, "sim", "ecusim"))
import ftp_server  # noqa: E402
from console_flash import program_ended, user_install, wine_reg_add, zpath  # noqa: E402
from pyftpdlib.authorizers import DummyAuthorizer  # noqa: E402

INSTALLER = "Install Kelmio 2.10.0.0.msi"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--bin", required=True)
    ap.add_argument("--dir", required=True)
    a = ap.parse_args()
    bin_dir, folder = os.path.abspath(a.bin), os.path.abspath(a.dir)
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(os.path.join(folder, "downloads"))
    home = os.path.join(folder, "ftp", "cut")
    ftp_server.write(os.path.join(home, INSTALLER), ftp_server.pattern(200000, 11))
    user_install(bin_dir, os.path.join(folder, "user"))
    password = ftp_server.make_password()
    authorizer = DummyAuthorizer()
    authorizer.add_user("cut", password, home, perm="elr")
    server = ftp_server.serve(type("FastHandler", (ftp_server.FaultHandler,), {}), authorizer)
    for name, value in (("UpdateServer", "127.0.0.1"), ("UpdatePort", str(server.address[1])),
                        ("UpdateUser", "cut"), ("UpdatePublisher", "Kelmio Test Publisher")):
        wine_reg_add(name, value)
    env = dict(os.environ)
    for key in ("ftp_proxy", "FTP_PROXY", "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"):
        env.pop(key, None)
    saved = os.path.join(folder, "downloads", "update.msi")
    program = subprocess.Popen(["wine", "./Kelmio_Core.exe"], cwd=bin_dir, env=env, stdin=subprocess.DEVNULL,
                               stdout=open(os.path.join(folder, "program.out"), "wb"), stderr=subprocess.STDOUT)
    user_env = dict(env, KELMIO_WINDOW_UPDATE=zpath(saved), KELMIO_ROAD_DIR=zpath(folder),
                    KELMIO_FTP_PASSWORD=password)
    with open(os.path.join(folder, "user.err"), "wb") as err:
        user = subprocess.run(["wine", os.path.join(bin_dir, "shell_tests.exe"), "--gtest_filter=WindowUpdate.*"],
                              cwd=bin_dir, env=user_env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=err, timeout=600)
    text = user.stdout.decode("utf-8", errors="replace")
    sys.stdout.write(text)
    ended = program_ended(program)
    server.close_all()
    errors = []
    if not (user.returncode == 0 and "[  PASSED  ] 1 test" in text):
        errors.append("the user's run failed (exit code %d)" % user.returncode)
    if not ended:
        errors.append("the program did not end")
    if os.path.exists(saved):
        errors.append("the cut download stayed as %s (%d bytes)" % (saved, os.path.getsize(saved)))
    leftovers = [n for n in os.listdir(os.path.join(folder, "downloads"))]
    if leftovers:
        errors.append("files left in the download folder: %s" % leftovers)
    leaks = ftp_server.password_leaks(password, folder, os.path.join(folder, "ftp"))
    if leaks:
        errors.append("the password stands in clear in: " + ", ".join(leaks))
    for e in errors:
        print("CHECK FAILED: " + e)
    if errors:
        return 1
    print("CHECK OK: update")
    return 0


if __name__ == "__main__":
    sys.exit(main())
