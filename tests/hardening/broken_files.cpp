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

bool WritePngAs(const std::string& file, int w, int h, PngFormat format, const std::function<void(int, Uint8*)>& row,
                const std::vector<SDL_Color>& palette)
{
    FILE* out = fopen(file.c_str(), "wb");
    if (out == NULL)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png_create_info_struct(png);
    bool ok = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, out);
        png_set_compression_level(png, format.bitDepth == 1 ? 9 : 1);
        png_set_IHDR(png, info, w, h, format.bitDepth, format.colorType,
                     format.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        std::vector<png_color> colours;
        for (const SDL_Color& c : palette)
            colours.push_back({c.r, c.g, c.b});
        if (format.colorType == PNG_COLOR_TYPE_PALETTE)
            png_set_PLTE(png, info, colours.data(), (int)colours.size());
        png_write_info(png, info);
        std::vector<Uint8> pixels(png_get_rowbytes(png, info));
        // Sixteen-bit samples are written as given, most significant byte first.
        int passes = png_set_interlace_handling(png);
        for (int pass = 0; pass < passes; pass++)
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

bool WritePng(const std::string& file, int w, int h, int channels, const std::function<void(int, Uint8*)>& row)
{
    return WritePngAs(file, w, h, {channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, 8, false}, row);
}

// A picture bigger than any screen, in one colour.
void WriteHugePicture(const std::string& file, int side)
{
    ASSERT_TRUE(WritePng(file, side, side, 3, [side](int y, Uint8* p) {
        for (int x = 0; x < side; x++) {
            p[3 * x] = 40;
            p[3 * x + 1] = (Uint8)(y / 32);
            p[3 * x + 2] = 200;
        }
    }));
}

// A small file that declares a huge picture: one bit a pixel, all black, so
// that it packs into some 30 KB and would decode into hundreds of megabytes.
void WriteDeclaredHugePicture(const std::string& file, int width, int height)
{
    ASSERT_TRUE(WritePngAs(file, width, height, {PNG_COLOR_TYPE_GRAY, 1, false},
                           [width](int, Uint8* p) { memset(p, 0, (width + 7) / 8); }));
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


