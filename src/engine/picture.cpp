// Picture files: PNG only, decoded once with SDL_image and kept, checked against the file on every read.
#include "engine/picture.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "files/readfile.h"

namespace {

// What tells one state of a file from another without reading it.
struct FileIdentity
{
    dev_t device;
    ino_t inode;
    off_t size;
    struct timespec modified;
    struct timespec changed;
};

// The game reads some fifty picture files; room for more, so none is pushed out.
const int CACHED_PICTURES = 96;
const size_t PATH_ROOM = 256;

struct CachedPicture
{
    char path[PATH_ROOM];      // as the caller gave it; empty when the entry is free
    FileIdentity identity;     // the file as it was when decoded
    SDL_Surface* picture;      // as decoded, converted to the display's format if one was open; owned here
    unsigned lastUse;          // for choosing an entry to reuse when all are taken
};

CachedPicture cache[CACHED_PICTURES];
unsigned uses = 0;
unsigned decoded = 0;

// A file whose times lie closer to now than this may still change unseen.
const time_t SETTLED_SECONDS = 1;

bool Identify(const char* path, FileIdentity& id)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return false;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.modified = st.st_mtim;
    id.changed = st.st_ctim;
    return true;
}

bool SameTime(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool Settled(const FileIdentity& id)
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - id.modified.tv_sec > SETTLED_SECONDS && now.tv_sec - id.changed.tv_sec > SETTLED_SECONDS;
}

bool Same(const FileIdentity& a, const FileIdentity& b)
{
    return a.device == b.device && a.inode == b.inode && a.size == b.size && SameTime(a.modified, b.modified)
        && SameTime(a.changed, b.changed);
}

// A surface like `from` in every way a conversion reads: size, pixel format
// with its palette, pixels, colour key and per-surface alpha.
SDL_Surface* Copy(SDL_Surface* from)
{
    SDL_PixelFormat* f = from->format;
    SDL_Surface* copy = SDL_CreateRGBSurface(SDL_SWSURFACE, from->w, from->h, f->BitsPerPixel, f->Rmask,
                                             f->Gmask, f->Bmask, f->Amask);
    if (copy == NULL)
        return NULL;
    if (f->palette != NULL && copy->format->palette != NULL)
        SDL_SetColors(copy, f->palette->colors, 0, f->palette->ncolors);
    if (SDL_MUSTLOCK(from))
        SDL_LockSurface(from);
    const size_t rowBytes = (size_t)from->w * f->BytesPerPixel;
    for (size_t y = 0; y < (size_t)from->h; y++)
        memcpy((Uint8*)copy->pixels + y * copy->pitch, (const Uint8*)from->pixels + y * from->pitch, rowBytes);
    if (SDL_MUSTLOCK(from))
        SDL_UnlockSurface(from);
    SDL_SetColorKey(copy, from->flags & SDL_SRCCOLORKEY, f->colorkey);
    SDL_SetAlpha(copy, from->flags & SDL_SRCALPHA, f->alpha);
    return copy;
}

// The picture in the display's format, as SDL_DisplayFormat makes it, so that
// a caller's own conversion of a copy is a plain copy of the pixels. Without a
// display, or if the conversion fails, the picture as decoded.
SDL_Surface* Keepable(SDL_Surface* read)
{
    SDL_Surface* kept = SDL_GetVideoSurface() != NULL ? SDL_DisplayFormat(read) : NULL;
    return kept != NULL ? kept : Copy(read);
}

// True when the kept picture no longer is in the format of the display open now.
bool FormatChanged(SDL_Surface* kept)
{
    SDL_Surface* display = SDL_GetVideoSurface();
    if (display == NULL)
        return false;
    const SDL_PixelFormat* a = kept->format;
    const SDL_PixelFormat* b = display->format;
    return a->BitsPerPixel != b->BitsPerPixel || a->Rmask != b->Rmask || a->Gmask != b->Gmask
        || a->Bmask != b->Bmask || a->Amask != b->Amask;
}

CachedPicture* Find(const char* path)
{
    for (CachedPicture& entry : cache)
        if (entry.path[0] != '\0' && strcmp(entry.path, path) == 0)
            return &entry;
    return NULL;
}

void Forget(CachedPicture& entry)
{
    SDL_FreeSurface(entry.picture);
    entry.picture = NULL;
    entry.path[0] = '\0';
}

// A free entry, or else the one used least recently, emptied.
CachedPicture& Room()
{
    CachedPicture* oldest = &cache[0];
    for (CachedPicture& entry : cache) {
        if (entry.path[0] == '\0')
            return entry;
        if (entry.lastUse < oldest->lastUse)
            oldest = &entry;
    }
    Forget(*oldest);
    return *oldest;
}

// Opens `path` for reading if it is a regular file: a FIFO would block the
// open or the first read for ever, a device may never end, and a directory is
// no picture (OpenBounded looks before it opens, and again after). NULL with
// `why` set otherwise.
FILE* OpenRegularFile(const char* path, char* why, size_t room)
{
    int fd;
    long size;
    if (OpenBounded(path, -1, "a picture", fd, size, why, room) != FILE_OPENED)
        return NULL;
    FILE* file = fdopen(fd, "rb");
    if (file == NULL) {
        snprintf(why, room, "it cannot be opened (%s)", strerror(errno));
        close(fd);
    }
    return file;
}

const unsigned char PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// True when the file is a PNG whose header declares a size within the
// limits. A PNG says its size in its first chunk, IHDR: the width and height
// as big-endian 32-bit numbers at bytes 16 and 20. A small file can declare a
// huge picture (a 16000x16000 picture in one colour packs into some 50 KB)
// that decodes into gigabytes. Anything that is not a PNG is refused too: the
// game's pictures are all PNG, and every other format SDL_image knows (BMP,
// GIF, PNM, TGA, ...) would be decoded at whatever size it declares, past
// this check. Leaves the file at its start.
enum PngCheck { PNG_ALLOWED, PNG_NOT, PNG_TOO_LARGE };

PngCheck CheckPng(FILE* file, Uint32& width, Uint32& height)
{
    unsigned char header[24];
    size_t got = fread(header, 1, sizeof header, file);
    rewind(file);
    if (got < sizeof header || memcmp(header, PNG_SIGNATURE, 8) != 0 || memcmp(header + 12, "IHDR", 4) != 0)
        return PNG_NOT;
    width = (Uint32)header[16] << 24 | header[17] << 16 | header[18] << 8 | header[19];
    height = (Uint32)header[20] << 24 | header[21] << 16 | header[22] << 8 | header[23];
    bool allowed = width <= ZVE_PICTURE_MAX_SIDE && height <= ZVE_PICTURE_MAX_SIDE &&
                   (Uint64)width * height <= ZVE_PICTURE_MAX_PIXELS;
    return allowed ? PNG_ALLOWED : PNG_TOO_LARGE;
}

bool IsPngOfAllowedSize(FILE* file)
{
    Uint32 width, height;
    return CheckPng(file, width, height) == PNG_ALLOWED;
}

// Decodes the PNG file at `path` if it is a regular file holding a PNG of a
// size a picture may have; NULL otherwise.
SDL_Surface* Decode(const char* path)
{
    char why[200];
    FILE* file = OpenRegularFile(path, why, sizeof why);
    if (file == NULL)
        return NULL;
    if (!IsPngOfAllowedSize(file)) {
        fclose(file);
        return NULL;
    }
    SDL_RWops* source = SDL_RWFromFP(file, 1);
    if (source == NULL) {
        fclose(file);
        return NULL;
    }
    // The PNG decoder alone, whatever the file is named: the content was
    // checked to be PNG just above.
    SDL_Surface* read = IMG_LoadPNG_RW(source);
    SDL_RWclose(source);
    return read;
}

}  // namespace

SDL_Surface* zve_ReadPicture(const char* path)
{
    FileIdentity before;
    bool known = Identify(path, before);
    CachedPicture* entry = Find(path);
    if (entry != NULL) {
        if (known && Same(entry->identity, before) && !FormatChanged(entry->picture)) {
            entry->lastUse = ++uses;
            return Copy(entry->picture);
        }
        Forget(*entry);
    }

    SDL_Surface* read = Decode(path);
    decoded++;
    if (read == NULL || !known || !Settled(before) || strlen(path) >= PATH_ROOM)
        return read;
    // Kept only if the file did not change while it was read.
    FileIdentity after;
    if (!Identify(path, after) || !Same(before, after))
        return read;
    SDL_Surface* kept = Keepable(read);
    if (kept == NULL)
        return read;
    CachedPicture& room = Room();
    strcpy(room.path, path);
    room.identity = before;
    room.picture = kept;
    room.lastUse = ++uses;
    return read;
}

SDL_Surface* zve_ReadPictureOnce(const char* path)
{
    decoded++;
    return Decode(path);
}

const char* zve_CheckPicture(const char* path, Uint32& width, Uint32& height)
{
    static char why[160];
    FILE* file = OpenRegularFile(path, why, sizeof why);
    if (file == NULL)
        return why;
    width = height = 0;
    PngCheck check = CheckPng(file, width, height);
    fclose(file);
    if (check == PNG_NOT)
        return "it is not a PNG picture";
    if (check == PNG_TOO_LARGE) {
        snprintf(why, sizeof why, "it is %lu x %lu pixels, larger than the game reads (%lu a side, %lu pixels in all)",
                 (unsigned long)width, (unsigned long)height, (unsigned long)ZVE_PICTURE_MAX_SIDE,
                 (unsigned long)ZVE_PICTURE_MAX_PIXELS);
        return why;
    }
    return NULL;
}

unsigned zve_PicturesDecoded()
{
    return decoded;
}

void zve_ForgetPictures()
{
    for (CachedPicture& entry : cache)
        if (entry.path[0] != '\0')
            Forget(entry);
}
