// Text in the game's pixel font: the glyphs read once from the font sheet, then drawn pixel block by pixel block.
#include "engine/text.h"

#include "engine/picture.h"

const char* zve_fontFile = "data/art/font.png";

namespace {

const int CHARS = 101;                      // codes 32 to 132
Uint16 glyphRow[CHARS][ZVE_FONT_HEIGHT];    // bit x set: ink in column x of that row
int glyphWidth[CHARS];
bool loaded = false;

int CellOf(unsigned char ch)
{
    if (ch < 32 || ch >= 32 + CHARS || ch == 127)
        return '?' - 32;
    return ch - 32;
}

Uint32 PixelAt(SDL_Surface* s, int x, int y)
{
    const Uint8* p = (const Uint8*)s->pixels + y * s->pitch + x * s->format->BytesPerPixel;
    switch (s->format->BytesPerPixel) {
    case 1: return *p;
    case 2: return *(const Uint16*)p;
    case 3: return SDL_BYTEORDER == SDL_LIL_ENDIAN ? p[0] | p[1] << 8 | p[2] << 16 : p[2] | p[1] << 8 | p[0] << 16;
    default: return *(const Uint32*)p;
    }
}

void PutBlock(SDL_Surface* s, int x, int y, int size, Uint32 pixel)
{
    for (int dy = 0; dy < size; dy++) {
        int py = y + dy;
        if (py < 0 || py >= s->h)
            continue;
        Uint8* row = (Uint8*)s->pixels + py * s->pitch;
        for (int dx = 0; dx < size; dx++) {
            int px = x + dx;
            if (px < 0 || px >= s->w)
                continue;
            Uint8* p = row + px * s->format->BytesPerPixel;
            switch (s->format->BytesPerPixel) {
            case 1: *p = (Uint8)pixel; break;
            case 2: *(Uint16*)p = (Uint16)pixel; break;
            case 3:
                for (int byte = 0; byte < 3; byte++)
                    p[SDL_BYTEORDER == SDL_LIL_ENDIAN ? byte : 2 - byte] = (pixel >> (8 * byte)) & 0xff;
                break;
            default: *(Uint32*)p = pixel; break;
            }
        }
    }
}

Uint32 Map(SDL_Surface* s, Uint32 rgb)
{
    return SDL_MapRGB(s->format, (rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
}

void DrawOnce(SDL_Surface* s, const char* text, int x, int y, int size, Uint32 pixel)
{
    for (const unsigned char* c = (const unsigned char*)text; *c != '\0'; c++) {
        if (*c == ' ') {
            x += (ZVE_FONT_SPACE + 1) * size;
            continue;
        }
        int cell = CellOf(*c);
        for (int row = 0; row < ZVE_FONT_HEIGHT; row++)
            for (int col = 0; col < glyphWidth[cell]; col++)
                if (glyphRow[cell][row] & (1u << col))
                    PutBlock(s, x + col * size, y + row * size, size, pixel);
        x += (glyphWidth[cell] + 1) * size;
    }
}

}  // namespace

bool zve_LoadFont()
{
    // A sheet that could not be read is looked for again on the next use.
    if (loaded)
        return true;
    SDL_Surface* sheet = zve_ReadPicture(zve_fontFile);
    if (sheet == NULL)
        return false;
    int rows = (CHARS + ZVE_FONT_COLUMNS - 1) / ZVE_FONT_COLUMNS;
    if (sheet->w < ZVE_FONT_COLUMNS * ZVE_FONT_CELL_W || sheet->h < rows * ZVE_FONT_CELL_H) {
        SDL_FreeSurface(sheet);
        return false;
    }
    // Pixels are compared with the key colour as mapped into the sheet's own format, which may be
    // the display's format rather than the file's. Any pixel that differs from the key counts as
    // ink, whatever its colour.
    Uint32 key = SDL_MapRGB(sheet->format, 255, 0, 128);
    if (SDL_MUSTLOCK(sheet))
        SDL_LockSurface(sheet);
    for (int i = 0; i < CHARS; i++) {
        // Cell i lies at column i % 16 and row i / 16. For example, 'A' is i = 33, so its cell
        // starts at x0 = 8, y0 = 20.
        int x0 = (i % ZVE_FONT_COLUMNS) * ZVE_FONT_CELL_W, y0 = (i / ZVE_FONT_COLUMNS) * ZVE_FONT_CELL_H;
        glyphWidth[i] = 0;
        // Only the first ZVE_FONT_HEIGHT rows of each ZVE_FONT_CELL_H-high cell are read; the last
        // row of a cell is never looked at.
        for (int row = 0; row < ZVE_FONT_HEIGHT; row++) {
            glyphRow[i][row] = 0;
            for (int col = 0; col < ZVE_FONT_CELL_W; col++)
                if (PixelAt(sheet, x0 + col, y0 + row) != key) {
                    glyphRow[i][row] |= (Uint16)(1u << col);
                    // A glyph's width is its rightmost ink column plus one, so glyphs are taken as
                    // drawn from the cell's left edge. A cell with no ink gets width 0.
                    if (col + 1 > glyphWidth[i])
                        glyphWidth[i] = col + 1;
                }
        }
    }
    if (SDL_MUSTLOCK(sheet))
        SDL_UnlockSurface(sheet);
    // Only the bit rows and widths are kept; the sheet itself is freed here.
    SDL_FreeSurface(sheet);
    // Set only after every cell is read, so a sheet that is missing or too small is tried again on
    // the next call.
    loaded = true;
    return true;
}

// Each character's width plus a one-pixel gap is summed, the last gap is dropped, and the total is
// scaled. For example, "ab" with glyph widths 5 and 5 at size 2 gives (6 + 6 - 1) * 2 = 22.
int zve_TextWidth(const char* text, int size)
{
    if (!zve_LoadFont() || text == NULL || text[0] == '\0')
        return 0;
    int w = 0;
    for (const unsigned char* c = (const unsigned char*)text; *c != '\0'; c++)
        w += (*c == ' ' ? ZVE_FONT_SPACE : glyphWidth[CellOf(*c)]) + 1;
    return (w - 1) * size;
}

int zve_DrawText(SDL_Surface* surface, const char* text, int x, int y, int align, int size, Uint32 colour,
                 Uint32 shadow)
{
    int w = zve_TextWidth(text, size);
    // A width of 0 covers a null or empty string, an unreadable font, or glyphs with no ink.
    // Nothing is locked or drawn then.
    if (surface == NULL || w == 0)
        return w;
    // Centring uses integer division, so an odd width leans one pixel right.
    if (align == ZVE_TEXT_CENTRE)
        x -= w / 2;
    else if (align == ZVE_TEXT_RIGHT)
        x -= w;
    // The surface is locked once around both passes, because PutBlock writes the pixels directly.
    if (SDL_MUSTLOCK(surface))
        SDL_LockSurface(surface);
    // The shadow is drawn first so that the text lies over it. ZVE_NO_SHADOW is above 0xffffff, so
    // it can never be a colour.
    if (shadow != ZVE_NO_SHADOW)
        DrawOnce(surface, text, x + size, y + size, size, Map(surface, shadow));
    DrawOnce(surface, text, x, y, size, Map(surface, colour));
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    return w;
}

// Fills pixel by pixel through PutBlock, so each pixel is clipped on its own. A width or height of
// 0 or less fills nothing.
void zve_FillBox(SDL_Surface* surface, int x, int y, int w, int h, Uint32 colour)
{
    if (surface == NULL)
        return;
    Uint32 pixel = Map(surface, colour);
    if (SDL_MUSTLOCK(surface))
        SDL_LockSurface(surface);
    for (int row = y; row < y + h; row++)
        for (int col = x; col < x + w; col++)
            PutBlock(surface, col, row, 1, pixel);
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
}
