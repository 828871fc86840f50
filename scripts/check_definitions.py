#!/usr/bin/env python3
"""Checks that what a floor declares is defined in that floor: a function or member function that a
header declares (without a body) and a .cpp file defines out of line must be defined in the
header's own folder of the layer table (scripts/layers.txt) or in one that folder may use.

A definition in a higher floor hides a dependency from the include measure and the layer check:
the code below calls the code above through a declaration of its own. The check reads the code,
not a compiler's view of it, so it knows only what the declarations say by name: a member
function by its class and name, a free function by its namespaces and name; overloads are one
name, and a name declared in several headers is fine when one of them may use the definition's
folder. Declarations in a .cpp file and in an unnamed namespace, static functions, operators and
the bodies of functions are not read.

    check_definitions.py [--root DIR] [--table FILE] [--inside FOLDER]...

The files looked at are the sources of the FOLDERs (default game/engine) and the headers of the
whole house (tests, tools, benchmarks and fuzz targets left out). Exit status 0 when every
definition stands in its declaration's floor, 1 with one line per finding otherwise.
"""

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_layers import Table, source_files, strip_comments_and_strings  # noqa: E402

HEADER_SUFFIXES = (".h", ".hpp")
SOURCE_SUFFIXES = (".cpp", ".cc")
OUTSIDE_THE_HOUSE = ("tests", "tools", "bench", "fuzz", "demo", "scripts", "cmake")

TOKEN = re.compile(r"[A-Za-z_]\w*|::|->|\d[\w.']*|\S")
PREPROCESSOR = re.compile(r"^[ \t]*#(?:[^\n]*\\\n)*[^\n]*", re.M)
NOT_A_FUNCTION = {"using", "typedef", "friend", "return", "static_assert", "operator", "decltype", "sizeof",
                  "alignas", "__attribute__"}
CLASS_KEYS = {"class", "struct", "union"}


def tokens_of(text):
    code = strip_comments_and_strings(text)
    code = PREPROCESSOR.sub(lambda m: "\n" * m.group(0).count("\n"), code)
    for number, line in enumerate(code.split("\n"), 1):
        for m in TOKEN.finditer(line):
            yield m.group(0), number


def skip_template_head(statement):
    """The statement less a leading `template <...>` (and repeats of it)."""
    while statement and statement[0][0] == "template" and len(statement) > 1 and statement[1][0] == "<":
        depth, i = 0, 1
        while i < len(statement):
            t = statement[i][0]
            depth += (t == "<") - (t == ">")
            i += 1
            if depth == 0:
                break
        statement = statement[i:]
    return statement


def function_name(statement):
    """The qualified name a function declarator names (a list of words), or None when the statement
    declares no function. The name is the one before the statement's first top-level parenthesis."""
    words = [t for t, _ in statement]
    if not words or words[0] in NOT_A_FUNCTION or "operator" in words:
        return None
    depth = 0
    for i, t in enumerate(words):
        if t in "<[":
            depth += 1
        elif t in ">]":
            depth -= 1
        elif t == "=" and depth == 0:
            return None  # a variable and its value
        elif t == "(" and depth == 0:
            if i == 0 or not re.match(r"[A-Za-z_~]", words[i - 1]):
                return None
            j = i - 1
            name = [words[j]]
            if j > 0 and words[j - 1] == "~":
                name[0] = "~" + name[0]
                j -= 1
            while j >= 2 and words[j - 1] == "::":
                k = j - 2
                if words[k] == ">":  # a class template's arguments: `Cls<T, n>::name`
                    depth = 0
                    while k >= 0:
                        depth += (words[k] == ">") - (words[k] == "<")
                        if depth == 0:
                            break
                        k -= 1
                    k -= 1
                if k < 0 or not re.match(r"[A-Za-z_]", words[k]):
                    break
                name.insert(0, words[k])
                j = k
            if j == 0 and len(name) == 1 and words[0].isupper():
                return None  # a macro's use
            if j == 0 and len(name) == 1 and len(words) > i and name[0] in CLASS_KEYS:
                return None
            return name
    return None


class Reader:
    """Walks one file's tokens by scope: namespaces, classes, and the bodies it does not read."""

    def __init__(self, path, text):
        self.path = path
        self.tokens = list(tokens_of(text))
        self.declared = []  # (key, line)
        self.defined = []   # (key, line)

    def read(self):
        scopes = []  # ("ns", [names]) | ("class", name) | ("skip", None)
        statement = []
        i, n = 0, len(self.tokens)
        while i < n:
            t, line = self.tokens[i]
            if t == "{":
                kind = self.opening(statement, scopes)
                if kind is None:
                    # A brace inside a statement (an initialiser, a member's braced value): skip it
                    # and read on to the statement's end.
                    i = self.skip_braces(i)
                    continue
                if kind[0] == "body":
                    self.defined.append((kind[1], statement[0][1] if statement else line))
                    i = self.skip_braces(i)
                    statement = []
                    continue
                if kind[0] == "skip":
                    i = self.skip_braces(i)
                    statement = []
                    continue
                scopes.append(kind)
                statement = []
            elif t == "}":
                if scopes:
                    scopes.pop()
                statement = []
            elif t == ";":
                self.statement_end(statement, scopes)
                statement = []
            elif t in ("public", "private", "protected") and i + 1 < n and self.tokens[i + 1][0] == ":":
                i += 2
                continue
            else:
                statement.append((t, line))
            i += 1
        return self

    def skip_braces(self, i):
        depth = 0
        while i < len(self.tokens):
            t = self.tokens[i][0]
            depth += (t == "{") - (t == "}")
            i += 1
            if depth == 0:
                break
        return i

    @staticmethod
    def namespaces(scopes):
        names = []
        for kind, value in scopes:
            if kind == "ns":
                names += value
        return names

    @staticmethod
    def innermost_class(scopes):
        for kind, value in reversed(scopes):
            if kind == "class":
                return value
        return None

    def hidden(self, scopes):
        """True inside an unnamed namespace, a function body or a block the reader does not read."""
        return any((kind == "ns" and "" in value) or kind == "skip" for kind, value in scopes)

    def key(self, name, scopes, qualified_is_class):
        cls = self.innermost_class(scopes)
        if cls is not None:
            return "::".join([cls] + name)  # a member declared or defined in its class
        if len(name) > 1 and qualified_is_class:
            return "::".join(name[-2:])  # a member defined out of line: Class::name
        return "::".join(self.namespaces(scopes) + name)

    def opening(self, statement, scopes):
        words = [t for t, _ in statement]
        if not words:
            return ("skip", None)
        if words[0] == "namespace" or (words[0] == "inline" and len(words) > 1 and words[1] == "namespace"):
            names = [w for w in words[words.index("namespace") + 1:] if w != "::"]
            return ("ns", names if names else [""])
        if words[0] == "extern" and len(words) > 1 and words[1] == '""':
            return ("ns", [])
        body = skip_template_head(statement)
        head = [t for t, _ in body]
        if head and head[0] == "enum":
            return ("skip", None)
        if head and head[0] in CLASS_KEYS and "(" not in head:
            named = head[1:head.index(":")] if ":" in head else head[1:]
            names = [w for w in named if re.match(r"[A-Za-z_]\w*$", w) and w not in ("final", "alignas")]
            if head[-1] == "=" or not names:
                return None
            return ("class", names[-1])  # the last of a qualified name: `class Image::Lock`
        if not head or head[-1] in ("=", ",", "(", "return") or head[-1] in CLASS_KEYS:
            return None
        if head.count("(") > head.count(")"):
            return None  # a lambda or a braced value among a call's arguments
        name = function_name(body)
        if name is None:
            return None if "(" not in head and "=" in head else ("skip", None)
        # A constructor's member initialised with braces: `: a_{1}` (the brace follows a name).
        if self.ctor_init_brace(head):
            return None
        if self.hidden(scopes) or head[0] == "static" or self.innermost_class(scopes) is not None:
            return ("skip", None)
        return ("body", self.key(name, scopes, qualified_is_class=True))

    @staticmethod
    def ctor_init_brace(head):
        depth, closed = 0, False
        for i, t in enumerate(head):
            if t == "(":
                depth += 1
            elif t == ")":
                depth -= 1
                closed = closed or depth == 0
            elif t == ":" and depth == 0 and closed:
                return re.match(r"[A-Za-z_>]", head[-1]) is not None
        return False

    def statement_end(self, statement, scopes):
        if not self.path.endswith(HEADER_SUFFIXES) or self.hidden(scopes):
            return
        body = skip_template_head(statement)
        words = [t for t, _ in body]
        if not words or words[0] in CLASS_KEYS or words[0] == "enum" or words[0] == "static" and not scopes:
            return
        name = function_name(body)
        if name is None or len(name) > 1:
            return
        tail = words[words.index(")", words.index("(")):] if ")" in words else []
        if "=" in tail and ("default" in tail or "delete" in tail):
            return
        if self.innermost_class(scopes) is None and words[0] == "static":
            return
        self.declared.append((self.key(name, scopes, qualified_is_class=False), body[0][1]))


def check(root, table, inside):
    files = [f for f in source_files(root) if f.split("/", 1)[0] not in OUTSIDE_THE_HOUSE]
    declared = {}  # key -> [header]
    for f in files:
        if f.endswith(HEADER_SUFFIXES):
            with open(os.path.join(root, f), encoding="utf-8", errors="replace") as text:
                for key, _ in Reader(f, text.read()).read().declared:
                    declared.setdefault(key, []).append(f)
    findings = []
    for f in files:
        if not f.endswith(SOURCE_SUFFIXES) or not any(f.startswith(folder + "/") for folder in inside):
            continue
        where = table.module_of(f)
        if where is None:
            continue
        with open(os.path.join(root, f), encoding="utf-8", errors="replace") as text:
            definitions = Reader(f, text.read()).read().defined
        for key, line in definitions:
            headers = declared.get(key)
            if not headers:
                continue
            floors = {table.module_of(h) for h in headers}
            if any(floor is None or table.may_include(floor, where) for floor in floors):
                continue
            findings.append(f"{f}:{line}: defines {key}, declared in {' '.join(sorted(set(headers)))} "
                            f"({' '.join(sorted(floors))}), which may not use {where}")
    return findings


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--table", default=None)
    parser.add_argument("--inside", action="append", default=[], help="a folder whose definitions are checked")
    args = parser.parse_args(argv)
    table = Table(args.table or os.path.join(args.root, "scripts", "layers.txt"))
    findings = check(args.root, table, args.inside or ["game/engine"])
    for f in findings:
        print(f)
    if findings:
        print(f"{len(findings)} definition(s) above their declaration's floor; the table is scripts/layers.txt",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
