#!/usr/bin/python3
# Zips a folder the same way every time: names in order, one date (SOURCE_DATE_EPOCH), fixed permissions.
# Usage: make_zip.py OUT.zip TOP FOLDER   (FOLDER, under TOP, is the zip's one top folder)
import os
import sys
import time
import zipfile


def main():
    out, top, folder = sys.argv[1:4]
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "1700000000"))
    # A zip's dates start in 1980.
    when = time.gmtime(max(epoch, 315532800))[:6]
    names = []
    for here, dirs, files in os.walk(os.path.join(top, folder)):
        dirs.sort()
        for f in files:
            names.append(os.path.relpath(os.path.join(here, f), top))
    names.sort()
    with zipfile.ZipFile(out + ".part", "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for name in names:
            info = zipfile.ZipInfo(name.replace(os.sep, "/"), when)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            info.create_system = 0
            with open(os.path.join(top, name), "rb") as f:
                z.writestr(info, f.read(), compresslevel=9)
    os.replace(out + ".part", out)


main()
