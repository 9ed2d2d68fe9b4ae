#!/usr/bin/python3
"""Hears what Orca says of tallo's window, in a session of its own.

Run by tallo_heard.sh, under its X server and in its D-Bus session. It
starts, each as a child of its own and stopped again by its process id, the
accessibility bus (at-spi-bus-launcher), openbox, Orca (its own settings
folder with speech off, its debug log read through a pseudo-terminal) and
tallo --follow on the demo folder (for nogame, an empty one); checks that the window has the focus and
that Orca presents it; then, by --check:

  follow  a newer save written into the save folder: Orca says the reload,
          naming the save and what is new and done;
  find    Find (Ctrl+F) and a text typed: Orca says "1 of N";
  page    Page Mode from the View menu: Orca says "Page 1 of N";
  late    Down and Up in the quest log, which has the focus at the start:
          Orca reads the late quest's row, the first, with the word "late";
  nogame  started on a folder that holds no game: Orca says the notice.

Prints each check and everything Orca said; exits 1 when a check fails.
"""
import argparse
import json
import os
import pty
import re
import shutil
import subprocess
import sys
import threading
import time
import tty

# Orca's log: "SPEECH OUTPUT: 'text'", then the voice, "{...}" or nothing.
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\w+)?(?:\{.*\}|None)?\s*$")
failures = []
started = time.monotonic()
printing = threading.Lock()  # the log's reader prints too


def say(*what):
    with printing:
        print("[%5.2f]" % (time.monotonic() - started), *what, flush=True)


def check(condition, what):
    say(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)
    return condition


class OrcaLog:
    """Orca's debug log, line by line, as Orca writes it.

    Orca writes its debug file through Python's open() and never flushes
    it: to a plain file or a pipe its lines come out 8 KiB at a time, the
    last ones only when Orca ends. To a terminal each line comes out at
    once, so the log goes to the slave of a pseudo-terminal of ours, whose
    master a thread reads."""

    def __init__(self, copy_to):
        self.master, self.slave = pty.openpty()
        tty.setraw(self.slave)  # no echo, no "\r\n" for "\n"
        self.path = os.ttyname(self.slave)
        self.lines = []
        self.changed = threading.Condition()
        self.copy = open(copy_to, "w")
        # Our end of the slave stays open until the end: with none open,
        # reading the master fails before Orca has even opened it.
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            *complete, pending = (pending + chunk).split(b"\n")
            with self.changed:
                for raw in complete:
                    line = raw.decode("utf-8", "replace")
                    self.lines.append(line)
                    self.copy.write(line + "\n")
                    spoken = SPEECH.search(line)
                    if spoken:
                        say("Orca says", repr(spoken.group(1)))
                self.copy.flush()
                self.changed.notify_all()

    def mark(self):
        with self.changed:
            return len(self.lines)

    def quiet(self, seconds=0.4, timeout=5):
        """Waits until Orca has written nothing for `seconds`."""
        end = time.monotonic() + timeout
        with self.changed:
            while time.monotonic() < end:
                count = len(self.lines)
                self.changed.wait(seconds)
                if len(self.lines) == count:
                    return True
        return False

    def wait(self, match, timeout, since):
        """What `match` gives for the first line from `since` on that it
        gives anything for; None when no such line comes in `timeout`."""
        end = time.monotonic() + timeout
        with self.changed:
            seen = since
            while True:
                for line in self.lines[seen:]:
                    found = match(line)
                    if found:
                        return found
                seen = len(self.lines)
                left = end - time.monotonic()
                if left <= 0:
                    return None
                self.changed.wait(left)

    def wait_line(self, pattern, timeout, since):
        rx = re.compile(pattern)
        return self.wait(lambda line: line if rx.search(line) else None, timeout, since)

    def wait_speech(self, pattern, timeout, since):
        """The first utterance from `since` on that matches `pattern`."""
        rx = re.compile(pattern)

        def spoken(line):
            m = SPEECH.search(line)
            return m.group(1) if m and rx.search(m.group(1)) else None
        return self.wait(spoken, timeout, since)

    def spoken(self, since):
        """Every utterance from `since` on."""
        with self.changed:
            lines = self.lines[since:]
        return [m.group(1) for m in map(SPEECH.search, lines) if m]

    def close(self):
        os.close(self.slave)


class Session:
    """The processes of the run, each started here and stopped by its id."""

    def __init__(self, work):
        self.work = work
        self.children = []

    def start(self, name, argv, env=None):
        log = open(os.path.join(self.work, name + ".log"), "wb")
        process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                   env=dict(os.environ, **(env or {})))
        self.children.append((name, process))
        say("started", name, "(pid %d)" % process.pid)
        return process

    def stop(self):
        """Stops what was started, the last first."""
        for name, process in reversed(self.children):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.children = []

    def show_logs(self):
        for name, _ in self.children:
            path = os.path.join(self.work, name + ".log")
            with open(path, errors="replace") as f:
                tail = f.read()[-2000:]
            if tail.strip():
                print("--- %s.log (end) ---\n%s" % (name, tail))


def wait_until(test, timeout, step=0.05):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = test()
        if found:
            return found
        time.sleep(step)
    return None


def start_accessibility_bus(session):
    session.start("atspi", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])

    # Asked whether the name is taken, not for the bus's address: a call to
    # org.a11y.Bus before the launcher has taken the name would have D-Bus
    # start a second launcher.
    def up():
        reply = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                "string:org.a11y.Bus"], capture_output=True, text=True)
        return reply.returncode == 0 and "boolean true" in reply.stdout
    return wait_until(up, 10)


def start_openbox(session):
    # Openbox runs its --startup command once it manages the screen; a
    # window mapped before that never gets the focus.
    ready = os.path.join(session.work, "openbox.ready")
    session.start("openbox", ["openbox", "--sm-disable", "--startup", "touch " + ready])
    return wait_until(lambda: os.path.exists(ready), 10)


def start_orca(session):
    """Orca with speech off in its own settings: it starts no speech server
    and still logs what it presents (focus, table cells, notifications)."""
    settings = os.path.join(session.work, "orca")
    os.makedirs(settings)
    with open(os.path.join(settings, "user-settings.conf"), "w") as f:
        json.dump({"general": {"enableSpeech": False, "enableBraille": False, "enableSound": False,
                               "enableTutorialMessages": False},
                   "profiles": {"default": {"profile": ["Default", "default"]}},
                   "pronunciations": {}, "keybindings": {}}, f, indent=1)
    log = OrcaLog(os.path.join(session.work, "orca-debug.log"))
    mark = log.mark()
    # Were speech on after all, its server would be none.
    session.start("orca", ["orca", "-u", settings, "--debug-file", log.path], env={"SPEECHD_CMD": "/bin/false"})
    # Orca has its listeners once it starts its registry's main loop.
    return log, log.wait_line(r"ORCA: Starting registry", 30, mark)


def focus_window(pid, timeout=10):
    """Makes sure that tallo's window has the focus, as a click on it would
    give it: openbox gives a new window the focus, but not always, and
    `xdotool windowactivate --sync` can wait for ever."""
    def focused():
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", " - Tallo$"],
                             capture_output=True, text=True).stdout.split()
        if not ids:
            return None
        now = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True).stdout.strip()
        if now in ids:
            return now
        subprocess.run(["xdotool", "windowactivate", ids[0]], capture_output=True)
        return None
    return wait_until(focused, timeout, 0.2)


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "60", *names], check=True)


def hear_follow(log, demo):
    """A newer save written while the saves are followed is told."""
    saves = os.path.join(demo, "SAVES")
    mark = log.mark()
    written = time.monotonic()
    # Another save of the demo's party, newer than the newest.
    shutil.copyfile(os.path.join(saves, "DKSAVE1.SAV"), os.path.join(saves, "DKSAVE9.SAV"))
    told = log.wait_speech(r"^DKSAVE9\.SAV\b", 8, mark)
    check(told, "the save written is told, %.2f s after: %r" % (time.monotonic() - written, told))
    if told:
        check(re.search(r"\d+ new, \d+ done", told), "with what is new and done")


def hear_find(log):
    """Find's result is told."""
    keys("ctrl+f")
    log.quiet()
    mark = log.mark()
    subprocess.run(["xdotool", "type", "--delay", "80", "Ulm"], check=True)
    told = log.wait_speech(r"^\d+ of \d+\.?$", 5, mark)
    check(told, "the find's result is told: %r" % told)


def hear_page(log):
    """Page Mode tells the page it shows."""
    mark = log.mark()
    # View, P&age Mode.
    keys("alt+v")
    log.quiet()
    keys("a")
    told = log.wait_speech(r"^Page 1 of \d+\.?$", 5, mark)
    check(told, "page mode's page is told: %r" % told)


def hear_late(log):
    """The quest log's late quest is read with the word "late", not by its
    colour alone: the log, sorted late first, has the focus at the start,
    its first row current; Down and Up come back to it."""
    keys("Down")
    log.quiet()
    mark = log.mark()
    keys("Up")
    quest = log.wait_speech(r"Bishop's Seal", 5, mark)
    if not check(quest, "Up reads the late quest: %r" % quest):
        return
    log.quiet()
    said = log.spoken(mark)
    check(any(re.match(r"late\b", text) for text in said), "its status is read as 'late': %r" % said)


def hear_no_game(log, since):
    """Started on a folder without a game, the notice that says so is told,
    after the window."""
    told = log.wait_speech(r"^No Darklands game in ", 5, since)
    check(told, "the notice of no game is told: %r" % told)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--work", required=True)
    parser.add_argument("--tallo", required=True)
    parser.add_argument("--demo", required=True)
    parser.add_argument("--check", required=True, choices=["follow", "find", "page", "late", "nogame"])
    args = parser.parse_args()

    session = Session(args.work)
    log = None
    try:
        if not check(start_accessibility_bus(session), "the accessibility bus is up"):
            return 1
        if not check(start_openbox(session), "openbox manages the screen"):
            return 1
        log, ready = start_orca(session)
        if not check(ready, "Orca listens"):
            return 1

        mark = log.mark()
        # Without a game: a folder of the run's own that holds none.
        folder = os.path.join(args.work, "empty") if args.check == "nogame" else args.demo
        os.makedirs(folder, exist_ok=True)
        tallo = session.start("tallo", [args.tallo, "--follow", folder], env={
            "QT_QPA_PLATFORM": "xcb",
            # Qt asks once, at its start, whether a screen reader is on;
            # this has it serve one in any case.
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        if not check(focus_window(tallo.pid), "tallo's window has the focus"):
            return 1
        check(log.wait_speech(r" - Tallo frame\.?$", 10, mark), "Orca presents the window")
        # What Orca says of the window by itself is over before the test's turn.
        log.quiet()
        {"follow": lambda: hear_follow(log, args.demo), "find": lambda: hear_find(log),
         "page": lambda: hear_page(log), "late": lambda: hear_late(log),
         "nogame": lambda: hear_no_game(log, mark)}[args.check]()
    finally:
        if failures:
            session.show_logs()
        session.stop()
        if log:
            log.close()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
