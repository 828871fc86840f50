#!/usr/bin/env python3
"""Checks the source tree against the layer table (scripts/layers.txt).

It fails on:
  - an include of a header from a higher layer (or from a folder of the same layer that the
    table does not list);
  - an OS, SDL, X11 or compiler-internal header outside platform/ (anything that is neither the
    C++ or C standard library nor one of the libraries the project builds on);
  - a direct fopen, std::ifstream, rand, srand or time call outside the core library (src/tovak)
    and platform/;
  - an include of a private header (<name>_local.h) from outside its folder;
  - a source file in a folder the table does not know;
  - a folder under tests/ that mirrors no source folder.
Folders of layer "*" (tests, tools, benchmarks) may use anything. A test folder named "process"
(tests that change process-wide state, each run in a forked child) mirrors its parent.

    check_layers.py [--root DIR] [--table FILE]

Exit status 0 when the tree is clean, 1 with one line per finding otherwise.
"""

import argparse
import os
import re
import subprocess
import sys

SOURCE_SUFFIXES = (".cpp", ".cc", ".c", ".h", ".hpp", ".inl")

# Where quoted includes are looked up, after the including file's own folder.
INCLUDE_ROOTS = ("src", "platform", "tools", "tests", "")

# Test folders that hold no tests of their own.
TEST_SUPPORT = ("tests/support", "tests/data")

CXX_HEADERS = set("""
algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
condition_variable coroutine deque exception execution expected filesystem format forward_list
fstream functional future initializer_list iomanip ios iosfwd iostream istream iterator latch
limits list locale map memory memory_resource mutex new numbers numeric optional ostream queue
random ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span
sstream stack stdexcept stop_token streambuf string string_view syncstream system_error thread
tuple type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
version
cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg
cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
assert.h ctype.h errno.h fenv.h float.h inttypes.h limits.h locale.h math.h setjmp.h signal.h
stdarg.h stddef.h stdint.h stdio.h stdlib.h string.h time.h uchar.h wchar.h wctype.h
""".split())

# The libraries the project builds on (SDL is linked to platform/ only, so it is not here).
LIBRARY_HEADERS = re.compile(
    r"^(pugixml\.hpp|pugiconfig\.hpp|boost/|webp/|png\.h|pngconf\.h|jpeglib\.h|jerror\.h|zlib\.h|"
    r"lua\.h|lua\.hpp|lualib\.h|lauxlib\.h|luabind/|curl/|ft2build\.h|freetype/|vpx/|libyuv|"
    r"ogg/|vorbis/|gtest/|gmock/|benchmark/|pixman)")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

DIRECT_CALLS = [
    (re.compile(r"(?<![\w.>:])(?:std::|::)?fopen\s*\("), "fopen"),
    (re.compile(r"(?<![\w.>:])(?:std::|::)?w?ifstream\b"), "std::ifstream"),
    (re.compile(r"(?<![\w.>:])(?:std::|::)?s?rand\s*\(\s*[^)\s]*\s*\)"), "rand"),
    (re.compile(r"(?<![\w.>:])(?:std::|::)?time\s*\(\s*(?:nullptr|NULL|0|&)"), "time"),
]


class Table:
    def __init__(self, path):
        self.layer = {}        # folder -> int layer, or None for "*"
        self.may_use = {}      # folder -> set of folders of the same layer
        self.allow_edges = {}  # (folder or file, folder) -> line
        self.allow_headers = {}
        self.allow_mirror = {}
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                words = line.split("#", 1)[0].split()
                if not words:
                    continue
                where = f"{path}:{number}"
                if words[0] == "allow":
                    if len(words) == 4 and words[2] == "->":
                        self.allow_edges[(words[1], words[3])] = where
                    elif len(words) == 3 and words[2] == "mirror":
                        self.allow_mirror[words[1]] = where
                    elif len(words) == 3 and words[2].startswith("<"):
                        self.allow_headers[(words[1], words[2][1:-1])] = where
                    else:
                        raise SystemExit(f"{where}: cannot read the allow line")
                    continue
                if len(words) < 2:
                    raise SystemExit(f"{where}: a folder needs a layer")
                folder, layer = words[0], words[1]
                self.layer[folder] = None if layer == "*" else int(layer)
                self.may_use[folder] = set(words[2:])
        self.used_allows = set()

    def module_of(self, relpath):
        best = None
        for folder in self.layer:
            if relpath == folder or relpath.startswith(folder + "/"):
                if best is None or len(folder) > len(best):
                    best = folder
        return best

    def may_include(self, user, used):
        if user == used:
            return True
        lu, ld = self.layer[user], self.layer[used]
        if lu is None:
            return True
        if ld is None:
            return False
        return ld < lu or (ld == lu and used in self.may_use[user])

    def allowed(self, kind, key):
        table = {"edge": self.allow_edges, "header": self.allow_headers, "mirror": self.allow_mirror}[kind]
        if kind == "edge":
            # key is (file, used folder): a line may name the file or its folder.
            file, used = key
            for user in (file, self.module_of(file)):
                if (user, used) in table:
                    self.used_allows.add(table[(user, used)])
                    return True
            return False
        if key in table:
            self.used_allows.add(table[key])
            return True
        return False

    def all_allows(self):
        for table in (self.allow_edges, self.allow_headers, self.allow_mirror):
            for key, where in table.items():
                yield key, where


def strip_comments_and_strings(text):
    """Blanks out comments and string and character literals, keeping line numbers."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            k = text.find("(", i + 2)
            delim = ")" + text[i + 2:k] + '"'
            j = text.find(delim, k)
            j = n if j < 0 else j + len(delim)
            out.append('""' + "\n" * text.count("\n", i, j))
            i = j
        elif c in "\"'":
            if c == "'" and 0 < i < n - 1 and text[i - 1].isdigit() and text[i + 1].isalnum():
                out.append(c)  # a digit separator (1'000)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def source_files(root):
    try:
        listed = subprocess.run(["git", "-C", root, "ls-files", "--cached", "--others", "--exclude-standard"],
                                check=True, capture_output=True, text=True).stdout.split("\n")
        files = [f for f in listed if f]
    except (OSError, subprocess.CalledProcessError):
        files = []
        for dirpath, dirnames, filenames in os.walk(root):
            dirnames[:] = [d for d in dirnames if not d.startswith(".") and not d.startswith("build")]
            for name in filenames:
                files.append(os.path.relpath(os.path.join(dirpath, name), root))
    return sorted(f.replace(os.sep, "/") for f in files
                  if f.endswith(SOURCE_SUFFIXES) and os.path.isfile(os.path.join(root, f)))


def resolve(root, relpath, quote, name):
    here = os.path.dirname(relpath)
    candidates = ([here] if quote == '"' else []) + list(INCLUDE_ROOTS)
    for base in candidates:
        path = os.path.normpath(os.path.join(base, name)).replace(os.sep, "/")
        if not path.startswith("..") and os.path.isfile(os.path.join(root, path)):
            return path
    return None


def check(root, table):
    findings = []
    files = source_files(root)
    for relpath in files:
        user = table.module_of(relpath)
        if user is None:
            top = relpath.split("/", 1)[0]
            if top in ("scripts", "cmake", "demo") or "/" not in relpath:
                continue
            findings.append(f"{relpath}: the folder is not in the layer table")
            continue
        anything_goes = table.layer[user] is None
        with open(os.path.join(root, relpath), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for number, line in enumerate(text.split("\n"), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            quote, name = m.group(1), m.group(2)
            target = resolve(root, relpath, quote, name)
            if target is not None:
                if (os.path.splitext(target)[0].endswith("_local") and not anything_goes
                        and os.path.dirname(target) != os.path.dirname(relpath)):
                    findings.append(f"{relpath}:{number}: includes {name}, a private header of "
                                    f"{os.path.dirname(target)}/")
                    continue
                used = table.module_of(target)
                if used is None or table.may_include(user, used):
                    continue
                if table.allowed("edge", (relpath, used)):
                    continue
                findings.append(f"{relpath}:{number}: includes {name} from {used} "
                                f"(layer {table.layer[used] if table.layer[used] is not None else '*'}), "
                                f"which {user} (layer {table.layer[user]}) may not use")
            elif quote == "<" and not anything_goes and not user.startswith("platform/"):
                if name in CXX_HEADERS or LIBRARY_HEADERS.match(name):
                    continue
                if table.allowed("header", (relpath, name)):
                    continue
                findings.append(f"{relpath}:{number}: <{name}> is an OS, SDL or compiler-internal header; "
                                f"only platform/ includes those")
        if anything_goes or user.startswith("platform/") or user == "src/tovak":
            continue
        code = strip_comments_and_strings(text)
        for number, line in enumerate(code.split("\n"), 1):
            if INCLUDE.match(line):
                continue
            for pattern, what in DIRECT_CALLS:
                m = pattern.search(line)
                if not m:
                    continue
                findings.append(f"{relpath}:{number}: direct {what} call; outside src/tovak and platform/, "
                                f"go through the core library, the clock or the random helper")
    findings += check_test_mirrors(root, files, table)
    for key, where in table.all_allows():
        if where not in table.used_allows:
            print(f"note: {where}: the allowed violation {' '.join(key)} no longer occurs; delete the line")
    return findings


def check_test_mirrors(root, files, table):
    findings = []
    folders = set()
    for relpath in files:
        if not relpath.startswith("tests/"):
            continue
        folder = os.path.dirname(relpath)
        if any(folder == s or folder.startswith(s + "/") for s in TEST_SUPPORT) or folder == "tests":
            continue
        while folder != "tests":
            folders.add(folder)
            folder = os.path.dirname(folder)
    for folder in sorted(folders):
        mirrored = folder[len("tests/"):]
        if os.path.basename(mirrored) == "process":
            # Tests of process-wide state, run in forked children, beside the tests of their folder.
            mirrored = os.path.dirname(mirrored)
        if any(os.path.isdir(os.path.join(root, base, mirrored)) for base in ("", "src")):
            continue
        if table.allowed("mirror", folder):
            continue
        findings.append(f"{folder}/: mirrors no source folder (tests/<folder> stands for <folder> or src/<folder>)")
    return findings


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--table", default=None)
    args = parser.parse_args(argv)
    table = Table(args.table or os.path.join(args.root, "scripts", "layers.txt"))
    findings = check(args.root, table)
    for f in findings:
        print(f)
    if findings:
        print(f"{len(findings)} layer violation(s); the table is scripts/layers.txt", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
