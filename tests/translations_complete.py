#!/usr/bin/env python3
"""Fails when a text of the window has no German translation.

Runs lupdate over the window's sources into a copy of i18n/tallo_de.ts, so
that a text added to the code since the file was last updated shows up as
unfinished, and checks every translation: there, and with the same
placeholders (%1, %2, ...) and the same tab (a menu item's shortcut) as its
source. The file in the tree is left as it is.

usage: translations_complete.py LUPDATE SOURCE_DIR
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET


def placeholders(text):
    return sorted(re.findall(r"%\d+", text)) + (["\t"] if "\t" in text else [])


def main():
    lupdate, root = sys.argv[1], sys.argv[2]
    sources = sorted(glob.glob(os.path.join(root, "ui", "*.cpp")) + glob.glob(os.path.join(root, "ui", "*.h")))
    sources += sorted(glob.glob(os.path.join(root, "saves", "OpenSaveDialog.*")))
    with tempfile.TemporaryDirectory() as scratch:
        copy = os.path.join(scratch, "tallo_de.ts")
        shutil.copyfile(os.path.join(root, "i18n", "tallo_de.ts"), copy)
        run = subprocess.run([lupdate, "-silent", "-locations", "none", "-no-obsolete", "-I", root] + sources +
                             ["-ts", copy], capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit("lupdate failed:\n" + run.stdout + run.stderr)
        tree = ET.parse(copy)
    faults = []
    count = 0
    for context in tree.getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            count += 1
            source = message.findtext("source") or ""
            translation = message.find("translation")
            text = translation.text or "" if translation is not None else ""
            # A text of a count (%n) has a form for each number instead.
            forms = [form.text or "" for form in translation.iter("numerusform")] if translation is not None else []
            texts = forms or [text]
            if translation is None or translation.get("type") == "unfinished" or not all(texts):
                faults.append(f"{name}: no German for {source!r}")
            for form in texts:
                if form and placeholders(source) != placeholders(form):
                    faults.append(f"{name}: {form!r} does not keep the placeholders of {source!r}")
    if count == 0:
        sys.exit("lupdate found no text at all")
    if faults:
        print("\n".join(faults))
        print(f"{len(faults)} of {count} texts need German in i18n/tallo_de.ts "
              "(update it with the tallo_ui_lupdate target, then translate)")
        sys.exit(1)
    print(f"all {count} texts have German")


if __name__ == "__main__":
    main()
