#!/usr/bin/env python3
# Makes german_misspellings.txt from the words of german_text.txt: letters
# swapped, dropped, doubled or changed, each kept only when hunspell with
# the system's de_DE dictionary rejects it. Run again only to renew the list.
import random
import re
import subprocess
import sys

HERE = sys.path[0]
text = open(f"{HERE}/german_text.txt", encoding="utf-8").read()
words = sorted(set(w for w in re.findall(r"[^\W\d_]+", text) if len(w) >= 4))
known = set(re.findall(r"[^\W\d_]+", text))
rnd = random.Random(20261218)
CHANGES = {"ä": "a", "ö": "o", "ü": "u", "ß": "s", "a": "ä", "o": "ö", "u": "ü", "e": "i", "i": "e", "s": "ß"}


def misspell(word):
    i = rnd.randrange(1, len(word) - 1)
    kind = rnd.randrange(4)
    if kind == 0:
        return word[:i] + word[i + 1] + word[i] + word[i + 2:]
    if kind == 1:
        return word[:i] + word[i + 1:]
    if kind == 2:
        return word[:i] + word[i] + word[i:]
    c = word[i]
    return word[:i] + CHANGES.get(c, "x" if c != "x" else "y") + word[i + 1:]


candidates = []
seen = set()
while len(candidates) < 2000:
    bad = misspell(rnd.choice(words))
    if bad not in known and bad not in seen:
        seen.add(bad)
        candidates.append(bad)
out = subprocess.run(["hunspell", "-d", "/usr/share/hunspell/de_DE", "-i", "utf-8", "-l"],
                     input="\n".join(candidates) + "\n", capture_output=True, text=True, encoding="utf-8", check=True)
rejected = set(out.stdout.split())
kept = [c for c in candidates if c in rejected][:1200]
open(f"{HERE}/german_misspellings.txt", "w", encoding="utf-8").write("\n".join(kept) + "\n")
print(len(kept), "misspellings")
