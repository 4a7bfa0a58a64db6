// Writing PNG files for tests: the game reads no other picture format.
#ifndef TEST_PNG_WRITER_H
#define TEST_PNG_WRITER_H

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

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

// Writes a surface of any format as an 8-bit RGB PNG.
bool WriteSurfacePng(const std::string& file, SDL_Surface* surface);

#endif
