// Broken files for the bad-input table: how each kind of damage is made.
#include "broken_files.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

void Truncate(const std::string& file, size_t keep)
{
    std::vector<Uint8> bytes = ReadBytes(file);
    bytes.resize(std::min(keep, bytes.size()));
    WriteBytes(file, bytes);
}

// Writes a PNG row by row: `row(y, pixels)` fills one row of w pixels of `channels` bytes.
bool WritePng(const std::string& file, int w, int h, int channels, const std::function<void(int, Uint8*)>& row)
{
    FILE* out = fopen(file.c_str(), "wb");
    if (out == NULL)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png_create_info_struct(png);
    std::vector<Uint8> pixels((size_t)w * channels);
    bool ok = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, out);
        png_set_compression_level(png, 1);
        png_set_IHDR(png, info, w, h, 8, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < h; y++) {
            row(y, pixels.data());
            png_write_row(png, pixels.data());
        }
        png_write_end(png, NULL);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    fclose(out);
    return ok;
}

// A picture far bigger than any screen, in one colour.
void WriteHugePicture(const std::string& file)
{
    const int SIDE = 8000;
    ASSERT_TRUE(WritePng(file, SIDE, SIDE, 3, [](int y, Uint8* p) {
        for (int x = 0; x < SIDE; x++) {
            p[3 * x] = 40;
            p[3 * x + 1] = (Uint8)(y / 32);
            p[3 * x + 2] = 200;
        }
    }));
}

// The picture as an artist might export it with transparency instead of the
// key colour: every key-coloured pixel becomes fully transparent black.
void ReplaceKeyWithAlpha(const std::string& file)
{
    SDL_Surface* read = IMG_Load(file.c_str());
    ASSERT_NE(read, nullptr) << file;
    SDL_Surface* rgb = SDL_CreateRGBSurface(SDL_SWSURFACE, read->w, read->h, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    SDL_BlitSurface(read, NULL, rgb, NULL);
    SDL_LockSurface(rgb);
    bool written = WritePng(file, rgb->w, rgb->h, 4, [rgb](int y, Uint8* p) {
        for (int x = 0; x < rgb->w; x++) {
            const Uint8* q = (const Uint8*)rgb->pixels + y * rgb->pitch + 3 * x;
            Uint32 pixel = q[0] | q[1] << 8 | q[2] << 16;
            Uint8 r, g, b;
            SDL_GetRGB(pixel, rgb->format, &r, &g, &b);
            bool key = r == 255 && g == 0 && b == 128;
            p[4 * x] = key ? 0 : r;
            p[4 * x + 1] = key ? 0 : g;
            p[4 * x + 2] = key ? 0 : b;
            p[4 * x + 3] = key ? 0 : 255;
        }
    });
    SDL_UnlockSurface(rgb);
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(read);
    ASSERT_TRUE(written) << file;
}


