#!/usr/bin/env python3
"""Prints through the printer helper into a PDF queue and reads the PDFs back.

Starts a private CUPS daemon (own folders and socket under OUTDIR) with a
cups-pdf queue of a name unique to this run, makes it the default printer,
runs the live printer tests of core_tests.exe under Wine with CUPS_SERVER
pointing at that daemon, then checks each job's PDF with pdfinfo (two pages)
and pdftotext (the printed text), and stops the daemon again.

Other test programs reuse it with options after the three arguments:
--filter the gtest filter of their live print tests, --job NAME=LABEL[:FORM]
(repeated) the jobs and their labels, FORM "a4" or "a4-landscape" for the
page size that pdfinfo must report, --absent NAME (repeated) a job that must
leave no PDF behind, --pages NAME=FILE (repeated) a job whose page count and
per-page texts FILE gives ("pages<TAB>n", then "page<TAB>text" that must be
on that page or "page<TAB>!text" that must not) in place of the two pages
with their label, --layout yes the page texts of those checks read with
pdftotext -layout and, after them, the page's words as pdftotext -bbox
places them, one line of words a line of the page, the words of a line
joined by one blank (pdftotext joins a line of one-letter words such as
"2 / 5" into "2/5", taking their gaps for letter spacing).
"""
import glob
import html
import os
import re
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


def page_form(info):
    """The page size from pdfinfo as "a4" or "a4-landscape" (after rotation)."""
    size = [l for l in info.splitlines() if l.startswith("Page size:")]
    rot = [l.split()[-1] for l in info.splitlines() if l.startswith("Page rot:")]
    if not size:
        return "?"
    words = size[0].split()
    w, h = float(words[2]), float(words[4])
    if rot and rot[0] in ("90", "270"):
        w, h = h, w
    if abs(min(w, h) - 595.3) < 2 and abs(max(w, h) - 841.9) < 2:
        return "a4" if w < h else "a4-landscape"
    return "%gx%g" % (w, h)


def read_layout(path):
    """The page count and the (page, text, wanted) checks of a --pages file."""
    count, checks = None, []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            key, text = line.split("\t", 1)
            if key == "pages":
                count = int(text)
            elif text.startswith("!"):
                checks.append((int(key), text[1:], False))
            else:
                checks.append((int(key), text, True))
    return count, checks


def word_lines(pdf, page):
    """The words of the page as pdftotext -bbox places them: a line per top
    edge, left to right, joined by one blank."""
    out = subprocess.run(["pdftotext", "-bbox", "-f", str(page), "-l", str(page), pdf, "-"],
                         stdout=subprocess.PIPE).stdout.decode("utf-8")
    lines = {}
    for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>', out):
        lines.setdefault(round(float(m.group(2))), []).append((float(m.group(1)), html.unescape(m.group(3))))
    return "\n".join(" ".join(w for _, w in sorted(words)) for _, words in sorted(lines.items()))


def options(args):
    test_filter, jobs, forms, absent = "LivePrintHelper.*", dict(JOBS), {}, []
    options.layouts = {}
    options.layout = []
    given = {}
    while args:
        key, value = args[0], args[1]
        args = args[2:]
        if key == "--filter":
            test_filter = value
        elif key == "--job":
            name, label = value.split("=", 1)
            label, _, form = label.partition(":")
            given[name] = label
            if form:
                forms[name] = form
        elif key == "--absent":
            absent.append(value)
        elif key == "--layout":
            options.layout = ["-layout"] if value == "yes" else []
        elif key == "--pages":
            name, path = value.split("=", 1)
            options.layouts[name] = read_layout(path)
        else:
            sys.exit("unknown option %s" % key)
    return test_filter, (given or jobs), forms, absent


def main():
    emulator, exe, out = sys.argv[1:4]
    test_filter, jobs, forms, absent = options(sys.argv[4:])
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
        run = kelmio_testprogram.run([emulator, exe, "--gtest_filter=" + test_filter], env=test_env,
                                     cwd=os.path.dirname(exe), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, timeout=240)
        output = run.stdout.decode("utf-8", "replace")
        print(output)
        if run.returncode != 0 or "[  PASSED  ] 1 test" not in output:
            sys.exit("%s failed: %d" % (os.path.basename(exe), run.returncode))
        errors = []
        for job, label in jobs.items():
            pattern = os.path.join(pdf_dir, "%s_%s*.pdf" % (doc, job))
            files = []
            last_size = -1
            for _ in range(600):  # the backend needs a few seconds per job
                files = glob.glob(pattern)
                # The backend writes the file as it goes, and pdfinfo mends a
                # file cut short: only a file that stopped growing is done.
                size = os.path.getsize(files[0]) if files else -1
                if files and size == last_size and subprocess.run(
                        ["pdfinfo", files[0]], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
                    break
                last_size = size
                time.sleep(0.3)
            if not files:
                errors.append("%s: no PDF %s" % (job, pattern))
                continue
            info = subprocess.run(["pdfinfo", files[0]], stdout=subprocess.PIPE, text=True).stdout
            text = subprocess.run(["pdftotext", files[0], "-"], stdout=subprocess.PIPE).stdout.decode("utf-8")
            pages = [l.split()[-1] for l in info.splitlines() if l.startswith("Pages:")]
            print("%s: %s, pages %s" % (job, os.path.basename(files[0]), pages))
            if job in forms and page_form(info) != forms[job]:
                errors.append("%s: page size %s, not %s" % (job, page_form(info), forms[job]))
            if job in options.layouts:
                count, checks = options.layouts[job]
                if pages != [str(count)]:
                    errors.append("%s: pages %s, not %d" % (job, pages, count))
                for page, want, present in checks:
                    on_page = subprocess.run(["pdftotext"] + options.layout + ["-f", str(page), "-l", str(page),
                                              files[0], "-"],
                                             stdout=subprocess.PIPE).stdout.decode("utf-8")
                    if options.layout:
                        on_page += "\n" + word_lines(files[0], page)
                    if (want in on_page) != present:
                        errors.append("%s: %r %s page %d: %r" % (job, want, "not on" if present else "on",
                                                                 page, on_page))
            else:
                if pages != ["2"]:
                    errors.append("%s: pages %s" % (job, pages))
                for page in (1, 2):
                    want = "%s Seite %d Gr\u00fc\u00dfe" % (label, page)
                    if want not in text:
                        errors.append("%s: %r not in %r" % (job, want, text))
            for name in files:
                os.remove(name)
        # The good jobs came after the refused ones: had those started a
        # document, its PDF would be there by now.
        for job in absent:
            left = glob.glob(os.path.join(pdf_dir, "%s_%s*.pdf" % (doc, job)))
            if left:
                errors.append("%s: a refused job left %s" % (job, left))
                for name in left:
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
