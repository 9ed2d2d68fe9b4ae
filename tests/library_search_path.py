#!/usr/bin/env python3
"""Checks that the programs find their libraries nowhere but where meant.

    library_search_path.py READELF PROGRAM...

An ELF program's RUNPATH (or old-style RPATH) must hold no empty entry and
no relative one: the loader takes either for the working folder, so a
program started in a folder that holds a library of the same name would
load it. Each program is then run with --help in a folder that holds a
broken file of the name of every library it needs; it must start. Prints
every fault, and exits 1 when there is any.
"""
import os
import re
import subprocess
import sys
import tempfile

ENTRY = re.compile(r"\((RUNPATH|RPATH)\)\s+Library r(?:un)?path: \[(.*)\]")
NEEDED = re.compile(r"\(NEEDED\)\s+Shared library: \[(.*)\]")


def dynamic_section(readelf, program):
    return subprocess.run([readelf, "-d", "-W", program], check=True, capture_output=True, text=True).stdout


def path_faults(program, section):
    faults = []
    for kind, value in ENTRY.findall(section):
        entries = value.split(":")
        empty = entries.count("")
        if empty:
            faults.append(f"{program}: {kind} {value!r} holds {empty} empty entries (the working folder)")
        for entry in entries:
            if entry and not entry.startswith(("/", "$ORIGIN", "${ORIGIN}")):
                faults.append(f"{program}: {kind} {value!r} holds {entry!r}, relative to the working folder")
    return faults


def start_faults(program, section):
    with tempfile.TemporaryDirectory() as folder:
        for library in NEEDED.findall(section):
            with open(os.path.join(folder, library), "wb") as broken:
                broken.write(b"not a library\n")
        environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        run = subprocess.run([program, "--help"], cwd=folder, env=environment, capture_output=True, text=True,
                             timeout=60)
    if run.returncode != 0:
        return [f"{program} --help in a folder of broken libraries exits {run.returncode}: {run.stderr.strip()}"]
    return []


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    readelf, programs = sys.argv[1], sys.argv[2:]
    faults = []
    for program in programs:
        section = dynamic_section(readelf, program)
        faults += path_faults(program, section)
        faults += start_faults(program, section)
    for fault in faults:
        print(fault)
    if not faults:
        print(f"{len(programs)} programs: no search path of theirs names the working folder")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
