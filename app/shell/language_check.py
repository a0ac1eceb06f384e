#!/usr/bin/env python3
"""The language file from the Linux side.

    language_check.py WINE SHELL_TESTS

Writes the import files (testdata/shell/make_translation_fixtures.py), runs
LanguageFixtures.* of shell_tests, which imports them and keeps the built
language files, and reads those with the reader of the database layout
(testdata/db/fixture_reader.py): the rows the import must have written.
"""
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(ROOT, "cmake", "gtest"))
sys.path.insert(0, os.path.join(ROOT, "testdata", "db"))
sys.path.insert(0, os.path.join(ROOT, "testdata", "shell"))
import fixture_reader  # noqa: E402
import kelmio_testprogram  # noqa: E402
import make_translation_fixtures  # noqa: E402

FAILS = []


def check(cond, text):
    if not cond:
        FAILS.append(text)
        print("FAIL:", text, flush=True)


def rows(db, table, columns):
    t = db.get(table, {})
    count = max((len(v) for v in t.values()), default=0)
    return [tuple(t.get(c, [None] * count)[i] if i < len(t.get(c, [])) else None for c in columns)
            for i in range(count)]


def main():
    wine, exe = sys.argv[1:3]
    with tempfile.TemporaryDirectory(prefix="kelmio_lang_") as folder:
        sys.argv = ["make_translation_fixtures.py", folder]
        make_translation_fixtures.main()
        env = dict(os.environ, KELMIO_LANGUAGE_FIXTURES="Z:" + folder.replace("/", "\\"))
        run = kelmio_testprogram.run([wine, exe, "--gtest_filter=LanguageFixtures.*"], env=env,
                                     cwd=os.path.dirname(exe), timeout=200)
        if run.returncode != 0:
            return 1
        good = fixture_reader.read(os.path.join(folder, "good.lpk"))
        check(sorted(good) == ["tLanguageData", "tLanguageInfo"], "tables %s" % sorted(good))
        info = rows(good, "tLanguageInfo", ["id", "RefRow", "DisplayName"])
        check(info == [(0, "GERMAN", "Deutsch"), (1, "ENGLISH", "English"), (2, "FRENCH", "Fran\u00e7ais")],
              "tLanguageInfo %r" % info)
        data = rows(good, "tLanguageData", ["id", "GERMAN", "ENGLISH", "FRENCH"])
        expected = [
            (1, "Datei", "File", "Fichier"),
            (2, "\u00d6ffnen", "Open", "Ouvrir"),
            (3, "Zeile eins<lb>Zeile zwei", "Line one<lb>line two", "L#\u00b4#onglet#tab#ici"),
        ]
        check(data[:3] == expected, "tLanguageData %r" % data)
        # The block without an English text: its German and French texts.
        check(len(data) == 4 and data[3][0] == 4 and data[3][1] == "Gr\u00f6\u00dfe" and data[3][3] == "Taille"
              and not data[3][2], "row 4 %r" % (data[3:],))
        hidden = fixture_reader.read(os.path.join(folder, "hidden_middle.lpk"))
        info = rows(hidden, "tLanguageInfo", ["id", "RefRow", "DisplayName"])
        check(info == [(0, "GERMAN", "Deutsch"), (1, "INTERN", "______intern"), (2, "ENGLISH", "English")],
              "hidden tLanguageInfo %r" % info)
    print("%d failures" % len(FAILS))
    return 1 if FAILS else 0


if __name__ == "__main__":
    sys.exit(main())
