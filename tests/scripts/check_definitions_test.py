#!/usr/bin/env python3
"""The definition check on a tiny tree: what a floor declares and a higher floor defines is caught,
and the forms that only look like it pass."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import check_definitions  # noqa: E402
import check_layers  # noqa: E402

TABLE = """
low        1
low/side   1  low
high       2
tests      *
"""

LOW_HEADER = """#pragma once
#include <functional>
namespace app {
class Lists {
public:
    Lists() : seen_{0} {}
    int count() const;
    virtual bool build(int& out) const = 0;
    template <class T> static T made();
    Lists(const Lists&) = delete;
    class Entry {
    public:
        Entry(int n);
    };
private:
    int seen_;
};
template <class T, int n>
class Table {
public:
    void fill();
};
int sum(int a, int b);
std::function<void(int)> sink();
inline int twice(int a) { return 2 * a; }
namespace inner {
void reset();
}
} // namespace app
"""

FILES = {
    "low/Lists.h": LOW_HEADER,
    "low/Lists.cpp": "namespace app {\nint Lists::count() const { return seen_; }\nint sum(int a, int b) { return a + b; }\n}\n",
    # The floor above defines what the floor below declares, in each form.
    "high/Hidden.cpp": (
        '#include "low/Lists.h"\n'
        "namespace app {\n"
        "\n"
        "bool Lists::build(int& out) const\n{\n    out = 1;\n    return true;\n}\n"
        "Lists::Entry::Entry(int n) { (void)n; }\n"
        "template <class T, int n>\nvoid Table<T, n>::fill() {}\n"
        "std::function<void(int)> sink() { return [](int) {}; }\n"
        "namespace inner {\nvoid reset() {}\n}\n"
        "} // namespace app\n"),
    # Its own code that only looks like it: a helper of the same name in an unnamed namespace, a static
    # one, a function of another namespace, a constructor with braced members and a lambda argument,
    # and a class of its own.
    "high/Own.cpp": (
        '#include "high/Own.h"\n'
        "namespace app {\nnamespace {\nint sum(int a, int b) { return a - b; }\n}\n"
        "static int count() { return 0; }\n"
        "Own::Own() : list_{1, 2}, call_([this] { sum(1, 2); }, {}) {}\n"
        "void Own::fill() {}\n"
        "}\n"
        "namespace other {\nint sum(int a, int b) { return a * b; }\n}\n"),
    "high/Own.h": "#pragma once\nnamespace app {\nstruct Own {\n    Own();\n    void fill();\n};\n}\n",
    # A folder of the same layer that may use low is still not one low may use.
    "low/side/Side.cpp": "namespace app {\nLists::Entry::Entry(int n) {}\n}\n",
    "low/side/Side.h": "#pragma once\n",
    # Tests are not the house's floors.
    "tests/low/ListsTest.cpp": "namespace app {\nint Lists::count() const { return 2; }\n}\n",
}

EXPECTED = [
    "high/Hidden.cpp:4: defines Lists::build, declared in low/Lists.h (low), which may not use high",
    "high/Hidden.cpp:9: defines Entry::Entry",
    "high/Hidden.cpp:10: defines Table::fill",
    "high/Hidden.cpp:12: defines app::sink",
    "high/Hidden.cpp:14: defines app::inner::reset",
    "low/side/Side.cpp:2: defines Entry::Entry, declared in low/Lists.h (low), which may not use low/side",
]


class DefinitionCheckTest(unittest.TestCase):
    def run_check(self, files, inside):
        with tempfile.TemporaryDirectory() as root:
            for rel, text in files.items():
                path = os.path.join(root, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            table_path = os.path.join(root, "layers.txt")
            with open(table_path, "w", encoding="utf-8") as f:
                f.write(TABLE)
            return check_definitions.check(root, check_layers.Table(table_path), inside)

    def test_definitions_above_their_declarations_floor_are_reported_and_nothing_else(self):
        findings = self.run_check(FILES, ["low", "high", "tests"])
        unmatched = list(findings)
        for expected in EXPECTED:
            hits = [f for f in unmatched if f.startswith(expected)]
            self.assertEqual(len(hits), 1, f"{expected!r} in {findings}")
            unmatched.remove(hits[0])
        self.assertEqual(unmatched, [])

    def test_only_the_folders_asked_are_looked_at(self):
        self.assertEqual(len(self.run_check(FILES, ["low"])), 1)  # low/side
        self.assertEqual(self.run_check(FILES, ["low/Lists.cpp", "tests"]), [])

    def test_a_header_of_the_defining_floor_that_declares_the_name_too_makes_it_its_own(self):
        files = dict(FILES)
        files["high/Own.h"] += "namespace app {\nstd::function<void(int)> sink();\n}\n"
        findings = self.run_check(files, ["high"])
        self.assertFalse(any("app::sink" in f for f in findings), findings)
        self.assertEqual(len(findings), 4)  # the other four of high/Hidden.cpp


if __name__ == "__main__":
    unittest.main()
