// Reading files and pictures in the browser: SDL 1.2's stdio RWops and SDL_image's loaders, decoding with stb_image.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Only the PNG decoder: the game's pictures are PNG files.
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

int StdioSeek(SDL_RWops* context, int offset, int whence)
{
    if (fseek(context->hidden.stdio.fp, offset, whence) != 0) {
        SDL_SetError("Error seeking in datastream");
        return -1;
    }
    return (int)ftell(context->hidden.stdio.fp);
}

int StdioRead(SDL_RWops* context, void* ptr, int size, int maxnum)
{
    size_t got = fread(ptr, size, maxnum, context->hidden.stdio.fp);
    if (got == 0 && ferror(context->hidden.stdio.fp)) {
        SDL_SetError("Error reading from datastream");
        return -1;
    }
    return (int)got;
}

int StdioWrite(SDL_RWops* context, const void* ptr, int size, int num)
{
    size_t put = fwrite(ptr, size, num, context->hidden.stdio.fp);
    if (put == 0 && ferror(context->hidden.stdio.fp)) {
        SDL_SetError("Error writing to datastream");
        return -1;
    }
    return (int)put;
}

int StdioClose(SDL_RWops* context)
{
    if (context == NULL)
        return 0;
    if (context->hidden.stdio.autoclose)
        fclose(context->hidden.stdio.fp);
    free(context);
    return 0;
}

// The whole rest of a stream, in a block the caller frees; NULL if unreadable.
Uint8* ReadAll(SDL_RWops* source, int& length)
{
    int room = 1 << 16;
    length = 0;
    Uint8* data = (Uint8*)malloc(room);
    while (data != NULL) {
        int got = SDL_RWread(source, data + length, 1, room - length);
        if (got < 0) {
            free(data);
            return NULL;
        }
        length += got;
        if (got == 0 || length < room)
            break;
        room *= 2;
        Uint8* bigger = (Uint8*)realloc(data, room);
        if (bigger == NULL)
            free(data);
        data = bigger;
    }
    return data;
}

}  // namespace

SDL_RWops* SDL_RWFromFP(FILE* fp, int autoclose)
{
    SDL_RWops* context = (SDL_RWops*)calloc(1, sizeof(SDL_RWops));
    if (context == NULL) {
        SDL_SetError("Out of memory");
        return NULL;
    }
    context->seek = StdioSeek;
    context->read = StdioRead;
    context->write = StdioWrite;
    context->close = StdioClose;
    context->hidden.stdio.fp = fp;
    context->hidden.stdio.autoclose = autoclose;
    return context;
}

SDL_RWops* SDL_RWFromFile(const char* file, const char* mode)
{
    FILE* fp = fopen(file, mode);
    if (fp == NULL) {
        SDL_SetError("Couldn't open %s", file);
        return NULL;
    }
    SDL_RWops* context = SDL_RWFromFP(fp, 1);
    if (context == NULL)
        fclose(fp);
    return context;
}

void SDL_FreeRW(SDL_RWops* area)
{
    free(area);
}

// As SDL_image gives a PNG: 24 bits with red first in memory for one without
// alpha, 32 bits with alpha last for one with; grey and palette pictures come
// out as the same colours in 24 or 32 bits.
SDL_Surface* IMG_LoadTyped_RW(SDL_RWops* src, int freesrc, char* /*type*/)
{
    if (src == NULL)
        return NULL;
    int length = 0;
    Uint8* data = ReadAll(src, length);
    if (freesrc)
        SDL_RWclose(src);
    if (data == NULL) {
        SDL_SetError("Couldn't read the picture");
        return NULL;
    }
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &w, &h, &channels)) {
        free(data);
        SDL_SetError("Unsupported image format");
        return NULL;
    }
    int wanted = (channels == 2 || channels == 4) ? 4 : 3;
    Uint8* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, wanted);
    free(data);
    if (pixels == NULL) {
        SDL_SetError("Couldn't decode the picture: %s", stbi_failure_reason());
        return NULL;
    }
    SDL_Surface* picture = wanted == 4
        ? SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000)
        : SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
    if (picture != NULL)
        for (int y = 0; y < h; y++)
            memcpy((Uint8*)picture->pixels + y * picture->pitch, pixels + (size_t)y * w * wanted, (size_t)w * wanted);
    stbi_image_free(pixels);
    return picture;
}

// The PNG decoder alone: stb_image reads only PNG here. The caller closes src.
SDL_Surface* IMG_LoadPNG_RW(SDL_RWops* src)
{
    return IMG_LoadTyped_RW(src, 0, (char*)"PNG");
}

SDL_Surface* IMG_Load_RW(SDL_RWops* src, int freesrc)
{
    return IMG_LoadTyped_RW(src, freesrc, NULL);
}

SDL_Surface* IMG_Load(const char* file)
{
    return IMG_LoadTyped_RW(SDL_RWFromFile(file, "rb"), 1, NULL);
}
