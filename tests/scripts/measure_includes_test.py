#!/usr/bin/env python3
"""The include measure on a tiny engine: the loop it finds, the includes it names as closing it, and
a cut tried with --without."""

import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import measure_includes  # noqa: E402

# Three units in a loop: the look-up below includes the scene at the top, which includes the
# objects, which include the look-up. A fourth unit only looks on.
FILES = {
    "game/engine/util/Find.h": "",
    "game/engine/util/Find.cpp": '#include "game/engine/util/Find.h"\n#include "game/engine/core/scene/Scene.h"\n',
    "game/engine/core/scene/Scene.h": '#include "game/engine/objects/Thing.h"\n',
    "game/engine/core/scene/Scene.cpp": '#include "game/engine/core/scene/Scene.h"\n',
    "game/engine/objects/Thing.h": "",
    "game/engine/objects/Thing.cpp": '#include "game/engine/objects/Thing.h"\n#include "game/engine/util/Find.h"\n',
    "game/engine/objects/Other.cpp": '#include "game/engine/objects/Thing.h"\n',
}


class MeasureIncludesTest(unittest.TestCase):
    def measure(self, *args):
        with tempfile.TemporaryDirectory() as root:
            for path, text in FILES.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as f:
                    f.write(text)
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                measure_includes.main(["--root", root, "--build", os.path.join(root, "none"), *args])
            return out.getvalue()

    def test_the_loop_its_units_and_the_include_up_that_closes_it(self):
        out = self.measure("--loop")
        self.assertIn("include loops of units in game/engine: 1 (sizes 3); largest 3", out)
        self.assertIn("largest loop of game/engine: 3 units", out)
        for unit in ("Find", "Scene", "Thing"):
            self.assertRegex(out, r"\n  \w+ \(1\): " + unit + "\n")
        self.assertIn("    game/engine/util/Find.cpp -> game/engine/core/scene/Scene.h\n", out)
        self.assertNotIn("Other", out)

    def test_a_cut_tried_with_without_breaks_the_loop_and_only_that_include_goes(self):
        out = self.measure("--without", "util/Find", "core/*")
        self.assertIn("include loops of units in game/engine: 0 (sizes none); largest 0", out)
        kept = self.measure("--without", "util/Find", "objects/*")
        self.assertIn("largest 3", kept)


if __name__ == "__main__":
    unittest.main()
