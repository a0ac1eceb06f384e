#!/usr/bin/env python3
"""Cases of the layer check (include_layers.py) on small trees of its own."""

import io
import os
import tempfile
import unittest
from contextlib import redirect_stdout

import include_layers

LAYERS = """# Architecture

## Layers

Some words.

```layers
platform
common/core        # a comment
common/left common/right
app/shell
```

## Afterwards

```layers
app/shell
platform
```
"""


class Tree:
    def __init__(self, files, doc=LAYERS):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        files = dict(files)
        if doc is not None:
            files["docs/architecture.md"] = doc
        for path, text in files.items():
            full = os.path.join(self.root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)

    def run(self, *args):
        out = io.StringIO()
        with redirect_stdout(out):
            try:
                rc = include_layers.main(["--root", self.root, *args])
            except SystemExit as e:
                rc, text = 2, str(e.code)
                out.write(text)
        return rc, out.getvalue()


BASE = {
    "platform/Afx.h": "#pragma once\n",
    "common/core/Core.h": '#include "Afx.h"\n',
    "common/core/Core.cpp": '#include "Core.h"\n#include <windows.h>\n#include "gtest/gtest.h"\n',
    "common/left/Left.h": '#include "Core.h"\n#include <Afx.h>\n',
    "common/right/Right.h": '#include "Core.h"\n',
    "app/shell/Main.cpp": '#include "Left.h"\n#include "Right.h"\n',
}


class IncludeLayersTest(unittest.TestCase):
    def tree(self, files, doc=LAYERS):
        t = Tree(files, doc)
        self.addCleanup(t.tmp.cleanup)
        return t

    def test_includes_that_look_down_pass(self):
        rc, out = self.tree(BASE).run()
        self.assertEqual(0, rc, out)
        self.assertIn("platform < common/core < common/left common/right < app/shell", out)

    def test_an_include_that_looks_up_or_sideways_fails_with_file_line_and_folders(self):
        cases = [
            ("common/core/Core.cpp", '#include "Core.h"\n// a line\n#include "Left.h"\n',
             "common/core/Core.cpp:3: common/core includes Left.h of common/left, a layer above"),
            ("platform/Afx.h", '#pragma once\n  #  include <Main.cpp>\n',
             "platform/Afx.h:2: platform includes Main.cpp of app/shell, a layer above"),
            ("common/left/Left.h", '#include "Right.h"\n',
             "common/left/Left.h:1: common/left includes Right.h of common/right, beside it in the same layer"),
            ("common/core/Core.h", '#include "../left/Left.h"\n',
             "common/core/Core.h:1: common/core includes ../left/Left.h of common/left, a layer above"),
        ]
        for path, text, fault in cases:
            with self.subTest(path=path):
                rc, out = self.tree({**BASE, path: text}).run()
                self.assertEqual(1, rc, out)
                self.assertIn(fault, out.splitlines())

    def test_tests_and_their_helpers_may_look_up(self):
        rc, out = self.tree({**BASE,
                        "common/core/Core_test.cpp": '#include "Main.cpp"\n',
                        "common/core/CoreTestUtil.h": '#include "Left.h"\n',
                        "common/core/Core_test.rc": '#include "Right.h"\n'}).run()
        self.assertEqual(0, rc, out)

    def test_a_folder_outside_the_layers_fails(self):
        rc, out = self.tree({**BASE, "common/extra/Extra.h": '#include "Core.h"\n',
                        "common/core/Uses.cpp": '#include "Extra.h"\n'}).run()
        self.assertEqual(1, rc, out)
        self.assertIn("common/extra/Extra.h: its folder common/extra is not in the layers of docs/architecture.md", out)
        self.assertIn("common/core/Uses.cpp:1: includes Extra.h of common/extra, a folder that is not in the layers", out)

    def test_a_header_name_twice_is_a_fault(self):
        rc, out = self.tree({**BASE, "common/right/Core.h": ""}).run()
        self.assertEqual(1, rc, out)
        self.assertIn("common/left/Left.h:1: Core.h is ambiguous", out)

    def test_an_allowance_lets_one_direction_pass_and_says_so(self):
        tree = self.tree({**BASE, "common/core/Core.cpp": '#include "Left.h"\n#include "Right.h"\n'})
        rc, out = tree.run("--allow", "common/core:common/left")
        self.assertEqual(1, rc, out)
        self.assertIn("allowed for now: common/core -> common/left (1 includes)", out)
        self.assertIn("common/core/Core.cpp:2: common/core includes Right.h of common/right, a layer above", out)
        self.assertNotIn("Core.cpp:1", out)
        rc, out = self.tree(BASE).run("--allow", "common/core:common/left")
        self.assertEqual(0, rc, out)
        self.assertIn("allowance common/core -> common/left is no longer needed", out)

    def test_a_page_without_a_sound_layer_block_stops_the_check(self):
        cases = [
            (None, "cannot be read"),
            ("## Layers\n\nno block\n", "no ```layers block"),
            ("## Other\n\n```layers\nplatform\n```\n", "no ```layers block"),
            ("## Layers\n\n```layers\nplatform\n", "does not end"),
            ("## Layers\n\n```layers\nplatform\ncommon/core platform\n```\n", "platform stands in the layers twice"),
        ]
        for doc, message in cases:
            with self.subTest(message=message):
                rc, out = self.tree(BASE, doc=doc).run()
                self.assertEqual(2, rc, out)
                self.assertIn(message, out)


if __name__ == "__main__":
    unittest.main()
