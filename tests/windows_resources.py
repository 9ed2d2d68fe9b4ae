#!/usr/bin/env python3
"""Checks the resources of tallo-report.exe.

    windows_resources.py EXE VERSION

The version resource must give VERSION (four numbers) as the file's and the
product's version, in numbers and in text; the icon group must hold the
icon in the sizes 16 to 256; the application manifest must set the UTF-8
code page and take long paths. Prints every fault, and exits 1 when there
is any.
"""
import sys
import xml.etree.ElementTree as ElementTree

import pefile

ICON_SIZES = {16, 24, 32, 48, 64, 256}
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
SETTINGS_2019 = "{http://schemas.microsoft.com/SMI/2019/WindowsSettings}"


def resources(pe, kind):
    """The data of every resource of a kind, as (id, bytes)."""
    found = []
    directory = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for entry in directory.entries if directory else []:
        if entry.id != pefile.RESOURCE_TYPE[kind]:
            continue
        for named in entry.directory.entries:
            for language in named.directory.entries:
                data = language.data.struct
                found.append((named.id, pe.get_data(data.OffsetToData, data.Size)))
    return found


def version_faults(pe, version):
    faults = []
    numbers = [int(part) for part in version.split(".")]
    if not hasattr(pe, "VS_FIXEDFILEINFO"):
        return ["no version resource"]
    fixed = pe.VS_FIXEDFILEINFO[0]
    for name in ("FileVersion", "ProductVersion"):
        ms, ls = getattr(fixed, name + "MS"), getattr(fixed, name + "LS")
        got = [ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF]
        if got != numbers:
            faults.append(f"{name} is {'.'.join(map(str, got))}, not {version}")
    strings = {}
    for info in getattr(pe, "FileInfo", [[]])[0]:
        for table in getattr(info, "StringTable", []):
            strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    expected = {"FileVersion": version, "ProductVersion": version, "ProductName": "Tallo",
                "OriginalFilename": "tallo-report.exe"}
    for key, value in expected.items():
        if strings.get(key) != value:
            faults.append(f"the version text {key} is {strings.get(key)!r}, not {value!r}")
    return faults


def icon_faults(pe):
    groups = resources(pe, "RT_GROUP_ICON")
    if len(groups) != 1:
        return [f"{len(groups)} icon groups, not one"]
    data = groups[0][1]
    count = int.from_bytes(data[4:6], "little")
    # Each entry: width and height (0 for 256), ... 14 bytes.
    sizes = {data[6 + 14 * i] or 256 for i in range(count)}
    if sizes != ICON_SIZES:
        return [f"the icon's sizes are {sorted(sizes)}, not {sorted(ICON_SIZES)}"]
    if len(resources(pe, "RT_ICON")) != count:
        return ["the icon group names icons that are not there"]
    return []


def manifest_faults(pe):
    manifests = resources(pe, "RT_MANIFEST")
    if [number for number, _ in manifests] != [1]:
        return [f"the manifests are {[number for number, _ in manifests]}, not the one of id 1"]
    root = ElementTree.fromstring(manifests[0][1])
    faults = []
    code_page = root.find(f".//{SETTINGS_2019}activeCodePage")
    if code_page is None or code_page.text != "UTF-8":
        faults.append("the manifest does not set the UTF-8 code page")
    long_paths = root.find(f".//{SETTINGS_2016}longPathAware")
    if long_paths is None or long_paths.text != "true":
        faults.append("the manifest does not take long paths")
    return faults


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    pe = pefile.PE(sys.argv[1])
    faults = version_faults(pe, sys.argv[2]) + icon_faults(pe) + manifest_faults(pe)
    for fault in faults:
        print(f"{sys.argv[1]}: {fault}", file=sys.stderr)
    if not faults:
        print(f"{sys.argv[1]}: version {sys.argv[2]}, icon of {len(ICON_SIZES)} sizes, manifest with UTF-8 and long paths")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
