// The game object: reset, frame loading and animated drawing.
#include "engine/zve_object.h"

#include <cstdio>

#include "engine/picture.h"
#include "engine/zvengine.h"

SDL_Rect src;
SDL_Rect dest;

zve_Object::zve_Object()
    : airborne(false), frame(), moveSpeed(0), colorKey(0)
{
    exists = false;
    Reset();
}

void zve_Object::Reset()
{
    x = 0;
    y = 0;
    status = STATUS_SCENERY;
    animate = true;
    count = 0;
    visibility = 255;
    speed = 20;
    type = TYPE_NONE;
    movementType = MOVE_NONE;
    for (int set = 0; set < ZVE_SETS; set++) {
        currentFrame[set] = 0;
        lastFrame[set] = -1;
    }
}

void zve_Object::SetExists(bool value)
{
    exists = value;
    Reset();
}

bool zve_Object::GetExists() const
{
    return exists;
}

int zve_Object::LoadFrame(int set, const char* path)
{
    if (set < 0 || set >= ZVE_SETS)
        return 0;
    if (lastFrame[set] + 1 > ZVE_FRAMES_PER_SET - 1)
        return 0;
    // Counted before reading, so a picture that fails still takes its slot number.
    lastFrame[set]++;

    SDL_Surface*& slot = frame[set * ZVE_FRAMES_PER_SET + lastFrame[set]];
    // The slot's old picture goes whether or not the new one reads: a picture
    // from the entry's earlier use would otherwise be drawn, and measured in
    // every collision, in place of the one that failed.
    SDL_FreeSurface(slot);
    slot = NULL;

    SDL_Surface* read = zve_ReadPicture(path);
    if (read == NULL) {
        fprintf(stderr, ZVE_IMAGE_NOT_FOUND "%s)\n", path);
        return 0;
    }
    // Converted once here so that the blit of every frame needs no conversion.
    slot = SDL_DisplayFormat(read);
    SDL_FreeSurface(read);
    if (slot != NULL)
        SetUpOpaque(slot);
    return 1;
}

namespace {

// True when some pixel of the surface holds exactly this value. Run on every
// load (the title loads its picture every frame), so each pixel size has a
// loop of its own.
template <typename Pixel>
bool HasPixelOf(SDL_Surface* image, Pixel value)
{
    for (size_t y = 0; y < (size_t)image->h; y++) {
        const Pixel* row = (const Pixel*)((const Uint8*)image->pixels + y * image->pitch);
        for (int x = 0; x < image->w; x++)
            if (row[x] == value)
                return true;
    }
    return false;
}

bool HasPixel24(SDL_Surface* image, Uint32 value)
{
    Uint8 b0, b1, b2;  // the value's three bytes in memory order
    if (SDL_BYTEORDER == SDL_LIL_ENDIAN)
        b0 = value, b1 = value >> 8, b2 = value >> 16;
    else
        b0 = value >> 16, b1 = value >> 8, b2 = value;
    for (size_t y = 0; y < (size_t)image->h; y++) {
        const Uint8* p = (const Uint8*)image->pixels + y * image->pitch;
        const Uint8* end = p + 3 * (size_t)image->w;
        for (; p < end; p += 3)
            if (p[0] == b0 && p[1] == b1 && p[2] == b2)
                return true;
    }
    return false;
}

bool HasPixel(SDL_Surface* image, Uint32 value)
{
    if (SDL_MUSTLOCK(image))
        SDL_LockSurface(image);
    bool found;
    switch (image->format->BytesPerPixel) {
    case 1: found = HasPixelOf<Uint8>(image, value); break;
    case 2: found = HasPixelOf<Uint16>(image, value); break;
    case 3: found = HasPixel24(image, value); break;
    default: found = HasPixelOf<Uint32>(image, value); break;
    }
    if (SDL_MUSTLOCK(image))
        SDL_UnlockSurface(image);
    return found;
}

Uint32 KeyOf(SDL_Surface* image)
{
    return SDL_MapRGB(image->format, 255, 0, 128);
}

}  // namespace

// SDL 1.2 draws a picture without an alpha channel at a per-surface alpha of
// 255 as opaque: keyed, not blended. This sets a picture up for that once, so
// that Draw makes no SDL call but the blit. A picture without a key-coloured
// pixel needs no key; one with some has its key runs encoded (RLE) by SDL.
void zve_Object::SetUpOpaque(SDL_Surface* image)
{
    SDL_SetAlpha(image, 0, 255);
    Uint32 key = KeyOf(image);
    if (HasPixel(image, key))
        SDL_SetColorKey(image, SDL_SRCCOLORKEY | SDL_RLEACCEL, key);
    else
        SDL_SetColorKey(image, 0, 0);
}

// Below 255, or with an alpha channel, the picture blends with its key set,
// exactly as SDL's blitter does for such a surface.
void zve_Object::SetUpBlended(SDL_Surface* image, Uint8 alpha)
{
    SDL_SetAlpha(image, SDL_SRCALPHA, alpha);
    SDL_SetColorKey(image, SDL_SRCCOLORKEY, KeyOf(image));
}

SDL_Surface* zve_Object::CurrentImage() const
{
    if (type < 0 || type >= ZVE_SETS)
        return NULL;
    int slot = currentFrame[type];
    if (slot < 0 || slot >= ZVE_FRAMES_PER_SET)
        return NULL;
    return frame[type * ZVE_FRAMES_PER_SET + slot];
}

void zve_Object::Draw()
{
    if (type == TYPE_NONE || !exists)
        return;
    if (type < 0 || type >= ZVE_SETS)
        return;

    if (animate) {
        if (count < speed) {
            count++;
        } else {
            count = 0;
            currentFrame[type]++;
            if (currentFrame[type] > lastFrame[type])
                currentFrame[type] = 0;
        }
    }

    SDL_Surface* image = CurrentImage();
    if (image == NULL || zve_screen == NULL)
        return;
    // A picture wholly off the screen costs no SDL call. This also keeps far
    // positions out of SDL's 16-bit rectangles, where they would wrap round
    // onto the screen.
    if (x >= zve_screen->w || y >= zve_screen->h || x + image->w <= 0 || y + image->h <= 0)
        return;
    if (x < -32768 || y < -32768)
        return;

    // The picture is set up for opaque drawing when loaded; only a change of
    // visibility, or a picture with an alpha channel, sets it up again.
    Uint8 alpha = visibility & 0xFF;
    bool blend = alpha != 255 || image->format->Amask != 0;
    bool blending = (image->flags & SDL_SRCALPHA) != 0;
    if (blend && (!blending || image->format->alpha != alpha))
        SetUpBlended(image, alpha);
    else if (!blend && blending)
        SetUpOpaque(image);
    colorKey = KeyOf(image);

    src.x = 0;
    src.y = 0;
    src.w = image->w;
    src.h = image->h;
    dest.x = x;
    dest.y = y;
    dest.w = image->w;
    dest.h = image->h;
    SDL_UpperBlit(image, &src, zve_screen, &dest);
}

int zve_Object::GetWidth() const
{
    SDL_Surface* image = CurrentImage();
    return image ? image->w : 0;
}

int zve_Object::GetHeight() const
{
    SDL_Surface* image = CurrentImage();
    return image ? image->h : 0;
}

int zve_Object::GetCurrentFrame(int set) const
{
    return (set >= 0 && set < ZVE_SETS) ? currentFrame[set] : 0;
}

int zve_Object::GetLastFrame(int set) const
{
    return (set >= 0 && set < ZVE_SETS) ? lastFrame[set] : -1;
}

SDL_Surface* zve_Object::GetFrame(int set, int slot) const
{
    if (set < 0 || set >= ZVE_SETS || slot < 0 || slot >= ZVE_FRAMES_PER_SET)
        return NULL;
    return frame[set * ZVE_FRAMES_PER_SET + slot];
}
