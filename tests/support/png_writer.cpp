// Writing PNG files for tests: the game reads no other picture format.
#include "png_writer.h"

#include <png.h>

#include <cstdio>

// Returns false when the file cannot be opened or libpng reports an error; the file is closed
// either way.
bool WritePngAs(const std::string& file, int w, int h, PngFormat format, const std::function<void(int, Uint8*)>& row,
                const std::vector<SDL_Color>& palette)
{
    FILE* out = fopen(file.c_str(), "wb");
    if (out == NULL)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png_create_info_struct(png);
    bool ok = false;
    // libpng reports an error by jumping back here with a nonzero result, which skips to the
    // cleanup with ok still false.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, out);
        png_set_compression_level(png, format.bitDepth == 1 ? 9 : 1);
        png_set_IHDR(png, info, w, h, format.bitDepth, format.colorType,
                     format.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        std::vector<png_color> colours;
        for (const SDL_Color& c : palette)
            colours.push_back({c.r, c.g, c.b});
        // The palette is written only for a palette colour type and is otherwise ignored.
        if (format.colorType == PNG_COLOR_TYPE_PALETTE)
            png_set_PLTE(png, info, colours.data(), (int)colours.size());
        png_write_info(png, info);
        // Holds one row's bytes for this width, depth and colour type: 10 pixels take 30 bytes as
        // 8-bit RGB and 2 bytes as 1-bit grey.
        std::vector<Uint8> pixels(png_get_rowbytes(png, info));
        // Sixteen-bit samples are written as given, most significant byte first.
        int passes = png_set_interlace_handling(png);
        // The pass count is 7 with Adam7 and 1 otherwise; each pass takes all h rows and libpng
        // keeps that pass's pixels, so an interlaced picture calls row 7h times.
        for (int pass = 0; pass < passes; pass++)
            for (int y = 0; y < h; y++) {
                row(y, pixels.data());
                png_write_row(png, pixels.data());
            }
        png_write_end(png, NULL);
        ok = true;
    }
    // Reached on success and on error alike.
    png_destroy_write_struct(&png, &info);
    fclose(out);
    return ok;
}

bool WritePng(const std::string& file, int w, int h, int channels, const std::function<void(int, Uint8*)>& row)
{
    // Any channel count other than 4 gives RGB.
    return WritePngAs(file, w, h, {channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, 8, false}, row);
}

bool WriteSurfacePng(const std::string& file, SDL_Surface* surface)
{
    // A 24-bit surface with red in the high mask; the blit below converts any source format into
    // it.
    SDL_Surface* rgb = SDL_CreateRGBSurface(SDL_SWSURFACE, surface->w, surface->h, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    if (rgb == NULL)
        return false;
    SDL_BlitSurface(surface, NULL, rgb, NULL);
    SDL_LockSurface(rgb);
    bool written = WritePng(file, rgb->w, rgb->h, 3, [rgb](int y, Uint8* p) {
        for (int x = 0; x < rgb->w; x++) {
            const Uint8* q = (const Uint8*)rgb->pixels + (size_t)y * rgb->pitch + 3 * (size_t)x;
            // The three bytes are taken low byte first and decoded through the surface's masks.
            Uint32 pixel = q[0] | q[1] << 8 | q[2] << 16;
            SDL_GetRGB(pixel, rgb->format, &p[3 * x], &p[3 * x + 1], &p[3 * x + 2]);
        }
    });
    SDL_UnlockSurface(rgb);
    SDL_FreeSurface(rgb);
    return written;
}
