#!/usr/bin/env python3
"""Measures how the project's parts hang together, from the includes resolved in the code and the
library targets CMake makes.

It prints:
  - the cycles among the library targets (from `cmake --graphviz` in the build folder) and the
    libraries that a link line names more than once (from the build folder's build.ninja);
  - the include loops of units (a unit is a .cpp with its header of the same name in the same
    folder; a loop is a strongly connected component of more than one unit), inside game/engine
    and in the whole house (tests, tools, benchmarks and fuzz targets left out);
  - the circles of files: files that include themselves through others;
  - the arrows between game/engine's sub-folders: the pairs that include each other both ways, and
    the arrows back up (the fewest arrows that go against the best order of the sub-folders);
  - the includes from game/engine's middle folders into the top floor (the scene, the game and the
    input handler), the scripting folder left out, as its script wrappers stand above the scene.

    measure_includes.py [--root DIR] [--build DIR] [--list] [--loop] [--without FROM TO]...

Without a configured build folder the library figures are skipped. --list names the units of each
loop and the includes up. --loop names the units of game/engine's largest loop by sub-folder and
the includes inside it that close it: those that go back up against the best order of the
sub-folders, and those from below into the top floor and the scripting folder. --without drops the
includes from the units matching FROM to the units matching TO (shell patterns on the unit's path
below game/engine, e.g. `util/Lookups 'core/*'`) before the loops are measured, to try a cut.
"""

import argparse
import fnmatch
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_layers import INCLUDE, resolve, source_files  # noqa: E402

ENGINE = "game/engine"
TOP_FLOOR = ("game/engine/core/scene", "game/engine/core/game", "game/engine/core/input")
ABOVE_THE_SCENE = ("game/engine/scripting",)
OUTSIDE_THE_HOUSE = ("tests", "tools", "bench", "fuzz", "demo", "scripts", "cmake")


def strongly_connected(nodes, edges):
    """Tarjan's components, iteratively; edges maps a node to the set of nodes it reaches."""
    index, low, on_stack, stack, result = {}, {}, set(), [], []
    counter = 0
    for start in sorted(nodes):
        if start in index:
            continue
        work = [(start, iter(sorted(edges.get(start, ()))))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, ())))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                result.append(sorted(component))
    return result


def include_edges(root):
    """The project's files and, for each, the project files it includes."""
    files = [f for f in source_files(root) if f.split("/", 1)[0] not in OUTSIDE_THE_HOUSE]
    edges = {}
    for relpath in files:
        targets = set()
        with open(os.path.join(root, relpath), encoding="utf-8", errors="replace") as f:
            for line in f:
                m = INCLUDE.match(line)
                if m:
                    target = resolve(root, relpath, m.group(1), m.group(2))
                    if target is not None and target != relpath:
                        targets.add(target)
        edges[relpath] = targets
    return files, edges


def unit_of(path):
    return os.path.splitext(path)[0]


def without_cuts(edges, cuts):
    """The include edges less those from a unit matching a cut's first pattern to one matching its second."""
    if not cuts:
        return edges

    def below_engine(path):
        return unit_of(path)[len(ENGINE) + 1:] if path.startswith(ENGINE + "/") else None

    kept = {}
    for f, targets in edges.items():
        a = below_engine(f)
        kept[f] = {
            t
            for t in targets
            if a is None
            or below_engine(t) is None
            or not any(fnmatch.fnmatch(a, src) and fnmatch.fnmatch(below_engine(t), dst) for src, dst in cuts)
        }
    return kept


def closing_includes(loop, files, edges, order):
    """The includes between units of the loop that go up against the folders' order, or from below
    into the top floor and the scripting folder."""
    members = set(loop)
    rank = {f: i for i, f in enumerate(order)}
    top = TOP_FLOOR + ABOVE_THE_SCENE
    found = []
    for f in sorted(files):
        if unit_of(f) not in members:
            continue
        for t in sorted(edges[f]):
            if unit_of(t) not in members or unit_of(t) == unit_of(f):
                continue
            a, b = sub_folder(f), sub_folder(t)
            into_top = t.startswith(top) and not f.startswith(top) and not f.startswith(ENGINE + "/core/")
            if into_top or (a != b and rank.get(a, 0) < rank.get(b, 0)):
                found.append((f, t))
    return found


def unit_loops(files, edges, inside=None):
    def keep(f):
        return inside is None or f.startswith(inside + "/")

    units = {unit_of(f) for f in files if keep(f)}
    unit_edges = {}
    for f in files:
        if not keep(f):
            continue
        for t in edges[f]:
            if keep(t) and unit_of(t) != unit_of(f):
                unit_edges.setdefault(unit_of(f), set()).add(unit_of(t))
    loops = [c for c in strongly_connected(units, unit_edges) if len(c) > 1]
    return sorted(loops, key=len, reverse=True)


def sub_folder(path):
    rest = path[len(ENGINE) + 1:]
    return rest.split("/", 1)[0] if "/" in rest else None


def folder_arrows(files, edges):
    """The sub-folders, and for each ordered pair the number of includes from one into the other."""
    counts = {}
    folders = set()
    for f in files:
        if not f.startswith(ENGINE + "/"):
            continue
        a = sub_folder(f)
        if a is None:
            continue
        folders.add(a)
        for t in edges[f]:
            if not t.startswith(ENGINE + "/"):
                continue
            b = sub_folder(t)
            if b is not None and b != a:
                counts[(a, b)] = counts.get((a, b), 0) + 1
    return sorted(folders), counts


def fewest_arrows_back(folders, counts):
    """The best order of the folders from the bottom up, and the arrows that go up against it."""
    n = len(folders)
    position = {f: i for i, f in enumerate(folders)}
    into = [0] * n  # into[v]: the folders that include v, as a bit set
    for (a, b) in counts:
        into[position[b]] |= 1 << position[a]
    best = {0: (0, [])}
    for size in range(n):
        layer = {s: v for s, v in best.items() if bin(s).count("1") == size}
        for placed, (cost, order) in layer.items():
            for v in range(n):
                if placed & (1 << v):
                    continue
                # v goes above every folder placed so far: each of those that includes v points up.
                step = cost + bin(into[v] & placed).count("1")
                key = placed | (1 << v)
                if key not in best or step < best[key][0]:
                    best[key] = (step, order + [folders[v]])
    cost, order = best[(1 << n) - 1]
    rank = {f: i for i, f in enumerate(order)}
    back = sorted((a, b) for (a, b) in counts if rank[a] < rank[b])
    return order, back


def includes_up(files, edges):
    found = []
    for f in files:
        if not f.startswith(ENGINE + "/") or f.startswith(TOP_FLOOR) or f.startswith(ABOVE_THE_SCENE):
            continue
        if f.startswith("game/engine/core/"):
            continue  # the rest of core (builder, tools) stands with the top floor
        for t in sorted(edges[f]):
            if t.startswith(TOP_FLOOR):
                found.append((f, t))
    return found


def library_figures(build):
    """Cycles among the static library targets and the libraries repeated on a link line."""
    with tempfile.TemporaryDirectory() as tmp:
        dot = os.path.join(tmp, "targets.dot")
        subprocess.run(["cmake", "--graphviz=" + dot, "."], cwd=build, check=True, capture_output=True)
        with open(dot, encoding="utf-8") as f:
            text = f.read()
    names, shapes, edges = {}, {}, {}
    for m in re.finditer(r'"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)"\s*,?\s*shape\s*=\s*(\w+)', text):
        names[m.group(1)] = m.group(2)
        shapes[m.group(1)] = m.group(3)
    for m in re.finditer(r'"(node\d+)"\s*->\s*"(node\d+)"', text):
        edges.setdefault(m.group(1), set()).add(m.group(2))
    static = {n for n, s in shapes.items() if s == "octagon"}
    lib_edges = {n: {t for t in edges.get(n, ()) if t in static} for n in static}
    cycles = [sorted(names[n] for n in c) for c in strongly_connected(static, lib_edges) if len(c) > 1]
    repeated = {}
    ninja = os.path.join(build, "build.ninja")
    if os.path.isfile(ninja):
        target = None
        with open(ninja, encoding="utf-8") as f:
            for line in f:
                if line.startswith("build ") and "_LINKER__" in line:
                    target = line[len("build "):].split()[0].rstrip(":")
                m = re.match(r"\s+LINK_LIBRARIES = (.*)", line)
                if m and target:
                    libs = [w for w in m.group(1).split() if w.endswith(".a")]
                    twice = sorted({os.path.basename(w) for w in libs if libs.count(w) > 1})
                    if twice:
                        repeated[target] = twice
    return len(static), cycles, repeated


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--build", default=None, help="a configured build folder (default <root>/build)")
    parser.add_argument("--list", action="store_true", help="name the members of each loop")
    parser.add_argument("--loop", action="store_true", help="name the largest engine loop's units and closing includes")
    parser.add_argument("--without", nargs=2, action="append", default=[], metavar=("FROM", "TO"),
                        help="measure as if the units matching FROM did not include those matching TO")
    args = parser.parse_args(argv)
    build = args.build or os.path.join(args.root, "build")

    if os.path.isfile(os.path.join(build, "CMakeCache.txt")):
        count, cycles, repeated = library_figures(build)
        print(f"library targets: {count}; cycles among them: {len(cycles)}")
        for c in cycles:
            print(f"  cycle of {len(c)}: {' '.join(c)}")
        engine = {t: libs for t, libs in repeated.items() if any(lib.startswith("libengine") for lib in libs)}
        print(f"link lines that name a library more than once: {len(repeated)}; "
              f"an engine library among those named more than once: {len(engine)}")
        if args.list:
            for target, libs in sorted(repeated.items()):
                print(f"  {target}: {' '.join(libs)}")
    else:
        print(f"library figures skipped: no configured build in {build}")

    files, edges = include_edges(args.root)
    edges = without_cuts(edges, args.without)
    for title, inside in (("game/engine", ENGINE), ("the whole house", None)):
        loops = unit_loops(files, edges, inside)
        sizes = ", ".join(str(len(c)) for c in loops) or "none"
        print(f"include loops of units in {title}: {len(loops)} (sizes {sizes}); largest {len(loops[0]) if loops else 0}")
        if args.list:
            for c in loops:
                print(f"  loop of {len(c)}: {' '.join(c)}")

    circles = [c for c in strongly_connected(set(files), edges) if len(c) > 1]
    print(f"circles of files (files that include themselves through others) in the whole house: {len(circles)}")
    for c in circles:
        print(f"  circle of {len(c)}: {' '.join(c)}")

    folders, counts = folder_arrows(files, edges)
    pairs = len(folders) * (len(folders) - 1) // 2
    both = sorted((a, b) for (a, b) in counts if a < b and (b, a) in counts)
    order, back = fewest_arrows_back(folders, counts)
    print(f"game/engine sub-folders: {len(folders)}; pairs including each other both ways: {len(both)} of {pairs}")
    print(f"  both ways: {' '.join(a + '<->' + b for a, b in both)}")
    print(f"  best order from the bottom up: {' '.join(order)}")
    print(f"  arrows back up against it: {len(back)}")
    for a, b in back:
        print(f"    {a} -> {b} ({counts[(a, b)]} includes)")

    if args.loop:
        loops = unit_loops(files, edges, ENGINE)
        if loops:
            loop = loops[0]
            print(f"largest loop of game/engine: {len(loop)} units")
            by_folder = {}
            for unit in loop:
                by_folder.setdefault(sub_folder(unit) or ".", []).append(os.path.basename(unit))
            for folder in order:
                if folder in by_folder:
                    print(f"  {folder} ({len(by_folder[folder])}): {' '.join(by_folder[folder])}")
            closing = closing_includes(loop, files, edges, order)
            print(f"  includes that close it (up against the order, or into the top floor and scripting): {len(closing)}")
            for f, t in closing:
                print(f"    {f} -> {t}")

    up = includes_up(files, edges)
    print(f"includes up into the scene, the game and the input handler (scripting left out): {len(up)}")
    if args.list:
        for f, t in up:
            print(f"  {f} -> {t}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
