// The game's own text: the pixel font of data/art/font.png drawn onto a surface, left, centred or right aligned.
#ifndef ZVE_TEXT_H
#define ZVE_TEXT_H

#include <SDL.h>

// The font sheet: 16 cells across, each ZVE_FONT_CELL_W x ZVE_FONT_CELL_H,
// cell i holding character code 32 + i, white on the key colour
// (tools/artgen/font.py draws it). Codes 128-131 are the four arrows, 132
// the plus-minus sign.
const int ZVE_FONT_COLUMNS = 16;
const int ZVE_FONT_CELL_W = 8;
const int ZVE_FONT_CELL_H = 10;
const int ZVE_FONT_HEIGHT = 9;            // rows of a glyph, descenders included
const int ZVE_FONT_SPACE = 3;             // width of a space
const char ZVE_ARROW_LEFT = (char)128;    // the arrows' codes, to put in a string
const char ZVE_ARROW_RIGHT = (char)129;
const char ZVE_ARROW_UP = (char)130;
const char ZVE_ARROW_DOWN = (char)131;
const char ZVE_PLUS_MINUS = (char)132;

enum { ZVE_TEXT_LEFT, ZVE_TEXT_CENTRE, ZVE_TEXT_RIGHT };
const Uint32 ZVE_NO_SHADOW = 0xffffffffu;

extern const char* zve_fontFile;          // the sheet read on the first use; "data/art/font.png"

// Reads the sheet now (it is read by itself on the first use). False when it
// cannot be read; text is then not drawn, and measures 0, until a later use
// finds it.
bool zve_LoadFont();

// The width in pixels of `text` drawn at `size` (each font pixel size x size).
// A character the sheet lacks is drawn and measured as '?'.
int zve_TextWidth(const char* text, int size);

// Draws `text` on `surface` with the top of its glyphs at y and, by `align`,
// its left edge, its middle or its right edge at x; each font pixel a
// size x size block of colour 0xRRGGBB. With a `shadow` colour, the same text
// is drawn first in that colour `size` pixels down and right. Clipped to the
// surface. Returns the width drawn (zve_TextWidth).
int zve_DrawText(SDL_Surface* surface, const char* text, int x, int y, int align, int size, Uint32 colour,
                 Uint32 shadow = ZVE_NO_SHADOW);

// Fills a rectangle with colour 0xRRGGBB, clipped to the surface (the screens
// drawn with text need plain panels too).
void zve_FillBox(SDL_Surface* surface, int x, int y, int w, int h, Uint32 colour);

#endif
