#!/usr/bin/env python3
"""Local FTP servers (pyftpdlib) for the FTP client tests, on 127.0.0.1 and
free ports.

run: ftp_server.py <emulator> <test program> <work folder> <gtest filter> [update]

Every folder below <work>/ftp is the home of the user of its name; all
users share one password made now (12 characters: letters, digits and one
punctuation character). Two servers serve the same homes: one sends as
fast as it can, the other in blocks of at most 300 bytes with a pause
after each. The test program's cases run under Wine with KELMIO_FTP_PORT,
KELMIO_FTP_SHORT_PORT, KELMIO_FTP_PASSWORD and KELMIO_FTP_ROOT (<work>/ftp
as a Windows path) in their environment; KELMIO_FTP_WORK is <work> as a
Windows path.

The homes:
  plain     readme.txt (100 bytes), sub/exact.bin (2048), sub/inner/odd.bin
            (3001), sub/inner/empty.bin (0), "Ordner A/b.txt"
  empty     nothing
  brokenlist readme.txt, "Install Kelmio 2.10.0.0.msi" (700 bytes); every
            listing is cut off after its first line ("426")
With "update", installer packages (compound files of
testdata/shell/make_msi_fixture.py), signed with osslsigncode by
certificates made now under a test root (PEM in <work>/ca.pem, handed over
as KELMIO_FTP_CA); the publisher is "Kelmio Test Publisher", a foreign one
"Fremde Testfirma" under the same root:
  newest    Install Kelmio 2.9.0.0.msi, readme.txt, Setup Kelmio 9.0.0.0.msi,
            install kelmio 3.0.0.0.txt, Install Other 9.0.0.0.msi,
            releases/notes.txt, releases/Install Kelmio 2.9.0.0.msi,
            releases/2026/final/Install Kelmio 2.10.0.0.msi (signed by the
            publisher; its size is no multiple of 1024), archive/INSTALL
            KELMIO 1.9.9.9.MSI, archive/Install Kelmio.msi
  unsigned, altered (one payload byte changed after signing), foreign
            (signed by the foreign publisher): deep/er/Install Kelmio
            2.10.0.0.msi
  brokensub Install Kelmio 2.9.0.0.msi, releases/Install Kelmio
            2.10.0.0.msi; the listing of "releases" is cut off
  cut       Install Kelmio 2.10.0.0.msi (200,000 bytes, no package): its
            sending stops after the first 65,536 bytes, the data connection
            stays open until the client or the server ends it
<work>/verdicts.txt holds, for every package, "<path below ftp>|<1 when
osslsigncode verifies it against the test root, else 0>|<signer's common
name>" (for a system without a verifier of packages, as Wine's).
After the run, the password must appear nowhere in the prefix's registry
files or below <work> outside <work>/ftp; a find ends the run with 1."""
import os
import secrets
import shutil
import string
import subprocess
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.ioloop import IOLoop
from pyftpdlib.servers import FTPServer

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "testdata", "shell"))


# The first bytes of the file that the "cut" home's server sends.
CUT_AFTER = 65536


class ListingCut(Exception):
    pass


class CutListing:
    """The first line of a listing, then the listing fails."""

    def __init__(self, producer):
        self.producer = producer
        self.sent = False

    def more(self):
        if self.sent:
            raise ListingCut()
        self.sent = True
        data = self.producer.more()
        return data.split(b"\n", 1)[0] + b"\n" if data else b""


class FaultDTP(DTPHandler):
    """The data connection of the faults: a listing cut off (426), a file
    whose sending stops after CUT_AFTER bytes with the connection open."""
    timeout = 0

    def stall_after(self):
        return getattr(self.cmd_channel, "stall_after", None)

    def use_sendfile(self):
        return self.stall_after() is None and super().use_sendfile()

    def send(self, data):
        limit = self.stall_after()
        if limit is not None:
            data = data[:max(0, limit - self.tot_bytes_sent)]
            if not data:
                return 0
        return super().send(data)

    def initiate_send(self):
        limit = self.stall_after()
        if limit is not None and self.tot_bytes_sent >= limit:
            # Nothing more goes out; a close of the client still reads.
            self.modify_ioloop_events(self.ioloop.READ)
            self._wanted_io_events = self.ioloop.READ
            return
        super().initiate_send()

    def handle_error(self):
        try:
            raise
        except ListingCut:
            self._resp = ("426 Connection closed; transfer aborted.", lambda *a, **k: None)
            self.close()
        except Exception:
            super().handle_error()


class FaultHandler(FTPHandler):
    dtp_handler = FaultDTP
    stall_after = None

    def cuts_listing(self, path):
        return self.username == "brokenlist" or (self.username == "brokensub" and
                                                 os.path.basename(os.path.normpath(path)) == "releases")

    def push_dtp_data(self, data, isproducer=False, file=None, cmd=None):
        if cmd == "LIST" and isproducer and self.cuts_listing(self._listed):
            data = CutListing(data)
        super().push_dtp_data(data, isproducer, file, cmd)

    def ftp_LIST(self, path):
        self.stall_after = None
        self._listed = path
        return super().ftp_LIST(path)

    def ftp_RETR(self, file):
        self.stall_after = CUT_AFTER if self.username == "cut" else None
        return super().ftp_RETR(file)


class ShortBlocks(FaultDTP):
    ac_out_buffer_size = 300

    def use_sendfile(self):
        return False

    def send(self, data):
        time.sleep(0.01)
        return super().send(data[:300])


class ShortBlocksHandler(FaultHandler):
    dtp_handler = ShortBlocks


def pattern(n, seed):
    return bytes((i * 13 + seed) % 256 for i in range(n))


def make_password():
    letters = string.ascii_letters + string.digits
    chars = [secrets.choice(letters) for _ in range(11)]
    chars.insert(secrets.randbelow(12), secrets.choice("!#%+-_"))
    return "".join(chars)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def run(cmd, **kw):
    subprocess.run(cmd, check=True, capture_output=True, timeout=120, **kw)


def make_certificates(work):
    ca_key, ca = os.path.join(work, "ca.key"), os.path.join(work, "ca.pem")
    run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-sha256", "-days", "2",
         "-subj", "/CN=Kelmio Test Root", "-addext", "basicConstraints=critical,CA:TRUE",
         "-addext", "keyUsage=critical,keyCertSign,cRLSign", "-keyout", ca_key, "-out", ca])
    ext = os.path.join(work, "codesign.cnf")
    with open(ext, "w") as f:
        f.write("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n")
    signers = {}
    for tag, name in (("publisher", "Kelmio Test Publisher"), ("foreign", "Fremde Testfirma")):
        key, csr, pem = (os.path.join(work, tag + s) for s in (".key", ".csr", ".pem"))
        run(["openssl", "req", "-newkey", "rsa:2048", "-nodes", "-sha256", "-subj", "/CN=" + name,
             "-keyout", key, "-out", csr])
        run(["openssl", "x509", "-req", "-in", csr, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial", "-days", "2",
             "-sha256", "-extfile", ext, "-out", pem])
        chain = os.path.join(work, tag + "_chain.pem")
        with open(chain, "wb") as f:
            f.write(open(pem, "rb").read() + open(ca, "rb").read())
        signers[tag] = (chain, key)
    return ca, signers


def make_installer(path, signer, size, seed):
    import make_msi_fixture
    os.makedirs(os.path.dirname(path), exist_ok=True)
    plain = path + ".plain"
    make_msi_fixture.write(plain, size, seed)
    if signer is None:
        os.replace(plain, path)
        return
    if os.path.exists(path):
        os.remove(path)
    run(["osslsigncode", "sign", "-certs", signer[0], "-key", signer[1], "-n", "Kelmio", "-h", "sha256",
         "-in", plain, "-out", path])
    os.remove(plain)


def make_update_homes(ftp, work):
    ca, signers = make_certificates(work)
    home = os.path.join(ftp, "newest")
    # The newest installer's size must be no multiple of 1024.
    size = 6000
    while True:
        target = os.path.join(home, "releases", "2026", "final", "Install Kelmio 2.10.0.0.msi")
        make_installer(target, signers["publisher"], size, 3)
        if os.path.getsize(target) % 1024:
            break
        size += 512
    make_installer(os.path.join(home, "Install Kelmio 2.9.0.0.msi"), signers["publisher"], 5000, 1)
    make_installer(os.path.join(home, "releases", "Install Kelmio 2.9.0.0.msi"), signers["publisher"], 5000, 2)
    make_installer(os.path.join(home, "archive", "INSTALL KELMIO 1.9.9.9.MSI"), signers["publisher"], 4096, 4)
    make_installer(os.path.join(home, "archive", "Install Kelmio.msi"), signers["publisher"], 4096, 5)
    for name in ("Setup Kelmio 9.0.0.0.msi", "install kelmio 3.0.0.0.txt", "Install Other 9.0.0.0.msi",
                 "readme.txt"):
        write(os.path.join(home, name), pattern(700, 9))
    write(os.path.join(home, "releases", "notes.txt"), b"notes\n")
    broken = os.path.join(ftp, "brokensub")
    make_installer(os.path.join(broken, "Install Kelmio 2.9.0.0.msi"), signers["publisher"], 5000, 1)
    make_installer(os.path.join(broken, "releases", "Install Kelmio 2.10.0.0.msi"), signers["publisher"], 5000, 2)
    # Never received whole: its bytes need not be a package.
    write(os.path.join(ftp, "cut", "Install Kelmio 2.10.0.0.msi"), pattern(200000, 11))
    deep = os.path.join("deep", "er", "Install Kelmio 2.10.0.0.msi")
    make_installer(os.path.join(ftp, "unsigned", deep), None, 5000, 6)
    make_installer(os.path.join(ftp, "foreign", deep), signers["foreign"], 5000, 7)
    altered = os.path.join(ftp, "altered", deep)
    make_installer(altered, signers["publisher"], 5000, 8)
    with open(altered, "r+b") as f:
        # The payload's first sector follows the header, the FAT and the
        # directory; the signer keeps the payload where it was or moves it,
        # so the byte is found by its value.
        data = bytearray(f.read())
        import make_msi_fixture
        payload = make_msi_fixture.build(5000, 8)[3 * 512:3 * 512 + 64]
        at = bytes(data).find(payload)
        if at < 0:
            raise SystemExit("the signed package's payload was not found")
        data[at + 10] ^= 0xFF
        f.seek(0)
        f.write(data)
    # What a real verifier says of each package: osslsigncode against the
    # test root, and the signer's common name.
    with open(os.path.join(work, "verdicts.txt"), "w", encoding="utf-8") as out:
        for top, dirs, files in sorted(os.walk(ftp)):
            for name in sorted(files):
                if not name.lower().endswith(".msi"):
                    continue
                path = os.path.join(top, name)
                r = subprocess.run(["osslsigncode", "verify", "-CAfile", ca, "-in", path], capture_output=True,
                                   text=True, timeout=60)
                signer = ""
                for line in r.stdout.splitlines():
                    line = line.strip()
                    if line.startswith("Subject:") and "/CN=" in line and not signer:
                        signer = line.split("/CN=", 1)[1].split("/")[0]
                ok = r.returncode == 0 and "Signature verification: ok" in r.stdout
                out.write("%s|%d|%s\n" % (os.path.relpath(path, ftp).replace("/", "\\"), 1 if ok else 0, signer))
    return ca


def serve(handler_class, authorizer):
    handler_class.authorizer = authorizer
    handler_class.passive_ports = None
    handler_class.banner = "kelmio test ftp"
    server = FTPServer(("127.0.0.1", 0), handler_class, ioloop=IOLoop())
    threading.Thread(target=server.serve_forever, kwargs={"timeout": 0.2}, daemon=True).start()
    return server


def windows(path):
    return "Z:" + path.replace("/", "\\")


def password_leaks(password, work, ftp):
    needles = [password.encode("ascii"), password.encode("utf-16-le"),
               ",".join("%02x,00" % b for b in password.encode("ascii")).encode("ascii")]
    places = []
    prefix = os.environ.get("WINEPREFIX", "")
    if prefix:
        places += [os.path.join(prefix, n) for n in ("user.reg", "system.reg", "userdef.reg")]
    for top, dirs, files in os.walk(work):
        if os.path.abspath(top).startswith(os.path.abspath(ftp)):
            continue
        places += [os.path.join(top, f) for f in files]
    found = []
    for p in places:
        try:
            with open(p, "rb") as f:
                data = f.read()
        except OSError:
            continue
        if any(n in data for n in needles):
            found.append(p)
    return found


def main():
    emulator, program, work, cases = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3]), sys.argv[4]
    update = len(sys.argv) > 5 and sys.argv[5] == "update"
    shutil.rmtree(work, ignore_errors=True)
    ftp = os.path.join(work, "ftp")
    plain = os.path.join(ftp, "plain")
    write(os.path.join(plain, "readme.txt"), pattern(100, 1))
    write(os.path.join(plain, "sub", "exact.bin"), pattern(2048, 2))
    write(os.path.join(plain, "sub", "inner", "odd.bin"), pattern(3001, 3))
    write(os.path.join(plain, "sub", "inner", "empty.bin"), b"")
    write(os.path.join(plain, "Ordner A", "b.txt"), b"b\n")
    os.makedirs(os.path.join(ftp, "empty"))
    write(os.path.join(ftp, "brokenlist", "readme.txt"), pattern(100, 1))
    write(os.path.join(ftp, "brokenlist", "Install Kelmio 2.10.0.0.msi"), pattern(700, 5))
    env = dict(os.environ)
    if update:
        env["KELMIO_FTP_CA"] = windows(make_update_homes(ftp, work))
        env["KELMIO_FTP_VERDICTS"] = windows(os.path.join(work, "verdicts.txt"))
    password = make_password()
    authorizer = DummyAuthorizer()
    for user in sorted(os.listdir(ftp)):
        authorizer.add_user(user, password, os.path.join(ftp, user), perm="elr")
    fast = serve(type("FastHandler", (FaultHandler,), {}), authorizer)
    short = serve(type("ShortHandler", (ShortBlocksHandler,), {}), authorizer)
    env.update(KELMIO_FTP_PORT=str(fast.address[1]), KELMIO_FTP_SHORT_PORT=str(short.address[1]),
               KELMIO_FTP_PASSWORD=password, KELMIO_FTP_ROOT=windows(ftp), KELMIO_FTP_WORK=windows(work))
    for key in ("ftp_proxy", "FTP_PROXY", "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"):
        env.pop(key, None)
    try:
        rc = subprocess.call([emulator, program, "--gtest_filter=" + cases], env=env, timeout=280)
    except subprocess.TimeoutExpired:
        print("the test program did not end in time")
        rc = 1
    fast.close_all()
    short.close_all()
    leaks = password_leaks(password, work, ftp)
    if leaks:
        print("the password stands in clear in: " + ", ".join(leaks))
        rc = rc or 1
    return rc


if __name__ == "__main__":
    sys.exit(main())
