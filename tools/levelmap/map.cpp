// Level maps: a level built headless and drawn whole, as it starts, onto one wide PNG, with its take-off windows marked.
#include "map.h"

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/zvengine.h"
#include "fake_clock.h"
#include "globals.h"
#include "headless.h"
#include "levels/levels.h"
#include "play.h"
#include "windows.h"

namespace {

// The box of everything to draw, in world coordinates at scroll distance 0.
struct Extent
{
    int left = 0, top = 0, right = 640, bottom = 480;
    void Include(const zve_Object& o)
    {
        left = std::min(left, o.GetX());
        top = std::min(top, o.GetY());
        right = std::max(right, o.GetX() + o.GetWidth());
        bottom = std::max(bottom, o.GetY() + o.GetHeight());
    }
};

// A map larger than this (some 240 MB of pixels) is not drawn: a level of a
// pack may stretch over 200000 pixels and 4000 high. The game's longest is 20
// million pixels.
const long long MAX_MAP_PIXELS = 80LL << 20;

// The map is drawn in slices no wider than SDL's surfaces allow, then joined.
const int SLICE = 4096;

// Blits the frame an object shows now, with the key colour, relative to `left`, `top`.
void DrawObject(const zve_Object& o, SDL_Surface* slice, int left, int top)
{
    int type = o.GetType();
    SDL_Surface* image = o.GetFrame(type, o.GetCurrentFrame(type));
    int x = o.GetX() - left;
    if (!o.GetExists() || image == NULL || x >= slice->w || x + image->w <= 0)
        return;
    SDL_SetColorKey(image, SDL_SRCCOLORKEY, SDL_MapRGB(image->format, 255, 0, 128));
    SDL_Rect at = {(Sint16)x, (Sint16)(o.GetY() - top), 0, 0};
    SDL_BlitSurface(image, NULL, slice, &at);
}

// A filled rectangle in world coordinates, clipped to the slice.
void Mark(SDL_Surface* slice, int left, int top, int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b)
{
    x -= left;
    y -= top;
    if (x >= slice->w || x + w <= 0)
        return;
    int x0 = std::max(x, 0), x1 = std::min(x + w, slice->w);
    SDL_Rect box = {(Sint16)x0, (Sint16)y, (Uint16)(x1 - x0), (Uint16)h};
    SDL_FillRect(slice, &box, SDL_MapRGB(slice->format, r, g, b));
}

// Digits 0-9 in a 3 x 5 grid, one row of three bits a line, top first.
const unsigned char DIGITS[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};
const int DIGIT_SCALE = 3;

// Writes a number in world coordinates (its top-left corner), `scale` pixels a dot.
void Number(SDL_Surface* slice, int left, int top, int x, int y, int value, Uint8 r, Uint8 g, Uint8 b)
{
    std::string text = std::to_string(value);
    for (char c : text) {
        const unsigned char* rows = DIGITS[c - '0'];
        for (int row = 0; row < 5; row++)
            for (int col = 0; col < 3; col++)
                if (rows[row] & (4 >> col))
                    Mark(slice, left, top, x + col * DIGIT_SCALE, y + row * DIGIT_SCALE, DIGIT_SCALE, DIGIT_SCALE, r, g, b);
        x += 4 * DIGIT_SCALE;
    }
}

// Each jump's take-off stretch: a bar just above the platform, from the first
// to the last frame's place of the player, and the frames over it. Red: fewer
// than the fair window; orange: fewer than twice it; green: more; blue: a jump
// from a wall, which any frame of waiting there starts.
void MarkWindows(SDL_Surface* slice, int left, int top, const LevelWindows& windows, const std::vector<int>& platformY)
{
    for (size_t k = 0; k < windows.jumps.size(); k++) {
        const TakeOff& j = windows.jumps[k];
        Uint8 r = 40, g = 200, b = 60;
        if (j.wall)
            r = 60, g = 120, b = 255;
        else if (j.frames < FAIR_WINDOW)
            r = 230, g = 30, b = 30;
        else if (j.frames < 2 * FAIR_WINDOW)
            r = 255, g = 150, b = 0;
        int y = platformY[k];
        int x0 = j.firstX, x1 = j.lastX + player.GetWidth();
        Mark(slice, left, top, x0, y - 8, x1 - x0, 5, r, g, b);
        Mark(slice, left, top, x0, y - 14, 2, 14, r, g, b);
        Mark(slice, left, top, x1 - 2, y - 14, 2, 14, r, g, b);
        Number(slice, left, top, x0 + 4, y - 14 - 6 * DIGIT_SCALE, j.frames, r, g, b);
    }
}

// Draws the part of the level from world x `left` on, `width` wide, into rgb rows of the map.
void DrawSlice(const Extent& e, int left, int width, std::vector<png_byte>& rgb, int mapWidth,
               const LevelWindows& windows, const std::vector<int>& platformY)
{
    int height = e.bottom - e.top;
    SDL_Surface* slice = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    if (slice == NULL) {
        fprintf(stderr, "cannot make a %d x %d slice: %s\n", width, height, SDL_GetError());
        exit(1);
    }
    // The sky repeats along the level, as the screen would show it, from the screen's top.
    SDL_Surface* sky = background.GetFrame(0, 0);
    for (int x = (left - e.left) / 640 * 640 + e.left; sky && x < left + width; x += 640) {
        SDL_Rect at = {(Sint16)(x - left), (Sint16)(0 - e.top), 0, 0};
        SDL_BlitSurface(sky, NULL, slice, &at);
    }
    if (LevelHasKiwis())
        DrawObject(kiwis, slice, left, e.top);
    DrawObject(player, slice, left, e.top);
    for (int i = 0; i < numObjects; i++)
        DrawObject(object[i], slice, left, e.top);

    // White: the screen at the start. Yellow: where the player's left edge
    // stands when the level is complete.
    Mark(slice, left, e.top, 0, 0, 640, 2, 255, 255, 255);
    Mark(slice, left, e.top, 0, 478, 640, 2, 255, 255, 255);
    Mark(slice, left, e.top, 638, 0, 2, 480, 255, 255, 255);
    Mark(slice, left, e.top, player.GetX() + levelEnd, e.top, 2, height, 255, 220, 0);
    MarkWindows(slice, left, e.top, windows, platformY);

    SDL_LockSurface(slice);
    for (int y = 0; y < height; y++) {
        const Uint8* row = (const Uint8*)slice->pixels + y * slice->pitch;
        for (int x = 0; x < width; x++) {
            Uint32 pixel = 0;
            memcpy(&pixel, row + x * 3, 3);
            png_byte* out = &rgb[((size_t)y * mapWidth + (left - e.left) + x) * 3];
            SDL_GetRGB(pixel, slice->format, &out[0], &out[1], &out[2]);
        }
    }
    SDL_UnlockSurface(slice);
    SDL_FreeSurface(slice);
}

bool WritePng(const std::vector<png_byte>& rgb, int width, int height, const char* path)
{
    FILE* file = fopen(path, "wb");
    if (file == NULL)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; y++)
        png_write_row(png, &rgb[(size_t)y * width * 3]);
    png_write_end(png, NULL);
    png_destroy_write_struct(&png, &info);
    return fclose(file) == 0;
}

}  // namespace

bool DrawLevelMap(int number, const char* path, std::string& summary, long long budget)
{
    // The windows are found on the level as built with seed 1, and that
    // build, with its shellers, is the one drawn.
    LevelWindows windows = FindWindows(number, budget);
    std::vector<int> platformY;
    for (const TakeOff& j : windows.jumps)
        platformY.push_back(object[j.fromEntry].GetY());
    BuildLevel(number, 1);

    Extent e;
    for (int i = 0; i < numObjects; i++)
        e.Include(object[i]);
    e.Include(player);
    if (LevelHasKiwis())
        e.Include(kiwis);

    int width = e.right - e.left, height = e.bottom - e.top;
    if ((long long)width * height > MAX_MAP_PIXELS) {
        summary = "the level is " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels, too large to draw";
        return false;
    }
    std::vector<png_byte> rgb((size_t)width * height * 3);
    for (int left = e.left; left < e.right; left += SLICE)
        DrawSlice(e, left, std::min(SLICE, e.right - left), rgb, width, windows, platformY);

    if (!WritePng(rgb, width, height, path)) {
        summary = std::string("cannot write ") + path;
        return false;
    }
    char line[400];
    snprintf(line, sizeof line,
             "%s: level %d, %d objects, %d x %d px, complete at x %d, %zu jumps, smallest take-off window %d frames",
             path, level, numObjects, width, height, player.GetX() + levelEnd, windows.jumps.size(),
             SmallestWindow(windows));
    summary = line;
    return true;
}
