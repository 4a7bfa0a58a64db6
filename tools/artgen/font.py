"""The game's own pixel font: 5 x 7 capitals and digits, lower case with
descenders, a little punctuation, four arrows for the key caps and the
plus-minus sign of a split that ties a best.

Glyphs are drawn by hand below: a line "=name" starts one, '#' is ink,
'.' is empty. Rows 0-6 sit on the baseline; rows 7-8 hold descenders. Widths
vary, so the text sets like a proportional font.
"""
import numpy as np

from palette import KEY, c, canvas
from draw import grow

_GLYPHS = r"""
=A
.###.
#...#
#...#
#####
#...#
#...#
#...#
=B
####.
#...#
#...#
####.
#...#
#...#
####.
=C
.###.
#...#
#....
#....
#....
#...#
.###.
=D
####.
#...#
#...#
#...#
#...#
#...#
####.
=E
#####
#....
#....
####.
#....
#....
#####
=F
#####
#....
#....
####.
#....
#....
#....
=G
.###.
#...#
#....
#.###
#...#
#...#
.####
=H
#...#
#...#
#...#
#####
#...#
#...#
#...#
=I
###
.#.
.#.
.#.
.#.
.#.
###
=J
..###
...#.
...#.
...#.
#..#.
#..#.
.##..
=K
#...#
#..#.
#.#..
##...
#.#..
#..#.
#...#
=L
#....
#....
#....
#....
#....
#....
#####
=M
#...#
##.##
#.#.#
#.#.#
#...#
#...#
#...#
=N
#...#
##..#
#.#.#
#..##
#...#
#...#
#...#
=O
.###.
#...#
#...#
#...#
#...#
#...#
.###.
=P
####.
#...#
#...#
####.
#....
#....
#....
=Q
.###.
#...#
#...#
#...#
#.#.#
#..#.
.##.#
=R
####.
#...#
#...#
####.
#.#..
#..#.
#...#
=S
.####
#....
#....
.###.
....#
....#
####.
=T
#####
..#..
..#..
..#..
..#..
..#..
..#..
=U
#...#
#...#
#...#
#...#
#...#
#...#
.###.
=V
#...#
#...#
#...#
#...#
.#.#.
.#.#.
..#..
=W
#...#
#...#
#...#
#.#.#
#.#.#
##.##
#...#
=X
#...#
#...#
.#.#.
..#..
.#.#.
#...#
#...#
=Y
#...#
#...#
.#.#.
..#..
..#..
..#..
..#..
=Z
#####
....#
...#.
..#..
.#...
#....
#####
=0
.###.
#...#
#..##
#.#.#
##..#
#...#
.###.
=1
..#..
.##..
..#..
..#..
..#..
..#..
.###.
=2
.###.
#...#
....#
...#.
..#..
.#...
#####
=3
####.
....#
....#
.###.
....#
....#
####.
=4
...#.
..##.
.#.#.
#..#.
#####
...#.
...#.
=5
#####
#....
####.
....#
....#
#...#
.###.
=6
..##.
.#...
#....
####.
#...#
#...#
.###.
=7
#####
....#
...#.
..#..
.#...
.#...
.#...
=8
.###.
#...#
#...#
.###.
#...#
#...#
.###.
=9
.###.
#...#
#...#
.####
....#
...#.
.##..
=a
.....
.....
.###.
....#
.####
#...#
.####
=b
#....
#....
####.
#...#
#...#
#...#
####.
=c
....
....
.###
#...
#...
#...
.###
=d
....#
....#
.####
#...#
#...#
#...#
.####
=e
.....
.....
.###.
#...#
#####
#....
.###.
=f
..##
.#..
####
.#..
.#..
.#..
.#..
=g
.....
.....
.####
#...#
#...#
#...#
.####
....#
.###.
=h
#....
#....
####.
#...#
#...#
#...#
#...#
=i
#
.
#
#
#
#
#
=j
..#
...
..#
..#
..#
..#
..#
..#
##.
=k
#...
#...
#..#
#.#.
##..
#.#.
#..#
=l
#.
#.
#.
#.
#.
#.
.#
=m
.....
.....
##.#.
#.#.#
#.#.#
#.#.#
#.#.#
=n
.....
.....
####.
#...#
#...#
#...#
#...#
=o
.....
.....
.###.
#...#
#...#
#...#
.###.
=p
.....
.....
####.
#...#
#...#
#...#
####.
#....
#....
=q
.....
.....
.####
#...#
#...#
#...#
.####
....#
....#
=r
....
....
#.##
##..
#...
#...
#...
=s
....
....
.###
#...
.##.
...#
###.
=t
.#.
.#.
###
.#.
.#.
.#.
..#
=u
.....
.....
#...#
#...#
#...#
#...#
.####
=v
.....
.....
#...#
#...#
#...#
.#.#.
..#..
=w
.....
.....
#...#
#...#
#.#.#
#.#.#
.#.#.
=x
.....
.....
#...#
.#.#.
..#..
.#.#.
#...#
=y
.....
.....
#...#
#...#
#...#
#...#
.####
....#
.###.
=z
.....
.....
#####
...#.
..#..
.#...
#####
=.
.
.
.
.
.
.
#
=,
..
..
..
..
..
..
.#
#.
=:
.
.
#
.
.
#
.
=;
..
..
.#
..
..
.#
#.
=!
#
#
#
#
#
.
#
=?
.###.
#...#
....#
...#.
..#..
.....
..#..
=_
.....
.....
.....
.....
.....
.....
.....
#####
=-
...
...
...
###
...
...
...
='
#
#
.
.
.
.
.
=(
.#
#.
#.
#.
#.
#.
.#
=)
#.
.#
.#
.#
.#
.#
#.
=/
....#
...#.
...#.
..#..
.#...
.#...
#....
=+
.....
..#..
..#..
#####
..#..
..#..
.....
="
#.#
#.#
...
...
...
...
...
=#
.#.#.
.#.#.
#####
.#.#.
#####
.#.#.
.#.#.
=$
..#..
.####
#.#..
.###.
..#.#
####.
..#..
=%
##...
##..#
...#.
..#..
.#...
#..##
...##
=&
.##..
#..#.
#.#..
.#...
#.#.#
#..#.
.##.#
=*
.....
#.#.#
.###.
#####
.###.
#.#.#
.....
=<
...#
..#.
.#..
#...
.#..
..#.
...#
==
....
....
####
....
####
....
....
=>
#...
.#..
..#.
...#
..#.
.#..
#...
=@
.###.
#...#
#.###
#.#.#
#.###
#....
.####
=[
##
#.
#.
#.
#.
#.
##
=\
#....
.#...
.#...
..#..
...#.
...#.
....#
=]
##
.#
.#
.#
.#
.#
##
=^
..#..
.#.#.
#...#
.....
.....
.....
.....
=`
#.
.#
..
..
..
..
..
={
..#
.#.
.#.
#..
.#.
.#.
..#
=|
#
#
#
#
#
#
#
#
=}
#..
.#.
.#.
..#
.#.
.#.
#..
=~
.....
.....
.#..#
#.##.
.....
.....
.....
=left
.......
..#....
.##....
#######
.##....
..#....
.......
=right
.......
....#..
....##.
#######
....##.
....#..
.......
=up
...#...
..###..
.#####.
...#...
...#...
...#...
...#...
=down
...#...
...#...
...#...
...#...
.#####.
..###..
...#...
=plusminus
..#..
..#..
#####
..#..
..#..
.....
#####
"""

# The arrow glyphs are named by word in the table above and used by these characters.
ARROWS = {"left": "\u2190", "right": "\u2192", "up": "\u2191", "down": "\u2193", "plusminus": "\u00b1"}

HEIGHT = 9      # rows of a glyph, descenders included
BASELINE = 7    # rows above the baseline
SPACE = 3       # width of a space
GAP = 1         # empty columns between letters


def _parse():
    """Reads the table: a line "=name" starts a glyph, the rows that follow draw it."""
    glyphs = {}
    name, rows = None, []
    for line in _GLYPHS.strip("\n").split("\n") + ["=end"]:
        if line.startswith("=") and len(line) > 1:
            if name is not None:
                width = max(len(r) for r in rows)
                bitmap = np.zeros((HEIGHT, width), dtype=bool)
                for y, row in enumerate(rows):
                    for x, ch in enumerate(row):
                        bitmap[y, x] = ch == "#"
                glyphs[ARROWS.get(name, name)] = bitmap
            name, rows = line[1:], []
        else:
            rows.append(line)
    return glyphs


GLYPHS = _parse()


def text_mask(text):
    """The text as a boolean bitmap HEIGHT rows tall."""
    cols = []
    for i, ch in enumerate(text):
        if ch == " ":
            cols.append(np.zeros((HEIGHT, SPACE), dtype=bool))
        else:
            cols.append(GLYPHS[ch])
        if i != len(text) - 1:
            cols.append(np.zeros((HEIGHT, GAP), dtype=bool))
    if not cols:
        return np.zeros((HEIGHT, 0), dtype=bool)
    return np.concatenate(cols, axis=1)


def text_width(text, size=1):
    return text_mask(text).shape[1] * size


def draw_text(pic, text, x, y, colour, size=1, outline=None, outline_width=1,
              shadow=None, bottom=None):
    """Writes text with its top-left at (x, y), each font pixel a size x size block.

    outline: a colour drawn around the letters; shadow: a colour drawn one
    block down and right, under everything; bottom: a second colour for the
    lower half of the capitals, for two-tone titles.
    """
    m = text_mask(text)
    m = np.repeat(np.repeat(m, size, axis=0), size, axis=1)
    pad = outline_width + (size if shadow else 0) + 1
    mh, mw = m.shape
    big = np.zeros((mh + 2 * pad, mw + 2 * pad), dtype=bool)
    big[pad:pad + mh, pad:pad + mw] = m
    layer = canvas(big.shape[1], big.shape[0])
    if shadow:
        sh = np.zeros_like(big)
        sh[size:, size:] = big[:-size, :-size]
        if outline:
            sh = grow(sh, outline_width, diagonal=True)
        layer[sh] = c(shadow)
    if outline:
        ring = grow(big, outline_width, diagonal=True)
        layer[ring] = c(outline)
    layer[big] = c(colour)
    if bottom:
        lower = big.copy()
        lower[:pad + (BASELINE * size) // 2 + size // 2, :] = False
        layer[lower] = c(bottom)
    h, w = pic.shape
    lh, lw = layer.shape
    x0, y0 = x - pad, y - pad
    xs0, ys0 = max(0, x0), max(0, y0)
    xs1, ys1 = min(w, x0 + lw), min(h, y0 + lh)
    part = layer[ys0 - y0:ys1 - y0, xs0 - x0:xs1 - x0]
    keep = part != KEY
    pic[ys0:ys1, xs0:xs1][keep] = part[keep]
    return mw


def draw_text_centred(pic, text, cx, y, colour, size=1, **kw):
    w = text_width(text, size)
    draw_text(pic, text, cx - w // 2, y, colour, size, **kw)
    return w


# The font sheet the game draws its own text with: a grid of SHEET_COLUMNS
# cells, CELL_W x CELL_H each, one character a cell, its glyph at the cell's
# top-left in white on the key colour. Cell i holds character code 32 + i:
# printable ASCII (32-126), then code 127 left empty, then the four arrows
# as codes 128-131 (left, right, up, down), and the plus-minus sign of a tie
# as code 132. The game reads a glyph's width as
# its last column with ink; the space is SPACE wide.
SHEET_COLUMNS = 16
CELL_W = 8       # the widest glyph (the arrows, 7) and a column the game reads as empty
CELL_H = 10      # HEIGHT rows and one blank
SHEET_CHARS = [chr(code) for code in range(32, 127)] + [None] + [ARROWS[a] for a in ("left", "right", "up", "down", "plusminus")]


def font_sheet(w, h):
    """Every character of SHEET_CHARS in its cell, for the game's text routine."""
    assert w == SHEET_COLUMNS * CELL_W and h == -(-len(SHEET_CHARS) // SHEET_COLUMNS) * CELL_H
    pic = canvas(w, h)
    for i, ch in enumerate(SHEET_CHARS):
        if ch is None or ch == " ":
            continue
        glyph = GLYPHS[ch]
        x, y = (i % SHEET_COLUMNS) * CELL_W, (i // SHEET_COLUMNS) * CELL_H
        gh, gw = glyph.shape
        pic[y:y + gh, x:x + gw][glyph] = c("white")
    return pic
