// Reading a picture file: only a regular file, and only a picture of a size a screen could use.
#include "engine/picture.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

// Opens `path` for reading if it is a regular file. A FIFO would block the
// open or the first read for ever, a device may never end, and a directory is
// no picture. stat first, so that no device is opened at all; then the opened
// file is checked again, in case the name was swapped in between (O_NONBLOCK
// keeps even that open from waiting).
static FILE* OpenRegularFile(const char* path)
{
    struct stat status;
    if (stat(path, &status) != 0 || !S_ISREG(status.st_mode))
        return NULL;
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return NULL;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return NULL;
    }
    FILE* file = fdopen(fd, "rb");
    if (file == NULL)
        close(fd);
    return file;
}

// True when the file starts as a PNG whose header declares a size over the
// limits. A PNG says its size in its first chunk, IHDR: the width and height
// as big-endian 32-bit numbers at bytes 16 and 20. A small file can declare a
// huge picture (a 16000x16000 picture in one colour packs into some 50 KB)
// that decodes into gigabytes. Leaves the file at its start.
static bool DeclaresHugePng(FILE* file)
{
    static const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    unsigned char header[24];
    size_t got = fread(header, 1, sizeof header, file);
    rewind(file);
    if (got < sizeof header || memcmp(header, SIGNATURE, 8) != 0 || memcmp(header + 12, "IHDR", 4) != 0)
        return false;
    Uint32 width = (Uint32)header[16] << 24 | header[17] << 16 | header[18] << 8 | header[19];
    Uint32 height = (Uint32)header[20] << 24 | header[21] << 16 | header[22] << 8 | header[23];
    return width > ZVE_PICTURE_MAX_SIDE || height > ZVE_PICTURE_MAX_SIDE ||
           (Uint64)width * height > ZVE_PICTURE_MAX_PIXELS;
}

SDL_Surface* zve_ReadPicture(const char* path)
{
    FILE* file = OpenRegularFile(path);
    if (file == NULL)
        return NULL;
    if (DeclaresHugePng(file)) {
        fclose(file);
        return NULL;
    }
    SDL_RWops* source = SDL_RWFromFP(file, 1);
    if (source == NULL) {
        fclose(file);
        return NULL;
    }
    // As IMG_Load does: the content decides the format, and the name's
    // extension is the hint for a format without a signature.
    const char* extension = strrchr(path, '.');
    return IMG_LoadTyped_RW(source, 1, extension ? (char*)extension + 1 : NULL);
}
