#!/usr/bin/env python3
"""The spell checker against hunspell on the system's German dictionary.

The words of german_text.txt (every word of the text, in its order) and the
misspellings of german_misspellings.txt are checked by hunspell and by the
library's checker (draw_tests.exe under Wine) with the de_DE dictionary of
hunspell-de-de three times: as installed (UTF-8), converted to code page 1252
with its SET line, and converted to 1252 without a SET line. Each time both
must give the same verdict on at least 98 % of the words. hunspell itself
must accept every word of the text and reject every misspelling, or the
fixture is wrong.
Usage: spell_german_check.py <emulator> <draw_tests.exe> <work folder>
"""
import os
import re
import shutil
import subprocess
import sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "gtest"))
import kelmio_testprogram  # noqa: E402  (runs the test program, judges its finish line)

HERE = os.path.dirname(os.path.abspath(__file__))
SYSTEM = "/usr/share/hunspell/de_DE"
NEEDED = 0.98


def winepath(path):
    return subprocess.run(["winepath", "-w", path], capture_output=True, text=True, check=True).stdout.strip()


def hunspell_rejects(base, words_file):
    with open(words_file, "rb") as f:
        out = subprocess.run(["hunspell", "-d", base, "-i", "utf-8", "-l"], stdin=f, capture_output=True, check=True)
    return set(out.stdout.decode("utf-8").split("\n")) - {""}


def checker_rejects(emulator, exe, base, words_file, work):
    out = os.path.join(work, "rejected.txt")
    if os.path.exists(out):
        os.remove(out)
    env = dict(os.environ, KELMIO_SPELL_OUT=winepath(out), KELMIO_SPELL_AFF=winepath(base + ".aff"),
               KELMIO_SPELL_DIC=winepath(base + ".dic"), KELMIO_SPELL_WORDS=winepath(words_file))
    run = kelmio_testprogram.run([emulator, exe, "--gtest_filter=SpellFixture.WriteRejectedWords"], env=env,
                                 stdout=subprocess.PIPE, text=True)
    if run.returncode != 0 or not os.path.exists(out):
        print(run.stdout)
        sys.exit("draw_tests did not write the rejected words (%d)" % run.returncode)
    with open(out, encoding="utf-8") as f:
        return set(f.read().split("\n")) - {""}


def convert_to_1252(base, keep_set):
    """The dictionary in code page 1252; the SET line names ISO8859-1 (the
    name hunspell knows for it; German letters are the same in both) or is
    left out."""
    for ext in ("aff", "dic"):
        data = subprocess.run(["iconv", "-f", "UTF-8", "-t", "CP1252", SYSTEM + "." + ext],
                              capture_output=True, check=True).stdout
        if ext == "aff":
            lines = data.split(b"\n")
            lines = [(b"SET ISO8859-1" if keep_set else None) if line.startswith(b"SET ") else line for line in lines]
            data = b"\n".join(line for line in lines if line is not None)
            assert (b"SET " in data) == keep_set
        with open(base + "." + ext, "wb") as f:
            f.write(data)


def main():
    emulator, exe, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    with open(os.path.join(HERE, "german_text.txt"), encoding="utf-8") as f:
        correct = re.findall(r"[^\W\d_]+", f.read())
    with open(os.path.join(HERE, "german_misspellings.txt"), encoding="utf-8") as f:
        wrong = [w for w in f.read().split("\n") if w]
    words = correct + wrong
    words_file = os.path.join(work, "words.txt")
    with open(words_file, "w", encoding="utf-8") as f:
        f.write("\n".join(words) + "\n")

    theirs = hunspell_rejects(SYSTEM, words_file)
    fixture_faults = [w for w in correct if w in theirs] + [w for w in wrong if w not in theirs]
    if fixture_faults:
        sys.exit("hunspell does not judge the fixture as it claims: %s" % " ".join(sorted(set(fixture_faults))))

    # Copies: the checker opens its files for itself alone, and other cases
    # read the system's files at the same time.
    utf8 = os.path.join(work, "de_DE")
    for ext in ("aff", "dic"):
        shutil.copyfile(SYSTEM + "." + ext, utf8 + "." + ext)
    with_set = os.path.join(work, "de_DE_1252")
    without_set = os.path.join(work, "de_DE_1252_noset")
    convert_to_1252(with_set, True)
    convert_to_1252(without_set, False)
    failed = False
    for title, base in (("UTF-8", utf8), ("1252 with SET", with_set), ("1252 without SET", without_set)):
        theirs = hunspell_rejects(base, words_file)
        ours = checker_rejects(emulator, exe, base, words_file, work)
        differ = [w for w in words if (w in ours) != (w in theirs)]
        share = 1 - len(differ) / len(words)
        wrongly_refused = sorted(set(w for w in differ if w in ours))
        wrongly_taken = sorted(set(w for w in differ if w not in ours))
        print("%s: %d words (%d correct, %d misspelt), same verdict on %.2f %%" %
              (title, len(words), len(correct), len(wrong), 100 * share))
        print("  refused by the checker only: %s" % " ".join(wrongly_refused))
        print("  accepted by the checker only: %s" % " ".join(wrongly_taken))
        if share < NEEDED:
            print("  FAILED: below %.0f %%" % (100 * NEEDED))
            failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
