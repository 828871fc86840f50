#!/usr/bin/env python3
"""The layer check on a tiny tree: each kind of violation is caught, and what is allowed passes."""

import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import check_layers  # noqa: E402

TABLE = """
platform/win32   0
src/tovak        1
lib              1  src/tovak
other            1
upper            2  lib/nested
lib/nested       2
tests            *
allow lib/Allowed.cpp <iconv.h>
allow other -> upper
allow tests/legacy mirror
"""

FILES = {
    "platform/win32/Os.cpp": '#include <unistd.h>\n#include <SDL.h>\nFILE* f = fopen("a", "r");\n',
    "src/tovak/Core.cpp": '#include "win32/Os.h"\nint r = rand();\nlong t = time(nullptr);\n',
    "src/tovak/Core.h": "",
    "platform/win32/Os.h": "",
    "other/Other.h": "",
    "lib/Lib.h": '#include "tovak/Core.h"\n#include "win32/Os.h"\n#include <vector>\n#include <pugixml.hpp>\n',
    # An upward include, a same-layer include the table does not list, and a test helper.
    "lib/Up.cpp": '#include "upper/Upper.h"\n#include "other/Other.h"\n#include "support/Helper.h"\n',
    "lib/Os.cpp": ("#include <unistd.h>\n#include <SDL.h>\n#include <cxxabi.h>\n"
                   "#include <X11/Xlib.h>\n#include <linux/limits.h>\n#include <cstdio>\n"),
    "lib/Allowed.cpp": "#include <iconv.h>\n",
    "lib/Calls.cpp": (
        'FILE* f = fopen("a", "r");\n'
        "std::ifstream in(name);\n"
        "int r = rand();\n"
        "long t = std::time(nullptr);\n"
        "// fopen(name) and rand() in a comment\n"
        'const char* s = "time(0) rand()";\n'
        "/* std::ifstream\n   fopen( */\n"
        "double later = clock.time(0) + self->rand() + tovak::rand();\n"
        "double time() const;\n"
        "int big = 1'000'000; wchar_t quote = L'\"'; FILE* g = fopen(\"b\", \"r\");\n"
        "std::ofstream out(name);\n"
        'FILE* h = ::fopen("c", "r");\n'
        "int q = ::rand();\n"
        "void seed() { ::srand(2); }\n"
        "std::FILE* n = ns::fopen(\"d\") + Pak::rand();\n"),
    "lib/nested/Nested.h": "",
    "lib/Private_local.h": "",
    "lib/UsesPrivate.cpp": '#include "lib/Private_local.h"\n',
    "upper/UsesPrivate.cpp": '#include "lib/Private_local.h"\n',
    "tests/lib/PrivateTest.cpp": '#include "lib/Private_local.h"\n',
    "upper/Upper.h": '#include "lib/nested/Nested.h"\n#include "lib/Lib.h"\n',
    "upper/Calls.cpp": "srand(7);\n",
    "other/UsesUpper.cpp": '#include "upper/Upper.h"\n',
    "tests/support/Helper.h": "",
    "tests/lib/LibTest.cpp": '#include "upper/Upper.h"\n#include <unistd.h>\nint r = rand();\n',
    "tests/lib/process/LibProcessTest.cpp": "",
    "tests/nowhere/NowhereTest.cpp": "",
    "tests/legacy/LegacyTest.cpp": "",
    "unlisted/Thing.cpp": "",
}

EXPECTED = [
    "lib/Up.cpp:1: includes upper/Upper.h from upper",
    "lib/Up.cpp:2: includes other/Other.h from other",
    "lib/Up.cpp:3: includes support/Helper.h from tests",
    "lib/Os.cpp:1: <unistd.h>",
    "lib/Os.cpp:2: <SDL.h>",
    "lib/Os.cpp:3: <cxxabi.h>",
    "lib/Os.cpp:4: <X11/Xlib.h>",
    "lib/Os.cpp:5: <linux/limits.h>",
    "lib/Calls.cpp:1: direct fopen",
    "lib/Calls.cpp:2: direct std::ifstream",
    "lib/Calls.cpp:3: direct rand",
    "lib/Calls.cpp:4: direct time",
    "lib/Calls.cpp:11: direct fopen",
    "lib/Calls.cpp:13: direct fopen",
    "lib/Calls.cpp:14: direct rand",
    "lib/Calls.cpp:15: direct rand",
    "upper/Calls.cpp:1: direct rand",
    "upper/UsesPrivate.cpp:1: includes lib/Private_local.h, a private header of lib/",
    "tests/nowhere/: mirrors no source folder",
    "unlisted/Thing.cpp: the folder is not in the layer table",
]


class LayerCheckTest(unittest.TestCase):
    def run_check(self, table_text, files):
        with tempfile.TemporaryDirectory() as root:
            for rel, text in files.items():
                path = os.path.join(root, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            os.makedirs(os.path.join(root, "scripts"))
            table_path = os.path.join(root, "scripts", "layers.txt")
            with open(table_path, "w", encoding="utf-8") as f:
                f.write(table_text)
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                findings = check_layers.check(root, check_layers.Table(table_path))
            return findings, out.getvalue()

    def test_each_kind_of_violation_is_reported_once_and_nothing_else(self):
        findings, _ = self.run_check(TABLE, FILES)
        unmatched = list(findings)
        for expected in EXPECTED:
            hits = [f for f in unmatched if f.startswith(expected)]
            self.assertEqual(len(hits), 1, f"{expected!r} in {findings}")
            unmatched.remove(hits[0])
        self.assertEqual(unmatched, [])

    def test_an_allow_line_that_no_longer_matches_is_noted_but_does_not_fail(self):
        files = dict(FILES)
        del files["other/UsesUpper.cpp"]
        findings, notes = self.run_check(TABLE, files)
        self.assertIn("other upper no longer occurs", notes)
        self.assertEqual(len(findings), len(EXPECTED))

    def test_without_the_allow_lines_the_known_violations_fail(self):
        table = "\n".join(line for line in TABLE.split("\n") if not line.startswith("allow"))
        findings, _ = self.run_check(table, FILES)
        for expected in ("lib/Allowed.cpp:1: <iconv.h>", "other/UsesUpper.cpp:1: includes upper/Upper.h",
                         "tests/legacy/: mirrors no source folder"):
            self.assertTrue(any(f.startswith(expected) for f in findings), expected)

    def test_the_repository_table_reads(self):
        root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
        table = check_layers.Table(os.path.join(root, "scripts", "layers.txt"))
        self.assertEqual(table.module_of("src/tovak/popcap/xml/Document.h"), "src/tovak/popcap/xml")
        self.assertEqual(table.module_of("src/tovak/io/Stream.h"), "src/tovak")
        self.assertTrue(table.may_include("media", "src/d3d"))
        self.assertFalse(table.may_include("src/d3d", "media"))
        self.assertFalse(table.may_include("imaging", "src/tovak/popcap/xml"))


if __name__ == "__main__":
    unittest.main()
