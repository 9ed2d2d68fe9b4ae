#!/usr/bin/env python3
"""Reads tallo's window through the accessibility bus, as a screen reader does.

Run inside a D-Bus session of its own and under an X server of its own
(tallo_accessible.sh). It starts tallo on the demo folder and checks, against
what tallo-report prints of the same folder:

- the report is a document whose text is the report's lines as shown, its
  description the heading, each quest a child named by its lines;
- Page Down moves the caret to the top line in sight, and says so;
- Ctrl+Down selects the quest at the top and then the next one: the quest
  selected is focused, is the text's selection, carries the caret, and the
  bridge is told;
- File, New (Ctrl+N) of a newer save tells the bridge of the report read
  anew;
- each mark of the quest map is a child named by its quest's lines, in the
  order of the report, a button whose press selects its quest in the report;
- the quest log (tallo --view log) is a table whose description is the
  summary tallo-report --summary prints, its columns' heads are the table's
  column headers, and its first row is the late quest, the status in words;

and then starts tallo on an empty folder, whose notice is the document's text.
Each tallo it starts it stops again by its process id.
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)
    return condition


def pump(seconds):
    """Runs the events that came in, for `seconds`."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def wait_for(test, seconds=15):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = test()
        if found:
            return found
        pump(0.1)
    return None


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except GLib.Error:
            continue
    return None


def find(node, role, name=None):
    """The first node of `role` (and `name`) under `node`, depth first."""
    if node.getRole() == role and (name is None or node.name == name):
        return node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            found = find(child, role, name)
            if found is not None:
                return found
    return None


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


class Tallo:
    """A tallo of the test's own on a folder, with its accessible tree."""

    def __init__(self, binary, folder, options=(), role=pyatspi.ROLE_DOCUMENT_FRAME):
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        self.process = subprocess.Popen([binary, *options, folder], env=env)
        self.app = wait_for(lambda: application(self.process.pid))
        if self.app is None:
            self.stop()
            sys.exit("FAIL: tallo did not appear on the accessibility bus")
        # The view the window shows: the report's document, or the log's table.
        self.document = wait_for(lambda: find(self.app, role))

    def focus(self):
        """Gives the window the keyboard's focus, as a window manager would."""
        windows = subprocess.run(["xdotool", "search", "--pid", str(self.process.pid), "--name", " - Tallo$"],
                                 capture_output=True, text=True).stdout.split()
        if not windows:
            return False
        subprocess.run(["xdotool", "windowfocus", "--sync", windows[0]], check=True)
        return wait_for(lambda: self.document.getState().contains(pyatspi.STATE_FOCUSED), 5)

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class Events:
    """The bridge's events of some kinds, as they come in."""

    KINDS = ["object:text-caret-moved", "object:text-changed", "object:text-selection-changed",
             "object:state-changed:focused"]

    def __init__(self):
        self.seen = []
        # What the text-changed events said was taken out and put in, where.
        self.inserted = []
        self.deleted = []
        for kind in self.KINDS:
            pyatspi.Registry.registerEventListener(self.take, kind)

    def take(self, event):
        try:
            name = event.source.name if event.source is not None else ""
            role = event.source.getRole() if event.source is not None else None
        except GLib.Error:
            name, role = "", None
        self.seen.append((event.type, role, name, event.detail1))
        if event.type.startswith("object:text-changed:insert") and isinstance(event.any_data, str):
            self.inserted.append((event.detail1, event.any_data))
        if event.type.startswith("object:text-changed:delete") and isinstance(event.any_data, str):
            self.deleted.append((event.detail1, event.any_data))

    def after(self, keys):
        """The events that pressing `keys` brings."""
        pump(0.3)
        self.seen = []
        self.inserted = []
        self.deleted = []
        subprocess.run(["xdotool", "key", "--delay", "50", *keys], check=True)
        # The first events, and then those that follow them.
        wait_for(lambda: self.seen, 10)
        pump(0.5)
        return self.seen


def report_of(tallo_report, folder):
    """The heading and the quests (each its lines) that tallo-report prints."""
    lines = subprocess.run([tallo_report, "--utf8", folder], capture_output=True, text=True,
                           check=True).stdout.split("\n")
    heading, body = lines[0], lines[2:]
    if body and body[-1] == "":
        body.pop()
    quests, quest = [], []
    for line in body:
        if line == "  ":
            quests.append("\n".join(quest))
            quest = []
        else:
            quest.append(line)
    if quest:
        quests.append("\n".join(quest))
    return heading, body, quests


def check_report(args):
    heading, lines, quests = report_of(args.report, args.demo)
    tallo = Tallo(args.tallo, args.demo)
    try:
        document = tallo.document
        if not check(document is not None, "the report is a document"):
            return
        text = document.queryText()
        shown = text.getText(0, -1)
        check(shown == "".join(line + "\n" for line in lines), "its text is the report's lines")
        check(shown.split("\n")[0] == quests[0].split("\n")[0],
              "its first line is the first quest's: " + shown.split("\n")[0])
        check(document.description == heading, "its description is the heading: " + document.description)
        named = [child.name for child in children(document)]
        check(named == quests, f"its {len(named)} children are the {len(quests)} quests, each named by its lines")
        check(text.caretOffset == 0, "the caret starts on the first line")

        events = Events()
        check(tallo.focus(), "the report has the focus")
        seen = events.after(["Next", "Next"])
        caret = text.caretOffset
        check(caret > 0 and shown[caret - 1] == "\n", f"Page Down moves the caret to the top line in sight ({caret})")
        check(("object:text-caret-moved", pyatspi.ROLE_DOCUMENT_FRAME, document.name, caret) in seen,
              "and tells the bridge")

        # The quest at the top of the view, or the first below it, then the next.
        starts = [shown.index(quest + "\n") for quest in quests]
        first = next(i for i, start in enumerate(starts) if start >= caret)
        events.after(["ctrl+Down"])
        seen = events.after(["ctrl+Down"])
        wanted = quests[first + 1]
        selected = [child for child in children(document) if child.getState().contains(pyatspi.STATE_SELECTED)]
        check([child.name for child in selected] == [wanted],
              "Ctrl+Down twice selects the quest after the one at the top: " + wanted.split("\n")[0])
        check(bool(selected) and selected[0].getState().contains(pyatspi.STATE_FOCUSED), "which has the focus")
        check(("object:state-changed:focused", pyatspi.ROLE_PARAGRAPH, wanted, 1) in seen,
              "and the bridge is told of the focus")
        check(text.caretOffset == starts[first + 1], "the caret is at its first line")
        check(text.getNSelections() == 1 and text.getSelection(0) == (starts[first + 1],
                                                                        starts[first + 1] + len(wanted) + 1),
              "its lines are the text's selection")
        check(any(kind == "object:text-selection-changed" for kind, *_ in seen), "the bridge is told of the selection")

        # A newer save, which New reads: the report of DKSAVE1.SAV again.
        newer = os.path.join(args.demo, "SAVES", "DKSAVE9.SAV")
        shutil.copyfile(os.path.join(args.demo, "SAVES", "DKSAVE1.SAV"), newer)
        _, lines9, _ = report_of(args.report, args.demo)
        seen = events.after(["ctrl+n"])
        check(any(kind.startswith("object:text-changed") for kind, *_ in seen),
              "New tells the bridge of the report read anew")
        now = text.getText(0, -1)
        check(now == "".join(line + "\n" for line in lines9), "whose text is the newer save's report")
        # A screenful: the document's height in lines, and the lines cut at
        # its top and foot.
        line_height = text.getCharacterExtents(0, pyatspi.DESKTOP_COORDS)[3]
        rows = document.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).height // max(1, line_height) + 2
        check(bool(events.inserted) and all(now[at:at + len(put)] == put and put.count("\n") <= rows
                                            for at, put in events.inserted),
              f"of which it is told the lines in sight (at most {rows}): "
              + ", ".join(f"{put.count(chr(10))} lines at {at}" for at, put in events.inserted))
        check(all(gone.count("\n") <= rows for _, gone in events.deleted) and len(shown) > sum(
              len(gone) for _, gone in events.deleted),
              f"and what was in sight of the report before ({len(shown)} characters), not all of it: "
              + ", ".join(f"{gone.count(chr(10))} lines" for _, gone in events.deleted))
        os.remove(newer)
        events.after(["ctrl+n"])
        check(text.getText(0, -1) == shown, "and New once more the report before")

        canvas = wait_for(lambda: find(tallo.app, pyatspi.ROLE_CANVAS, "Quest map"))
        marks = wait_for(lambda: children(canvas)) if canvas is not None else None
        if check(bool(marks), "the quest map has a child for each mark"):
            names = [mark.name for mark in marks]
            at = [quests.index(name) if name in quests else -1 for name in names]
            check(-1 not in at and at == sorted(at),
                  f"its {len(names)} marks are named by their quests' lines, in the report's order: "
                  + names[0].split("\n")[0])
            # Pressing a mark shows its quest in the report, selected.
            mark = marks[-1]
            check(mark.getRole() == pyatspi.ROLE_PUSH_BUTTON, "a mark is a button")
            action = mark.queryAction()
            names = [action.getName(i) for i in range(action.nActions)]
            if check("Press" in names, "that can be pressed"):
                action.doAction(names.index("Press"))
                selected = wait_for(lambda: [child.name for child in children(tallo.document)
                                             if child.getState().contains(pyatspi.STATE_SELECTED)], 5)
                check(selected == [mark.name], "pressed, it selects its quest in the report: "
                      + mark.name.split("\n")[0])
    finally:
        tallo.stop()


def check_log(args):
    summary = subprocess.run([args.report, "--summary", args.demo], capture_output=True, text=True,
                             check=True).stdout.rstrip("\n")
    tallo = Tallo(args.tallo, args.demo, ["--view", "log"], pyatspi.ROLE_TABLE)
    try:
        table = tallo.document
        if not check(table is not None, "the quest log is a table"):
            return
        check(table.name == "Quest Log", "named Quest Log: " + table.name)
        check(table.description == summary, "its description is the summary: " + table.description)
        cells = table.queryTable()
        heads = [cells.getColumnHeader(i).name if cells.getColumnHeader(i) is not None else None
                 for i in range(cells.nColumns)]
        check(heads[:3] == ["Status", "Days Left", "Deadline"] and heads[-1] == "Notes",
              "its columns' heads are its column headers: " + ", ".join(str(h) for h in heads))
        first = cells.getAccessibleAt(0, 0)
        check(first is not None and first.name == "late", "the first row's status is the word late: "
              + (first.name if first is not None else "none"))
        check(cells.nRows == 19, f"one row a quest ({cells.nRows})")
    finally:
        tallo.stop()


def check_notice(args):
    tallo = Tallo(args.tallo, args.empty)
    try:
        document = tallo.document
        if not check(document is not None, "without a game the window is still a document"):
            return
        notice = document.queryText().getText(0, -1)
        check(notice.startswith("No Darklands game in ") and args.empty in notice,
              "its text is the notice: " + notice.split("\n")[0])
        check(document.childCount == 0, "with no quest")
    finally:
        tallo.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tallo", required=True)
    parser.add_argument("--report", required=True)
    parser.add_argument("--demo", required=True)
    parser.add_argument("--empty", required=True)
    args = parser.parse_args()
    check_report(args)
    check_log(args)
    check_notice(args)
    if failures:
        print(f"{len(failures)} checks failed")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
