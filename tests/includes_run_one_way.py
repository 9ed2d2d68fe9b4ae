#!/usr/bin/env python3
"""Checks that the window's files use each other one way only.

Within ui/ a file and its header count as one unit; no unit may reach itself
through the units it includes (directly or round a circle). Outside ui/, the
libraries and programs (core/, layout/, saves/, cli/, tools/) and the
benchmarks and fuzzers (bench/, fuzz/) include no file of ui/. Prints every circle and stray include found and exits 1 if there is
one; the argument is the source tree.
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
include = re.compile(r'^\s*#\s*include\s+"ui/([A-Za-z0-9_]+)\.h"', re.M)

uses = {}
for path in sorted((root / "ui").glob("*.[ch]*")):
    unit = path.stem
    uses.setdefault(unit, set()).update(u for u in include.findall(path.read_text()) if u != unit)

problems = []
# A unit is in a circle when it can reach itself.
for start in sorted(uses):
    seen, stack = set(), [(start, [start])]
    while stack:
        unit, trail = stack.pop()
        for used in sorted(uses.get(unit, ())):
            if used == start:
                problems.append("circle: " + " -> ".join(trail + [start]))
                stack.clear()
                break
            if used not in seen:
                seen.add(used)
                stack.append((used, trail + [used]))

for folder in ("core", "layout", "saves", "cli", "tools", "bench", "fuzz"):
    for path in sorted((root / folder).rglob("*.[ch]*")):
        for used in include.findall(path.read_text()):
            problems.append(f"{path.relative_to(root)} includes ui/{used}.h")

for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
