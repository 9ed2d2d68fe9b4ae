#!/usr/bin/env python3
"""Checks that the folders are layers and that their files use each other one way.

The layers, lowest first: core/ (the C++ standard library and the system's
calls only, no Qt), layout/ (on Qt Gui), ui/ (the window); cli/ stands beside
ui/ on core/ alone. A file includes only its own layer's files and those of
the layers below. The tools, benchmarks and fuzzers (tools/, bench/, fuzz/)
stand above the layers but include no file of ui/. Within ui/, layout/ and
cli/ a file and its header count as one unit, and no unit may reach itself
through the units it includes (directly or round a circle). Prints every circle and stray
include found and exits 1 if there is one; the argument is the source tree.
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
ours = re.compile(r'^\s*#\s*include\s+"([a-z]+)/([A-Za-z0-9_]+)\.h"', re.M)
qt = re.compile(r'^\s*#\s*include\s+<Q[A-Za-z]*>', re.M)

# What each folder may include.
may_include = {
    "core": {"core"},
    "layout": {"core", "layout"},
    "ui": {"core", "layout", "ui"},
    "cli": {"core", "cli"},
    "tools": {"core", "tools"},
    "bench": {"core", "layout", "bench", "tools"},
    "fuzz": {"core", "cli", "fuzz", "tools"},
}
toolkit_free = ("core", "cli")
one_way_within = ("layout", "ui", "cli")

problems = []
for folder, allowed in may_include.items():
    uses = {}
    for path in sorted((root / folder).rglob("*.[ch]*")):
        text = path.read_text()
        name = path.relative_to(root)
        for used_folder, used in ours.findall(text):
            if used_folder not in allowed:
                problems.append(f"{name} includes {used_folder}/{used}.h")
            elif used_folder == folder and used != path.stem:
                uses.setdefault(path.stem, set()).add(used)
        if folder in toolkit_free and qt.search(text):
            problems.append(f"{name} includes Qt")
        uses.setdefault(path.stem, set())

    # A unit is in a circle when it can reach itself.
    for start in sorted(uses) if folder in one_way_within else ():
        seen, stack = set(), [(start, [start])]
        while stack:
            unit, trail = stack.pop()
            for used in sorted(uses.get(unit, ())):
                if used == start:
                    problems.append(f"circle in {folder}/: " + " -> ".join(trail + [start]))
                    stack.clear()
                    break
                if used not in seen:
                    seen.add(used)
                    stack.append((used, trail + [used]))

for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
