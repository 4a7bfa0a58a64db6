// Broken files for the bad-input table: pictures and sounds damaged or odd in one known way.
#ifndef BROKEN_FILES_H
#define BROKEN_FILES_H

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "files.h"

// Cuts a file down to its first `keep` bytes.
void Truncate(const std::string& file, size_t keep);
// The layout of a PNG's pixels: colour type and bit depth as libpng names
// them (PNG_COLOR_TYPE_GRAY, 1, ...), and Adam7 interlacing or none.
struct PngFormat
{
    int colorType;
    int bitDepth;
    bool interlaced;
};
// Writes a PNG row by row: `row(y, bytes)` fills one row packed as the format
// lays it out (16-bit samples most significant byte first); called again for
// every row of every pass when interlaced. A palette format takes `palette`.
bool WritePngAs(const std::string& file, int w, int h, PngFormat format, const std::function<void(int, Uint8*)>& row,
                const std::vector<SDL_Color>& palette = {});
// Writes an 8-bit RGB (channels 3) or RGBA (4) PNG row by row: `row(y, pixels)` fills one row of w pixels.
bool WritePng(const std::string& file, int w, int h, int channels, const std::function<void(int, Uint8*)>& row);
// A picture of side x side pixels, in one colour, truly that big.
void WriteHugePicture(const std::string& file, int side);
// A PNG of some 30 KB that declares a picture of width x height pixels.
void WriteDeclaredHugePicture(const std::string& file, int width, int height);
// The picture as an artist might export it with transparency instead of the
// key colour: every key-coloured pixel becomes fully transparent black.
void ReplaceKeyWithAlpha(const std::string& file);

#endif
