#!/usr/bin/env python3
"""The runs of bench/listening, and its figures.

Each run is the real tallo on the largest save with libtallo-bench-listening
loaded, which times its steps; the runs with a listener are made in a D-Bus
session of their own (dbus-run-session), where this script, started again
with --inner, listens through pyatspi to the text and children events, as a
screen reader does, and counts what each step told it. The runs without the
bus find no session bus. Each process it starts it waits for.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import time

CHANGES = ["sort", "filter", "days-left", "page-mode"]
LOG = ["log-sort", "log-filter"]
ROUNDS = 5


def steps_of(path):
    steps = []
    with open(path) as f:
        for line in f:
            kind, ms, start, end = line.split()
            steps.append((kind, float(ms), float(start), float(end)))
    return steps


def tallo_env(args, out, config, extra):
    # Settings of the run's own: each run starts as the first did.
    shutil.rmtree(config, ignore_errors=True)
    os.makedirs(config)
    return dict(os.environ, LD_PRELOAD=args.steps, TALLO_LISTENING_OUT=out, XDG_CONFIG_HOME=config, **extra)


def inner(args):
    """In a session of its own: listens while tallo runs its steps."""
    import pyatspi
    from gi.repository import GLib

    events = []

    def take(event):
        told = 0
        if event.type.startswith("object:text-changed") and isinstance(event.any_data, str):
            told = len(event.any_data)
        events.append((time.time(), event.type, told))

    for kind in ["object:text-changed", "object:children-changed"]:
        pyatspi.Registry.registerEventListener(take, kind)
    # The registry is up, and knows what is listened for, before tallo asks.
    pyatspi.Registry.getDesktop(0)
    context = GLib.MainContext.default()

    def pump(seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            while context.iteration(False):
                pass
            time.sleep(0.005)

    pump(0.5)
    env = tallo_env(args, args.out, args.config, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
    process = subprocess.Popen([args.tallo, args.folder], env=env)
    while process.poll() is None:
        pump(0.05)
    pump(1.0)
    with open(args.events, "w") as f:
        json.dump(events, f)
    return process.returncode


def run(args, listening, number):
    out = os.path.join(args.work, f"steps-{'with' if listening else 'without'}-{number}.txt")
    config = os.path.join(args.work, "config")
    if listening:
        events = out + ".events"
        command = ["dbus-run-session", "--", sys.executable, os.path.abspath(__file__), "--inner",
                   "--tallo", args.tallo, "--steps", args.steps, "--folder", args.folder, "--work", args.work,
                   "--out", out, "--events", events, "--config", config]
        with open(os.path.join(args.work, "bus.log"), "a") as log:
            subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=log)
        with open(events) as f:
            told = json.load(f)
    else:
        # No session bus: no accessibility bus, no bridge.
        env = tallo_env(args, out, config, {"DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(args.work, "no-bus")})
        subprocess.run([args.tallo, args.folder], env=env, check=True)
        told = []
    steps = steps_of(out)
    # Each event is the step's that started last before it came.
    counted = []
    for i, (kind, ms, start, _) in enumerate(steps):
        until = steps[i + 1][2] if i + 1 < len(steps) else float("inf")
        mine = [e for e in told if start <= e[0] < until]
        chars = sum(e[2] for e in mine if e[1].startswith("object:text-changed"))
        children = sum(1 for e in mine if e[1].startswith("object:children-changed"))
        counted.append((kind, ms, chars, children))
    return counted


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--inner", action="store_true")
    for name in ["tallo", "steps", "folder", "work", "out", "events", "config"]:
        parser.add_argument("--" + name)
    parser.add_argument("--report-chars", type=int)
    args = parser.parse_args()
    if args.inner:
        sys.exit(inner(args))

    rounds = []
    for number in range(1, ROUNDS + 1):
        if number % 2:
            without = run(args, False, number)
            listened = run(args, True, number)
        else:
            listened = run(args, True, number)
            without = run(args, False, number)
        rounds.append((without, listened))
    print("bench/listening: timed the changes five times each way", flush=True)

    def medians(counted, kind):
        return statistics.median(ms for k, ms, *_ in counted if k == kind)

    missed = 0

    def line(what, value, goal, unit, digits=2):
        nonlocal missed
        ok = value <= goal
        missed += not ok
        print(f"{what:<56} {value:9.{digits}f}{unit:<4} goal <= {goal:g}{unit:<4} {'met' if ok else 'MISSED'}")

    print()
    for kind in CHANGES + ["follow"]:
        ratios = sorted((medians(l, kind) / medians(w, kind), medians(l, kind), medians(w, kind))
                        for w, l in rounds)
        ratio, ours, floor = ratios[len(ratios) // 2]
        print(f"  ({ours:.1f} ms against {floor:.1f} ms without the bus)")
        if kind == "follow":
            line("Follow Saves latency, listened / without", ratio, 1.1, "x")
        else:
            line(f"{kind}, listened / without the bus", ratio, 2, "x")
    print(f"  (the report: {args.report_chars} characters)")
    for kind in CHANGES + LOG:
        told = [(chars, children) for _, l in rounds for k, _, chars, children in l if k == kind]
        most = max(chars for chars, _ in told)
        print(f"  ({kind}: {statistics.median(c for c, _ in told):.0f} characters and "
              f"{statistics.median(n for _, n in told):.0f} children events told per change, medians)")
        line(f"{kind}, most characters told per change / report", most / args.report_chars, 0.1, "x", 4)
    sys.exit(1 if missed else 0)


if __name__ == "__main__":
    main()
