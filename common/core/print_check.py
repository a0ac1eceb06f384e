#!/usr/bin/env python3
"""Prints through the printer helper into a PDF queue and reads the PDFs back.

Starts a private CUPS daemon (own folders and socket under OUTDIR) with a
cups-pdf queue of a name unique to this run, makes it the default printer,
runs the live printer tests of core_tests.exe under Wine with CUPS_SERVER
pointing at that daemon, then checks each job's PDF with pdfinfo (two pages)
and pdftotext (the printed text), and stops the daemon again.
"""
import glob
import os
import pwd
import shutil
import signal
import subprocess
import sys
import time
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "gtest"))
import kelmio_testprogram  # noqa: E402  (runs the test program, judges its finish line)

CUPSD_CONF = """Listen {sock}
LogLevel info
Browsing Off
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
"""
FILES_CONF = """ServerRoot {root}/etc
RequestRoot {root}/spool
CacheDir {root}/cache
StateDir {root}/state
TempDir {root}/spool/tmp
ErrorLog {root}/log/error_log
AccessLog {root}/log/access_log
PageLog {root}/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
Sandboxing Relaxed
"""
PPD = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"
JOBS = {"user": "Benutzerdrucker", "default": "Standarddrucker", "dialog": "Dialog"}


def main():
    emulator, exe, out = sys.argv[1:4]
    root = os.path.abspath(os.path.join(out, "cups"))
    shutil.rmtree(root, ignore_errors=True)
    for sub in ("etc/ppd", "spool/tmp", "cache", "state", "log"):
        os.makedirs(os.path.join(root, sub))
    sock = os.path.join(root, "cups.sock")
    with open(os.path.join(root, "etc", "cupsd.conf"), "w") as f:
        f.write(CUPSD_CONF.format(sock=sock))
    with open(os.path.join(root, "etc", "cups-files.conf"), "w") as f:
        f.write(FILES_CONF.format(root=root))
    env = dict(os.environ, CUPS_SERVER=sock)
    daemon = subprocess.Popen(["cupsd", "-f", "-c", os.path.join(root, "etc", "cupsd.conf"),
                               "-s", os.path.join(root, "etc", "cups-files.conf")],
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    run_id = "%d_%d" % (os.getpid(), int(time.time()))
    queue = "KelmioPDF_" + run_id
    doc = "kelmio_print_" + run_id
    # cups-pdf writes into the PDF folder of the job's user.
    pdf_dir = os.path.join(pwd.getpwuid(os.getuid()).pw_dir, "PDF")
    try:
        for _ in range(100):
            if os.path.exists(sock):
                break
            time.sleep(0.1)
        subprocess.run(["lpadmin", "-p", queue, "-v", "cups-pdf:/", "-E", "-P", PPD], env=env, check=True,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["lpadmin", "-d", queue], env=env, check=True, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL)
        test_env = dict(env, KELMIO_PRINT_QUEUE=queue, KELMIO_PRINT_DOC=doc)
        run = kelmio_testprogram.run([emulator, exe, "--gtest_filter=LivePrintHelper.*"], env=test_env,
                                     cwd=os.path.dirname(exe), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, timeout=240)
        output = run.stdout.decode("utf-8", "replace")
        print(output)
        if run.returncode != 0 or "[  PASSED  ] 1 test" not in output:
            sys.exit("core_tests.exe failed: %d" % run.returncode)
        errors = []
        for job, label in JOBS.items():
            pattern = os.path.join(pdf_dir, "%s_%s*.pdf" % (doc, job))
            files = []
            for _ in range(600):  # the backend needs a few seconds per job
                files = glob.glob(pattern)
                if files and subprocess.run(["pdfinfo", files[0]], stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL).returncode == 0:
                    break
                time.sleep(0.1)
            if not files:
                errors.append("%s: no PDF %s" % (job, pattern))
                continue
            info = subprocess.run(["pdfinfo", files[0]], stdout=subprocess.PIPE, text=True).stdout
            text = subprocess.run(["pdftotext", files[0], "-"], stdout=subprocess.PIPE).stdout.decode("utf-8")
            pages = [l.split()[-1] for l in info.splitlines() if l.startswith("Pages:")]
            print("%s: %s, pages %s" % (job, os.path.basename(files[0]), pages))
            if pages != ["2"]:
                errors.append("%s: pages %s" % (job, pages))
            for page in (1, 2):
                want = "%s Seite %d Gr\u00fc\u00dfe" % (label, page)
                if want not in text:
                    errors.append("%s: %r not in %r" % (job, want, text))
            for name in files:
                os.remove(name)
        if errors:
            sys.exit("\n".join(errors))
    finally:
        daemon.send_signal(signal.SIGTERM)
        try:
            daemon.wait(timeout=10)
        except subprocess.TimeoutExpired:
            daemon.kill()


if __name__ == "__main__":
    main()
