#!/usr/bin/python3
# The shape HACKING.md draws, held: includes point one way between src/'s folders, no .cpp declares extern, every file says what it is for.
#
# Usage: tests/architecture_test.py [SOURCE_ROOT]   (the repository's root, by default this file's parent's)
# Prints one line for each thing out of place and exits 1, or 0 when there is none.
import os
import re
import sys

# What each folder of src/ may include besides itself: the folders below it in
# HACKING.md's picture. "globals" is src/globals.h, the game's state, which
# includes the engine's, the demos' and the sound's headers.
MAY_INCLUDE = {
    "game": {"levelfile", "levels", "demo", "engine", "desktop", "player", "files", "sound", "globals"},
    "levelfile": {"levels", "demo", "engine", "desktop", "files", "globals"},
    "levels": {"demo", "engine", "desktop", "globals"},
    "demo": {"engine", "desktop", "files"},
    "engine": {"desktop", "files"},
    "desktop": set(),
    "player": {"engine", "desktop", "files"},
    "files": set(),
    "sound": set(),
    # The browser's SDL, and the page's one call into the game: the bests two
    # tabs changed at once, merged by the player's own reader (web_kept.cpp).
    "websdl": {"player"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
# A declaration of something defined elsewhere; extern "C" gives C linkage instead.
EXTERN = re.compile(r'^\s*extern\s+(?!"C")')


def folder_of(include):
    """The src/ folder an include names, "globals", or None for one outside src/."""
    if include == "globals.h":
        return "globals"
    head = include.split("/", 1)[0]
    return head if "/" in include and head in MAY_INCLUDE else None


def source_files(root, top):
    for folder, _, names in os.walk(os.path.join(root, top)):
        for name in sorted(names):
            if name.endswith((".cpp", ".h")):
                yield os.path.join(folder, name)


def faults(root):
    found = []
    src = os.path.join(root, "src")
    for path in source_files(root, "src"):
        relative = os.path.relpath(path, src)
        layer = relative.split(os.sep)[0] if os.sep in relative else None
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if m and layer is not None:
                to = folder_of(m.group(1))
                if to is not None and to != layer and to not in MAY_INCLUDE[layer]:
                    found.append(f"src/{relative}:{number}: src/{layer} includes {m.group(1)}, which is above it")
            if path.endswith(".cpp") and EXTERN.match(line):
                found.append(f"src/{relative}:{number}: a .cpp file declares extern: {line.strip()}")
    for top in ("src", "tools", "bench"):
        for path in source_files(root, top):
            with open(path, encoding="utf-8") as f:
                first = f.readline()
            if not first.startswith("// ") or len(first.strip()) < 10:
                found.append(f"{os.path.relpath(path, root)}:1: no line saying what the file is for")
    for layer in MAY_INCLUDE:
        if not os.path.isdir(os.path.join(src, layer)):
            found.append(f"src/{layer}: the folder is gone: this test's table, and HACKING.md's picture, are to be changed with it")
    return found


# A small tree with one fault of each kind, and what must be said of it: a
# check that said nothing here would pass any tree.
FIXTURE = {
    "src/engine/good.cpp": '// An engine file as it should be.\n#include "engine/good.h"\n#include "files/readfile.h"\nextern "C" int f();\n',
    "src/engine/up.cpp": '// An engine file that reaches up.\n#include "levels/levels.h"\n',
    "src/game/state.cpp": '// A game file that declares a global.\n  extern int level;\n',
    "src/player/bare.h": '#pragma once\n',
    "tools/check/bare.cpp": '\n// too late\n',
}
FIXTURE_SAYS = [
    "src/engine/up.cpp:2: src/engine includes levels/levels.h, which is above it",
    "src/game/state.cpp:2: a .cpp file declares extern: extern int level;",
    "src/player/bare.h:1: no line saying what the file is for",
    "tools/check/bare.cpp:1: no line saying what the file is for",
]


def fixture_caught():
    import tempfile
    with tempfile.TemporaryDirectory() as root:
        for relative, text in FIXTURE.items():
            os.makedirs(os.path.dirname(os.path.join(root, relative)), exist_ok=True)
            with open(os.path.join(root, relative), "w", encoding="utf-8") as f:
                f.write(text)
        for layer in MAY_INCLUDE:
            os.makedirs(os.path.join(root, "src", layer), exist_ok=True)
        said = sorted(faults(root))
    if said != sorted(FIXTURE_SAYS):
        print("the check itself is wrong: on its fixture it said", said)
        return False
    return True


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if not fixture_caught():
        return 1
    found = faults(root)
    for line in found:
        print(line)
    if found:
        return 1
    print("the layers point one way; no .cpp declares extern; every file says what it is for")
    return 0


if __name__ == "__main__":
    sys.exit(main())
