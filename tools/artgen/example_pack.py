#!/usr/bin/python3
"""Makes the picture of the example level pack (examples/first-steps): a plank bridge.

    /usr/bin/python3 tools/artgen/example_pack.py           write it into the repository
    /usr/bin/python3 tools/artgen/example_pack.py --check   compare a fresh drawing with it

A pack's own picture is drawn like the game's: the same palette and the same
PNG writer, the key colour (255, 0, 128) where it is see-through.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import numpy as np  # noqa: E402

from draw import clear_corners  # noqa: E402
from generate import REPO, _same_png, save_png  # noqa: E402
from palette import c, canvas, hash2, to_rgb  # noqa: E402

PLANK = os.path.join("examples", "first-steps", "plank.png")
SIZE = (200, 24)  # a short bridge: four player widths and more, as deep as level three's ledges


def plank(w, h):
    """Boards side by side on a dark beam, nail heads at their ends, a light top edge."""
    ys, xs = np.mgrid[0:h, 0:w]
    pic = canvas(w, h, "clay")
    board = xs // 25
    shade = hash2(board, 0, 41) % 3
    pic[shade == 0] = c("soil")
    pic[(hash2(xs // 3, ys, 42) % 1000) < 60] = c("sand")
    pic[(xs % 25) == 0] = c("soil_dark")
    pic[((xs % 25) == 3) & ((ys == 4) | (ys == 12))] = c("stone_light")
    pic[ys >= h - 6] = c("soil_dark")
    pic[ys == 0] = c("cream")
    pic[ys == h - 1] = c("ink")
    pic[:, 0] = c("ink")
    pic[:, w - 1] = c("ink")
    return clear_corners(pic, 2)


def main(argv):
    w, h = SIZE
    pic = to_rgb(plank(w, h))
    if argv[:1] == ["--check"]:
        scratch = "/tmp/zarvell2-plank-%d.png" % os.getpid()
        save_png(pic, scratch)
        same = _same_png(scratch, os.path.join(REPO, PLANK))
        os.unlink(scratch)
        print("matches" if same else "differs from the generator's output: " + PLANK)
        return 0 if same else 1
    save_png(pic, os.path.join(REPO, PLANK))
    print(PLANK)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
