#!/usr/bin/env python3
"""Checks what the desktop is told of Tallo beyond what its validators check.

    desktop_metadata.py DESKTOP_ENTRY METAINFO CHANGELOG [TALLO]

The menu entry: its actions (Follow Saves runs `tallo --follow`, Print the
Newest Report `tallo --print`), each a group of its own, and a German text
beside every English one, in the entry and in each action. With TALLO, the
window program, every option an Exec key passes is one its --help lists.

The AppStream metadata: <developer_name> beside <developer> with the same
name (AppStream before 1.0 reads only the former), keyboard control among
what it supports, a German summary, and as many German paragraphs as English
ones in every description. Its releases are the change log's versions, one
each, newest first, on the days of the change log's entries (CHANGELOG, the
Debian change log, plain or gzip-compressed, read by dpkg-parsechangelog).

Prints every fault, and exits 1 when there is any.
"""
import configparser
import datetime
import email.utils
import gzip
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"
TRANSLATED_KEYS = ("Name", "GenericName", "Comment", "Keywords")
ACTIONS = {
    "follow": ("Follow Saves", "tallo --follow"),
    "print": ("Print the Newest Report", "tallo --print"),
}


def desktop_faults(path, tallo):
    entry = configparser.ConfigParser(interpolation=None, delimiters=("=",), strict=True)
    entry.optionxform = str
    with open(path, encoding="utf-8") as file:
        entry.read_file(file)
    faults = []
    main = entry["Desktop Entry"]
    listed = [name for name in main.get("Actions", "").split(";") if name]
    if sorted(listed) != sorted(ACTIONS):
        faults.append(f"{path}: Actions lists {listed}, not {sorted(ACTIONS)}")
    for name, (title, command) in ACTIONS.items():
        group = f"Desktop Action {name}"
        if group not in entry:
            faults.append(f"{path}: no [{group}]")
            continue
        if entry[group].get("Name") != title:
            faults.append(f"{path}: [{group}] is named {entry[group].get('Name')!r}, not {title!r}")
        if entry[group].get("Exec") != command:
            faults.append(f"{path}: [{group}] runs {entry[group].get('Exec')!r}, not {command!r}")
    groups = [g for g in entry.sections() if g == "Desktop Entry" or g.startswith("Desktop Action ")]
    for group in groups:
        for key in TRANSLATED_KEYS:
            if key in entry[group] and not entry[group].get(f"{key}[de]"):
                faults.append(f"{path}: [{group}] has {key} but no {key}[de]")
    if tallo:
        help_text = subprocess.run([tallo, "--help"], capture_output=True, text=True,
                                   env=dict(os.environ, QT_QPA_PLATFORM="offscreen")).stdout
        listed_options = set(re.findall(r"^\s+(--[a-z-]+)", help_text, re.MULTILINE))
        for group in groups:
            for word in entry[group].get("Exec", "").split()[1:]:
                if word.startswith("--") and word not in listed_options:
                    faults.append(f"{path}: [{group}] passes {word}, which {tallo} --help does not list")
    return faults


def paragraphs(description):
    english = [p for p in description.findall("p") if p.get(XML_LANG) is None]
    german = [p for p in description.findall("p") if p.get(XML_LANG) == "de"]
    return len(english), len(german)


def changelog_entries(path):
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rb") as file:
        text = file.read()
    out = subprocess.run(["dpkg-parsechangelog", "-l", "-", "--all", "--format", "rfc822"], input=text,
                         capture_output=True, check=True).stdout.decode("utf-8")
    entries = []
    for stanza in out.split("\n\n"):
        fields = dict(re.findall(r"^(Version|Date): (.*)$", stanza, re.MULTILINE))
        if "Version" in fields:
            when = email.utils.parsedate_to_datetime(fields["Date"]).astimezone(datetime.timezone.utc)
            entries.append((fields["Version"], when.date().isoformat()))
    return entries


def metainfo_faults(path, changelog):
    root = ET.parse(path).getroot()
    faults = []
    developer = root.findtext("developer/name")
    developer_name = root.findtext("developer_name")
    if not developer_name or developer_name != developer:
        faults.append(f"{path}: <developer_name> is {developer_name!r}, <developer> names {developer!r}")
    controls = [c.text for c in root.findall("supports/control")]
    if "keyboard" not in controls:
        faults.append(f"{path}: <supports> lists the controls {controls}, not the keyboard")
    if not any(s.get(XML_LANG) == "de" and s.text for s in root.findall("summary")):
        faults.append(f"{path}: no German summary")
    descriptions = [("the component", root.find("description"))]
    descriptions += [(f"release {r.get('version')}", r.find("description")) for r in root.findall("releases/release")]
    for what, description in descriptions:
        if description is None:
            faults.append(f"{path}: {what} has no description")
            continue
        english, german = paragraphs(description)
        if english == 0 or german != english:
            faults.append(f"{path}: the description of {what} has {english} English and {german} German paragraphs")
    releases = [(r.get("version"), r.get("date")) for r in root.findall("releases/release")]
    entries = changelog_entries(changelog)
    if releases != entries:
        faults.append(f"{path}: the releases are {releases}; the change log's entries {entries}")
    return faults


def main():
    if len(sys.argv) not in (4, 5):
        print("usage: " + __doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    desktop, metainfo, changelog = sys.argv[1:4]
    tallo = sys.argv[4] if len(sys.argv) == 5 else None
    faults = desktop_faults(desktop, tallo) + metainfo_faults(metainfo, changelog)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
