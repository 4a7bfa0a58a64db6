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
#include <string>

void Truncate(const std::string& file, size_t keep)
{
    std::vector<Uint8> bytes = ReadBytes(file);
    bytes.resize(std::min(keep, bytes.size()));
    WriteBytes(file, bytes);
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

std::vector<Uint8> DeclaredHugeOtherFormat(OtherFormat format, Uint16 width, Uint16 height)
{
    std::vector<Uint8> b;
    switch (format) {
    case BMP_RLE8:
        // File header, the 40-byte info header, 256 palette entries, and the
        // run-length data: nothing but "end of bitmap".
        b = {'B', 'M'};
        Put32(b, 1080);
        Put32(b, 0);
        Put32(b, 14 + 40 + 1024);
        Put32(b, 40);
        Put32(b, width);
        Put32(b, height);
        Put16(b, 1);     // planes
        Put16(b, 8);     // bits a pixel
        Put32(b, 1);     // BI_RLE8
        Put32(b, 2);     // size of the pixel data
        Put32(b, 2835);  // 72 dpi, both ways
        Put32(b, 2835);
        Put32(b, 256);   // palette entries used
        Put32(b, 0);
        b.resize(b.size() + 1024, 0x80);
        b.push_back(0);
        b.push_back(1);
        break;
    case GIF:
        // A screen and one image of that size, two colours, and LZW data
        // that holds a clear code and the end code alone.
        b = {'G', 'I', 'F', '8', '9', 'a'};
        Put16(b, width);
        Put16(b, height);
        b.insert(b.end(), {0xF0, 0, 0, 0, 0, 0, 255, 255, 255, 0x2C});
        Put16(b, 0);
        Put16(b, 0);
        Put16(b, width);
        Put16(b, height);
        b.insert(b.end(), {0, 2, 1, 0x2C, 0, 0x3B});
        break;
    case PNM: {
        std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
        b.assign(header.begin(), header.end());
        b.resize(b.size() + 64, 0x55);
        break;
    }
    case TGA:
        // Run-length true colour, 24 bits a pixel, top-left origin, then one
        // run packet of 128 pixels.
        b = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        Put16(b, width);
        Put16(b, height);
        b.insert(b.end(), {24, 0x20, 0xFF, 40, 90, 200});
        break;
    }
    return b;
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


