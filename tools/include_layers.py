#!/usr/bin/env python3
"""Checks that the includes of the code only look down the layers.

The layers are the fenced block marked `layers` under "## Layers" in
docs/architecture.md: one line per layer, bottom first; folders on one line
stand side by side and include nothing of each other. A source (every
.cpp, .h, .hpp, .inl, .rc and .rc2 under platform/, common/ and app/ except
the tests: *_test.cpp, *_test.rc and the *TestUtil* helpers) may include
headers of its own folder and of the folders on the lines above its own.

An include is resolved as the compiler resolves it here: first beside the
including file (a path like ../res/CmnResource.h), else by its file name
among the files of the checked folders (every folder is an include folder,
and no two headers share a name). Includes of anything else (the system's,
GoogleTest's, generated files) are not ours and are skipped.

Usage: include_layers.py [--root DIR] [--allow FROM:TO]...
  --allow FROM:TO  an include of TO from FROM passes for the time being; the
                   check says so, and says when the allowance is no longer
                   needed.
Prints one line per fault (file:line: what, which folders) and ends with 1
on a fault, with 0 otherwise.
"""

import argparse
import os
import re
import sys

TOPS = ("platform", "common", "app")
SOURCE = re.compile(r"\.(cpp|h|hpp|inl|rc|rc2)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')


def is_test(name):
    return name.endswith("_test.cpp") or name.endswith("_test.rc") or "TestUtil" in name


def read_layers(doc):
    """The layer block of the architecture page: [[folder, ...], ...], bottom first."""
    try:
        with open(doc, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as e:
        raise SystemExit(f"{doc}: cannot be read ({e.strerror})")
    in_section = False
    block = None
    for n, line in enumerate(lines, 1):
        if line.startswith("## "):
            in_section = line.strip() == "## Layers"
            continue
        if not in_section:
            continue
        if block is None:
            if line.strip() == "```layers":
                block = []
            continue
        if line.strip() == "```":
            break
        text = line.split("#", 1)[0].split()
        if text:
            block.append((n, text))
    else:
        if block is None:
            raise SystemExit(f"{doc}: no ```layers block under \"## Layers\"")
        raise SystemExit(f"{doc}: the ```layers block does not end")
    layers = []
    seen = {}
    for n, folders in block:
        for folder in folders:
            if folder in seen:
                raise SystemExit(f"{doc}:{n}: {folder} stands in the layers twice (first on line {seen[folder]})")
            seen[folder] = n
        layers.append(folders)
    if not layers:
        raise SystemExit(f"{doc}: the ```layers block is empty")
    return layers


def sources(root):
    """Every file under the checked folders, as paths relative to root."""
    for top in TOPS:
        for d, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for f in sorted(files):
                yield os.path.relpath(os.path.join(d, f), root).replace(os.sep, "/")


def check(root, layers, allow):
    """Returns (faults, allowed): lists of message lines."""
    level = {}
    for i, folders in enumerate(layers):
        for folder in folders:
            level[folder] = i
    files = list(sources(root))
    by_name = {}
    for p in files:
        by_name.setdefault(os.path.basename(p), []).append(p)

    faults = []
    used = {a: 0 for a in allow}
    unplaced = set()
    for p in files:
        name = os.path.basename(p)
        if not SOURCE.search(name) or is_test(name):
            continue
        here = os.path.dirname(p)
        if here not in level:
            if here not in unplaced:
                unplaced.add(here)
                faults.append(f"{p}: its folder {here} is not in the layers of docs/architecture.md")
            continue
        with open(os.path.join(root, p), encoding="utf-8", errors="replace") as f:
            for n, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                inc = m.group(1) or m.group(2)
                target = None
                if m.group(1):
                    beside = os.path.normpath(os.path.join(here, inc)).replace(os.sep, "/")
                    if os.path.isfile(os.path.join(root, beside)):
                        target = beside
                if target is None:
                    found = by_name.get(os.path.basename(inc), [])
                    if len(found) > 1:
                        faults.append(f"{p}:{n}: {inc} is ambiguous: {', '.join(found)}")
                        continue
                    if not found:
                        continue
                    target = found[0]
                there = os.path.dirname(target)
                if there == here:
                    continue
                if there not in level:
                    faults.append(f"{p}:{n}: includes {inc} of {there}, a folder that is not in the layers")
                    continue
                if level[there] < level[here]:
                    continue
                if (here, there) in used:
                    used[(here, there)] += 1
                    continue
                how = "beside it in the same layer" if level[there] == level[here] else "a layer above"
                faults.append(f"{p}:{n}: {here} includes {inc} of {there}, {how}")
    allowed = []
    for (a, b), count in used.items():
        if count:
            allowed.append(f"allowed for now: {a} -> {b} ({count} includes)")
        else:
            allowed.append(f"allowance {a} -> {b} is no longer needed: no include uses it")
    return faults, allowed


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    ap.add_argument("--allow", action="append", default=[], metavar="FROM:TO")
    args = ap.parse_args(argv)
    root = os.path.abspath(args.root)
    allow = []
    for a in args.allow:
        if a.count(":") != 1:
            ap.error(f"--allow {a}: expected FROM:TO")
        allow.append(tuple(a.split(":")))
    layers = read_layers(os.path.join(root, "docs", "architecture.md"))
    faults, allowed = check(root, layers, allow)
    for line in allowed:
        print(line)
    for line in faults:
        print(line)
    if faults:
        print(f"{len(faults)} includes do not look down the layers of docs/architecture.md")
        return 1
    print("every include looks down the layers: " + " < ".join(" ".join(l) for l in layers))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
