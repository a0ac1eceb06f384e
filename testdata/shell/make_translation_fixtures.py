#!/usr/bin/env python3
"""Writes the translators' import files for the language-file tests.

    make_translation_fixtures.py FOLDER

Each file is UTF-8 with carriage return and line feed: line 1 holds the
marker, lines before the first "ID:" line are ignored, "#" and "_____" lines
are comments, "ID: n" starts a block (0 the language table, above 0 a
phrase, below 0 ignored), every other line is "KEY: text"; a block is stored
when the next "ID:" line begins, so each file ends with one.
"""
import os
import sys

MARKER = "{0x50657672696E2D4C50}"

GOOD = [
    MARKER + " Kelmio Sprachdatei",
    "Übersetzt von: Team Süd",
    "",
    "ID: 0",
    "GERMAN: Deutsch",
    "ENGLISH: English",
    "FRENCH: Français",
    "# Die Sätze",
    "_______________________",
    "ID: 1",
    "GERMAN: Datei",
    "ENGLISH: File",
    "FRENCH: Fichier",
    "ID: 0x2",
    "GERMAN: Öffnen",
    "ENGLISH: Open",
    "FRENCH: Ouvrir",
    "ID: 3",
    "GERMAN: Zeile eins\\nZeile zwei",
    "ENGLISH: Line one/nline two",
    "FRENCH: L'onglet/tici",
    "ID: 4",
    "GERMAN: Größe",
    "FRENCH: Taille",
    "ID: -1",
    "GERMAN: Nie gespeichert",
    "ENGLISH: Never stored",
    "ID: -2",
]

# An empty line inside a block is a key line with an empty key.
DAMAGED = [
    MARKER,
    "ID: 0",
    "GERMAN: Deutsch",
    "ENGLISH: English",
    "ID: 1",
    "GERMAN: Datei",
    "",
    "ENGLISH: File",
    "ID: -1",
]

NO_MARKER = ["Kelmio Sprachdatei"] + DAMAGED[1:4] + ["ID: 1", "GERMAN: Datei", "ENGLISH: File", "ID: -1"]

# A hidden language between two visible ones.
HIDDEN_MIDDLE = [
    MARKER,
    "ID: 0",
    "GERMAN: Deutsch",
    "INTERN: ______intern",
    "ENGLISH: English",
    "ID: 1",
    "GERMAN: Datei",
    "INTERN: DATEI-INTERN",
    "ENGLISH: File",
    "ID: 2",
    "GERMAN: Öffnen",
    "INTERN: OEFFNEN-INTERN",
    "ENGLISH: Open",
    "ID: -1",
]


def write(folder, name, lines):
    with open(os.path.join(folder, name), "wb") as f:
        f.write("\r\n".join(lines).encode("utf-8") + b"\r\n")


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    write(folder, "good.txt", GOOD)
    write(folder, "damaged.txt", DAMAGED)
    write(folder, "no_marker.txt", NO_MARKER)
    write(folder, "hidden_middle.txt", HIDDEN_MIDDLE)


if __name__ == "__main__":
    main()
