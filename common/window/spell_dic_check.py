#!/usr/bin/env python3
"""Reads and saves the distribution's German word list with the spell checker.

Runs the word-list test of window_tests.exe under Wine with the .dic file of
hunspell-de-de as input and a file under OUTDIR as output, then compares the
saved lines with the file's lines (the saved file ends its lines with CR LF;
the CRs are removed first). The lines up to the file's first empty line are
what the checker reads, so the comparison stops there too.

The same run spells a list of words: words of the file with umlauts or "ß",
some of them in capitals, and misspelt forms of them that hunspell itself
rejects with the same dictionary. The checker must reject exactly the
misspelt ones.
"""
import os
import shutil
import subprocess
import sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "gtest"))
import kelmio_testprogram  # noqa: E402  (runs the test program, judges its finish line)

DIC = "/usr/share/hunspell/de_DE.dic"


UMLAUTS = "\u00e4\u00f6\u00fc\u00c4\u00d6\u00dc\u00df"
SPELLINGS = {"\u00e4": "ae", "\u00f6": "oe", "\u00fc": "ue", "\u00c4": "Ae", "\u00d6": "Oe", "\u00dc": "Ue",
             "\u00df": "ss"}


def word_list(lines):
    """The words to spell and the misspelt ones among them."""
    words = []
    for line in lines[1:]:
        text = line.decode("utf-8")
        word = text.split("/")[0]
        if word and not word[0].isspace() and any(c in UMLAUTS for c in word):
            words.append(word)
    known = set(w.lower() for w in words)
    good = words[::40]
    capitals = [w.upper() for w in good[::3] if "\u00df" not in w]
    misspelt = []
    for w in good[::2]:
        bad = "".join(SPELLINGS.get(c, c) for c in w)
        if bad.lower() not in known:
            misspelt.append(bad)
    # Only what hunspell refuses counts as misspelt.
    run = subprocess.run(["hunspell", "-d", DIC[:-4], "-l"], input="\n".join(misspelt) + "\n",
                         capture_output=True, text=True, encoding="utf-8", check=True)
    refused = set(run.stdout.split())
    misspelt = [w for w in misspelt if w in refused]
    return good + capitals + misspelt, misspelt


def main():
    emulator, exe, out = sys.argv[1:4]
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    saved = os.path.join(out, "de_DE_saved.dic")
    with open(DIC, "rb") as f:
        all_lines = f.read().split(b"\n")
    words, misspelt = word_list(all_lines[:all_lines.index(b"")] if b"" in all_lines else all_lines)
    words_in = os.path.join(out, "words.txt")
    rejected_out = os.path.join(out, "rejected.txt")
    with open(words_in, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(words) + "\n")
    env = dict(os.environ, KELMIO_DIC_IN="Z:" + DIC.replace("/", "\\"),
               KELMIO_DIC_OUT="Z:" + saved.replace("/", "\\"),
               KELMIO_DIC_WORDS="Z:" + words_in.replace("/", "\\"),
               KELMIO_DIC_REJECTED="Z:" + rejected_out.replace("/", "\\"))
    run = kelmio_testprogram.run([emulator, exe, "--gtest_filter=NoxSpellCheckerDic.*"], env=env,
                                 cwd=os.path.dirname(exe), stdout=subprocess.PIPE, timeout=240)
    output = run.stdout.decode("utf-8", "replace")
    print(output)
    if run.returncode != 0 or "[  PASSED  ] 1 test" not in output:
        sys.exit("window_tests.exe failed: %d" % run.returncode)
    with open(DIC, "rb") as f:
        lines = f.read().split(b"\n")
    if b"" in lines:
        lines = lines[:lines.index(b"")]
    with open(saved, "rb") as f:
        data = f.read()
    if not data.endswith(b"\r\n"):
        sys.exit("the saved file does not end with CR LF")
    got = data.replace(b"\r", b"").split(b"\n")[:-1]
    print("%d lines read, %d saved" % (len(lines), len(got)))
    if got != lines:
        for i, (a, b) in enumerate(zip(lines, got)):
            if a != b:
                sys.exit("line %d differs: %r saved as %r" % (i + 1, a, b))
        sys.exit("%d lines in the file, %d saved" % (len(lines), len(got)))
    os.remove(saved)
    with open(rejected_out, "rb") as f:
        rejected = f.read().decode("utf-8").split()
    print("%d words spelt, %d misspelt among them, %d rejected" % (len(words), len(misspelt), len(rejected)))
    if len(misspelt) < 20 or len(words) < 200:
        sys.exit("the word list is too short to show anything")
    if sorted(rejected) != sorted(misspelt):
        wrong = sorted(set(rejected) - set(misspelt))[:20]
        missed = sorted(set(misspelt) - set(rejected))[:20]
        sys.exit("rejected but spelt right: %s\naccepted but misspelt: %s" % (wrong, missed))


if __name__ == "__main__":
    main()
