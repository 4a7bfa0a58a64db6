// The one call of SDL_image the game makes, for its Windows build: a PNG read into an SDL 1.2 surface, with libpng.
#include "SDL_image.h"

#include <png.h>
#include <stdlib.h>
#include <string.h>

// Reads one PNG through libpng into a new SDL surface whose pixel bytes keep the file's order.
// ReadFromRW feeds libpng from the SDL_RWops, and Fail records the message with SDL_SetError;
// every libpng error, short read or failed row allocation then longjmps back to the setjmp in
// IMG_LoadPNG_RW, which frees whatever exists and returns NULL. The load reads the header, picks
// transforms and any colour key, creates the surface and decodes rows straight into its pixels. It
// then copies the palette or builds a grey ramp.
static void ReadFromRW(png_structp png, png_bytep out, png_size_t count)
{
    SDL_RWops* src = (SDL_RWops*)png_get_io_ptr(png);
    if (SDL_RWread(src, out, 1, (int)count) != (int)count)
        png_error(png, "the file ended too soon");
}

static void Fail(png_structp png, png_const_charp message)
{
    SDL_SetError("Error reading the PNG file: %s", message);
    png_longjmp(png, 1);
}

SDL_Surface* IMG_LoadPNG_RW(SDL_RWops* src)
{
    // Both are volatile because they change after setjmp and are read after the longjmp, where a
    // plain local's value would be indeterminate.
    SDL_Surface* volatile surface = NULL;
    png_bytep* volatile rows = NULL;
    if (src == NULL)
        return NULL;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, NULL, Fail, NULL);
    png_infop info = png == NULL ? NULL : png_create_info_struct(png);
    if (info == NULL) {
        SDL_SetError("Couldn't allocate memory for PNG file");
        png_destroy_read_struct(png == NULL ? NULL : &png, NULL, NULL);
        return NULL;
    }
    // A second return from setjmp means a libpng error happened after this point.
    if (setjmp(png_jmpbuf(png))) {
        if (surface != NULL)
            SDL_FreeSurface(surface);
        free(rows);
        png_destroy_read_struct(&png, &info, NULL);
        return NULL;
    }
    png_set_read_fn(png, src, ReadFromRW);
    png_read_info(png, info);
    png_uint_32 width, height;
    int depth, type, interlace;
    png_get_IHDR(png, info, &width, &height, &depth, &type, &interlace, NULL, NULL);

    /* As SDL_image 1.2: 16-bit channels cut to 8, small depths unpacked. */
    png_set_strip_16(png);
    png_set_packing(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand(png);
    // -1 means no colour key. Otherwise it is a palette or grey index, or the RGB bytes packed
    // with red lowest.
    int key = -1;
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_bytep alphas;
        int count;
        png_color_16p colour;
        png_get_tRNS(png, info, &alphas, &count, &colour);
        if (type == PNG_COLOR_TYPE_PALETTE) {
            /* One fully transparent entry and the rest opaque: a colour key. */
            int transparent = -1;
            // A transparent entry is one whose alpha is 0. For example, alphas {255, 0, 255} leave
            // transparent at 1, so index 1 becomes the key. Any partial alpha expands the image to
            // RGBA instead.
            for (int i = 0; i < count; i++) {
                if (alphas[i] == 0 && transparent < 0)
                    transparent = i;
                else if (alphas[i] != 255)
                    transparent = -2;
            }
            if (transparent >= 0)
                key = transparent;
            else
                png_set_expand(png);
        } else {
            /* A grey's key is its palette index; a colour's, its three bytes. */
            key = type == PNG_COLOR_TYPE_GRAY
                      ? colour->gray & 0xFF
                      : (colour->red & 0xFF) | (colour->green & 0xFF) << 8 | (colour->blue & 0xFF) << 16;
        }
    }
    if (type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_read_update_info(png, info);
    png_get_IHDR(png, info, &width, &height, &depth, &type, &interlace, NULL, NULL);
    int channels = png_get_channels(png, info);

    Uint32 r = 0, g = 0, b = 0, a = 0;
    // Palette and grey images keep zero masks and give an 8-bit surface, since depth times
    // channels is 8 after unpacking.
    if (type != PNG_COLOR_TYPE_PALETTE && channels >= 3) {
        /* The bytes in the order they are in the file. */
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
        r = 0x000000FF;
        g = 0x0000FF00;
        b = 0x00FF0000;
        a = channels == 4 ? 0xFF000000 : 0;
#else
        // With three channels the pixel is 24 bits in the low end of the word, so each mask moves
        // down a byte. Red becomes 0x00FF0000.
        int s = channels == 4 ? 0 : 8;
        r = 0xFF000000 >> s;
        g = 0x00FF0000 >> s;
        b = 0x0000FF00 >> s;
        a = channels == 4 ? 0x000000FF : 0;
#endif
    }
    surface = SDL_CreateRGBSurface(SDL_SWSURFACE, (int)width, (int)height, depth * channels, r, g, b, a);
    // No rows are allocated yet, so only the libpng structures need freeing.
    if (surface == NULL) {
        png_destroy_read_struct(&png, &info, NULL);
        return NULL;
    }
    // On RGB surfaces the key must be the mapped pixel value. On palette surfaces it is the index
    // itself.
    if (key >= 0 && channels >= 3 && type != PNG_COLOR_TYPE_PALETTE) {
        /* The key as the surface's own pixel value of that colour. */
        Uint8 kr = key & 0xFF, kg = (key >> 8) & 0xFF, kb = (key >> 16) & 0xFF;
        SDL_SetColorKey(surface, SDL_SRCCOLORKEY, SDL_MapRGB(surface->format, kr, kg, kb));
    } else if (key >= 0) {
        SDL_SetColorKey(surface, SDL_SRCCOLORKEY, (Uint32)key);
    }
    rows = (png_bytep*)malloc(sizeof(png_bytep) * height);
    if (rows == NULL)
        png_error(png, "no memory for the rows");
    // Pointing libpng at the surface's own rows lets pitch padding stay untouched and avoids a
    // copy.
    for (png_uint_32 y = 0; y < height; y++)
        rows[y] = (png_bytep)surface->pixels + y * surface->pitch;
    png_read_image(png, rows);
    png_read_end(png, info);

    SDL_Palette* palette = surface->format->palette;
    if (palette != NULL) {
        // Grey pixels are 8-bit values after expansion, so an identity ramp of 256 entries shows
        // them as shades.
        if (type == PNG_COLOR_TYPE_GRAY) {
            palette->ncolors = 256;
            for (int i = 0; i < 256; i++)
                palette->colors[i].r = palette->colors[i].g = palette->colors[i].b = (Uint8)i;
        } else {
            png_colorp colours;
            int count = 0;
            if (png_get_PLTE(png, info, &colours, &count)) {
                palette->ncolors = count;
                for (int i = 0; i < count; i++) {
                    palette->colors[i].r = colours[i].red;
                    palette->colors[i].g = colours[i].green;
                    palette->colors[i].b = colours[i].blue;
                }
            }
        }
    }
    free(rows);
    png_destroy_read_struct(&png, &info, NULL);
    return surface;
}
