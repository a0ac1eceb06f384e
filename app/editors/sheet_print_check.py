#!/usr/bin/env python3
"""Prints the logic sheet into a PDF queue and looks at the pages.

The CUPS set-up is the print check's (common/core/print_check.py): a private
daemon with a cups-pdf queue of a name unique to this run, made the default
printer. The live sheet print test of editors_tests prints a project of three
pages (symbols and a wire on the first page only). The PDF must have three
landscape A4 pages. The sheet draws into a bitmap, so the pages are read as
pictures (pdftoppm, grey, 150 dpi): on pages 2 and 3 the title block's frame
is all the ink, a box four times as wide as high in the lower right, its top
a dark line; page 1 has it at the same place and the symbols in the upper
left. The PDF and the page pictures stay in OUTDIR.

Arguments: EMULATOR TEST_PROGRAM OUTDIR
"""
import glob
import os
import pwd
import shutil
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "common", "core"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "cmake", "gtest"))
import print_check  # noqa: E402
import kelmio_testprogram  # noqa: E402


def read_pgm(path):
    """Width, height and the grey bytes of a binary PGM."""
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P5":
        raise ValueError("not a binary PGM: %s" % path)
    w, h = int(fields[1]), int(fields[2])
    return w, h, data[pos + 1:pos + 1 + w * h]


def ink_box(w, h, pixels, threshold=200):
    """The bounding box of the dark pixels, or None."""
    xs, ys = [], []
    for y in range(h):
        row = pixels[y * w:(y + 1) * w]
        dark = [x for x, v in enumerate(row) if v < threshold]
        if dark:
            xs += [dark[0], dark[-1]]
            ys.append(y)
    if not xs:
        return None
    return min(xs), min(ys), max(xs), max(ys)


def dark_share(w, pixels, y, x1, x2):
    row = pixels[y * w:(y + 1) * w]
    return sum(1 for x in range(x1, x2) if row[x] < 200) / max(1, x2 - x1)


def check_pages(pictures, errors):
    """Pages 2 and 3 hold the title block alone: its frame is their ink, a
    box four times as wide as high with a dark top line, in the lower right
    of the page. Page 1 has the same block and the symbols above it."""
    boxes = []
    for number, path in enumerate(pictures, 1):
        w, h, pixels = read_pgm(path)
        box = ink_box(w, h, pixels)
        print("page %d: %dx%d, ink %s" % (number, w, h, box))
        boxes.append((w, h, pixels, box))
        if box is None:
            errors.append("page %d: blank" % number)
    if any(b[3] is None for b in boxes):
        return
    for number, (w, h, pixels, box) in enumerate(boxes[1:], 2):
        left, top, right, bottom = box
        ratio = (right - left + 1) / max(1, bottom - top + 1)
        if not 3.5 < ratio < 4.5:
            errors.append("page %d: title block %s is not four times as wide as high" % (number, box))
        if right < w * 0.85 or bottom < h * 0.8 or left < w * 0.4:
            errors.append("page %d: title block %s not in the lower right" % (number, box))
        # Its lower edge lies at the bottom of the drawn page, which may reach
        # a few pixels past the printable area: the top line is looked at.
        for y in (top,):
            share = max(dark_share(w, pixels, yy, left, right + 1) for yy in (y, min(h - 1, y + 1), max(0, y - 1)))
            if share < 0.8:
                errors.append("page %d: no frame line at y %d (%.2f)" % (number, y, share))
    w, h, pixels, box = boxes[0]
    block = boxes[1][3]
    if abs(box[2] - block[2]) > 2 or abs(box[3] - block[3]) > 2:
        errors.append("page 1: the title block's corner %s is not where page 2 has it %s" % (box, block))
    if box[0] > w * 0.3 or box[1] > h * 0.3:
        errors.append("page 1: no symbols in the upper left (%s)" % (box,))


def write_pgm(path, w, h, pixels):
    with open(path, "wb") as f:
        f.write(b"P5\n%d %d\n255\n" % (w, h))
        f.write(pixels)


def crop(w, pixels, left, top, right, bottom):
    rows = [pixels[y * w + left:y * w + right] for y in range(top, bottom)]
    return right - left, bottom - top, b"".join(rows)


def ocr(path):
    """The text tesseract reads in the picture as one line, blanks as one."""
    run = subprocess.run(["tesseract", path, "stdout", "-l", "deu", "--psm", "7"], stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE)
    if run.returncode != 0:
        raise RuntimeError("tesseract %s: %s" % (path, run.stderr.decode("utf-8", "replace")))
    return " ".join(run.stdout.decode("utf-8", "replace").split())


def read_title_block(pdf, out, box150, errors):
    """Page 2 at 300 dpi; the title block is where the 150 dpi picture has
    its ink (box150), twice the size. Its lower row holds four cells of a
    quarter of its width each: hardware, link, time, page."""
    base = os.path.join(out, "ocr_page2")
    subprocess.run(["pdftoppm", "-gray", "-r", "300", "-f", "2", "-l", "2", "-singlefile", pdf, base], check=True)
    w, h, pixels = read_pgm(base + ".pgm")
    box = ink_box(w, h, pixels)
    if box is None:
        errors.append("page 2 at 300 dpi: blank")
        return
    left, top, right, bottom = box
    if abs(left - 2 * box150[0]) > 6 or abs(top - 2 * box150[1]) > 6:
        errors.append("page 2 at 300 dpi: title block %s, at 150 dpi %s" % (box, box150))
    bw, bh = right - left + 1, bottom - top + 1
    margin = bh // 64 + 4
    row_top, row_bottom = top + 3 * bh // 4 + margin, bottom - margin
    expected = {
        "link": (1, lambda text: "100 KBit/s" in text, "100 KBit/s"),
        "page": (3, lambda text: text == "Seite: 2/3 (Seite 2)", "Seite: 2/3 (Seite 2)"),
    }
    for name, (column, good, wanted) in sorted(expected.items()):
        cw, ch, cell = crop(w, pixels, left + column * bw // 4 + margin, row_top, left + (column + 1) * bw // 4 - margin,
                            row_bottom)
        path = os.path.join(out, "title_%s.pgm" % name)
        write_pgm(path, cw, ch, cell)
        text = ocr(path)
        print("page 2, %s cell reads: %r" % (name, text))
        if not good(text):
            errors.append("page 2: the %s cell reads %r, not %r" % (name, text, wanted))


def main():
    emulator, exe, out = sys.argv[1:4]
    out = os.path.abspath(out)
    root = os.path.join(out, "cups")
    shutil.rmtree(out, ignore_errors=True)
    for sub in ("etc/ppd", "spool/tmp", "cache", "state", "log"):
        os.makedirs(os.path.join(root, sub))
    sock = os.path.join(root, "cups.sock")
    with open(os.path.join(root, "etc", "cupsd.conf"), "w") as f:
        f.write(print_check.CUPSD_CONF.format(sock=sock))
    with open(os.path.join(root, "etc", "cups-files.conf"), "w") as f:
        f.write(print_check.FILES_CONF.format(root=root))
    env = dict(os.environ, CUPS_SERVER=sock)
    daemon = subprocess.Popen(["cupsd", "-f", "-c", os.path.join(root, "etc", "cupsd.conf"),
                               "-s", os.path.join(root, "etc", "cups-files.conf")],
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    run_id = "%d_%d" % (os.getpid(), int(time.time()))
    queue = "KelmioPDF_" + run_id
    doc = "kelmio_sheet_" + run_id
    pdf_dir = os.path.join(pwd.getpwuid(os.getuid()).pw_dir, "PDF")
    try:
        for _ in range(100):
            if os.path.exists(sock):
                break
            time.sleep(0.1)
        subprocess.run(["lpadmin", "-p", queue, "-v", "cups-pdf:/", "-E", "-P", print_check.PPD], env=env,
                       check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["lpadmin", "-d", queue], env=env, check=True, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL)
        test_env = dict(env, KELMIO_PRINT_QUEUE=queue, KELMIO_PRINT_DOC=doc)
        run = kelmio_testprogram.run([emulator, exe, "--gtest_filter=LiveSheetPrint.*"], env=test_env,
                                     cwd=os.path.dirname(exe), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, timeout=240)
        output = run.stdout.decode("utf-8", "replace")
        print(output)
        if run.returncode != 0 or "[  PASSED  ] 1 test" not in output:
            sys.exit("%s failed: %d" % (os.path.basename(exe), run.returncode))
        pattern = os.path.join(pdf_dir, "%s_sheet*.pdf" % doc)
        files, last_size = [], -1
        for _ in range(600):
            files = glob.glob(pattern)
            size = os.path.getsize(files[0]) if files else -1
            if files and size == last_size and subprocess.run(
                    ["pdfinfo", files[0]], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
                break
            last_size = size
            time.sleep(0.3)
        if not files:
            sys.exit("no PDF %s" % pattern)
        pdf = os.path.join(out, "sheet.pdf")
        shutil.move(files[0], pdf)
        info = subprocess.run(["pdfinfo", pdf], stdout=subprocess.PIPE, text=True).stdout
        pages = [l.split()[-1] for l in info.splitlines() if l.startswith("Pages:")]
        errors = []
        if pages != ["3"]:
            errors.append("pages %s, not 3" % pages)
        if print_check.page_form(info) != "a4-landscape":
            errors.append("page size %s" % print_check.page_form(info))
        subprocess.run(["pdftoppm", "-gray", "-r", "150", pdf, os.path.join(out, "page")], check=True)
        pictures = sorted(glob.glob(os.path.join(out, "page*.pgm")))
        if len(pictures) != 3:
            errors.append("pictures %s" % pictures)
        if len(pictures) == 3:
            check_pages(pictures, errors)
            w2, h2, pixels2 = read_pgm(pictures[1])
            box2 = ink_box(w2, h2, pixels2)
            if box2 is not None:
                read_title_block(pdf, out, box2, errors)
        if errors:
            sys.exit("\n".join(errors))
        print("sheet print: three pages with title blocks, page 2's read back")
    finally:
        daemon.send_signal(signal.SIGTERM)
        try:
            daemon.wait(timeout=10)
        except subprocess.TimeoutExpired:
            daemon.kill()


if __name__ == "__main__":
    main()
