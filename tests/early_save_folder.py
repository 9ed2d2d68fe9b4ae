#!/usr/bin/env python3
"""Makes a game folder whose saves end early, from a game folder.

    early_save_folder.py GAME_FOLDER OUT

Copies GAME_FOLDER to OUT (removing what was there) and cuts its save
DKSAVE1.SAV to 474 bytes, short of what its counts say. Where file names are
bytes (not on Windows), it adds a copy of that save under a name that is not
UTF-8 (DKSAVE followed by the byte 0xFF), written after every other save, so
that it is the newest.
"""
import os
import shutil
import sys


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    game, out = sys.argv[1], sys.argv[2]
    shutil.rmtree(out, ignore_errors=True)
    shutil.copytree(game, out)
    saves = os.path.join(out, "SAVES")
    cut = os.path.join(saves, "DKSAVE1.SAV")
    with open(cut, "r+b") as save:
        save.truncate(474)
    if os.name != "nt":
        latest = max(os.stat(os.path.join(saves, name)).st_mtime for name in os.listdir(saves))
        newest = os.path.join(os.fsencode(saves), b"DKSAVE\xff.SAV")
        shutil.copyfile(cut, newest)
        os.utime(newest, (latest + 60, latest + 60))
    return 0


if __name__ == "__main__":
    sys.exit(main())
