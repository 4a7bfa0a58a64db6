// Drawing gives the very pixels of the plain keyed, per-surface-alpha blit, for every picture of the game.
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/picture.h"
#include "engine/zve_object.h"
#include "fixtures.h"
#include "globals.h"

namespace {

std::vector<std::string> ArtFiles()
{
    std::vector<std::string> files;
    if (DIR* dir = opendir("data/art")) {
        while (dirent* e = readdir(dir)) {
            std::string name = e->d_name;
            if (name.size() > 4 && name.substr(name.size() - 4) == ".png")
                files.push_back("data/art/" + name);
        }
        closedir(dir);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A display-sized surface in the display's format, every byte different from
// its neighbours, so a pixel drawn, skipped or mixed wrongly shows.
SDL_Surface* NoisyBackground()
{
    SDL_Surface* plain = SDL_CreateRGBSurface(SDL_SWSURFACE, zve_screen->w, zve_screen->h, 24, 0xFF0000, 0x00FF00,
                                              0x0000FF, 0);
    SDL_Surface* s = SDL_DisplayFormat(plain);
    SDL_FreeSurface(plain);
    unsigned seed = 12345;
    for (int y = 0; y < s->h; y++) {
        Uint8* row = (Uint8*)s->pixels + y * s->pitch;
        for (int i = 0; i < s->w * s->format->BytesPerPixel; i++) {
            seed = seed * 1103515245 + 12345;
            row[i] = seed >> 16;
        }
    }
    return s;
}

SDL_Surface* CopyOf(SDL_Surface* s)
{
    SDL_Surface* copy = SDL_DisplayFormat(s);
    return copy;
}

// Index of the first byte at which the two surfaces' pixels differ, -1 if none.
long FirstDifference(SDL_Surface* a, SDL_Surface* b)
{
    const int rowBytes = a->w * a->format->BytesPerPixel;
    for (int y = 0; y < a->h; y++) {
        const Uint8* ra = (const Uint8*)a->pixels + y * a->pitch;
        const Uint8* rb = (const Uint8*)b->pixels + y * b->pitch;
        for (int i = 0; i < rowBytes; i++)
            if (ra[i] != rb[i])
                return (long)y * rowBytes + i;
    }
    return -1;
}

// The blit as the game first made it on every draw: the picture read and
// converted to the display format, the key (255, 0, 128) and a per-surface
// alpha of `alpha`, blended by SDL.
SDL_Surface* LiteralDraw(const std::string& file, int x, int y, Uint8 alpha, SDL_Surface* background)
{
    SDL_Surface* read = IMG_Load(file.c_str());
    SDL_Surface* picture = SDL_DisplayFormat(read);
    SDL_FreeSurface(read);
    SDL_SetAlpha(picture, SDL_SRCALPHA, alpha);
    SDL_SetColorKey(picture, SDL_SRCCOLORKEY, SDL_MapRGB(picture->format, 255, 0, 128));
    SDL_Surface* out = CopyOf(background);
    SDL_Rect at = {(Sint16)x, (Sint16)y, 0, 0};
    SDL_BlitSurface(picture, NULL, out, &at);
    SDL_FreeSurface(picture);
    return out;
}

// The object's Draw onto a copy of the background.
SDL_Surface* ObjectDraw(zve_Object& o, SDL_Surface* background)
{
    SDL_Surface* out = CopyOf(background);
    SDL_Surface* display = zve_screen;
    zve_screen = out;
    o.Draw();
    zve_screen = display;
    return out;
}

class Drawing : public ::testing::Test
{
protected:
    SDL_Surface* background = NULL;
    void SetUp() override { background = NoisyBackground(); }
    void TearDown() override { SDL_FreeSurface(background); }

    // Loads a white picture of w x h into the object, ready to draw.
    static void LoadWhite(TestObject& o, int w, int h)
    {
        WritePicture("white.png", w, h, 255, 255, 255);
        o.SetExists(true);
        ASSERT_EQ(o.LoadFrame(0, "white.png"), 1);
        o.SetType(TYPE_RIGHT);
    }
};

// Every picture of the game, opaque, at the top left, cut by the left and top
// edges and cut by the right and bottom edges; decoded afresh and from the
// kept copy; drawn once and again.
TEST_F(Drawing, EveryPictureAtFullVisibilityGivesTheBlendedBlitsPixels)
{
    std::vector<std::string> files = ArtFiles();
    ASSERT_GE(files.size(), 40u) << "run from the folder that holds data/";
    zve_ForgetPictures();
    for (const char* source : {"decoded", "kept"}) {
        for (const std::string& file : files) {
            TestObject o;
            o.SetExists(true);
            ASSERT_EQ(o.LoadFrame(0, file.c_str()), 1) << file;
            o.SetType(TYPE_RIGHT);
            const int w = o.GetWidth(), h = o.GetHeight();
            const int places[][2] = {{0, 0}, {-17, -9}, {zve_screen->w - w / 2, zve_screen->h - h / 2}};
            for (const auto& place : places) {
                SCOPED_TRACE(file + " " + source + " at " + std::to_string(place[0]) + "," + std::to_string(place[1]));
                o.SetPos(place[0], place[1]);
                SDL_Surface* want = LiteralDraw(file, place[0], place[1], 255, background);
                for (int pass = 0; pass < 2; pass++) {
                    SDL_Surface* got = ObjectDraw(o, background);
                    EXPECT_EQ(FirstDifference(want, got), -1) << "draw " << pass + 1;
                    SDL_FreeSurface(got);
                }
                SDL_FreeSurface(want);
            }
        }
    }
}

// Below 255 the picture blends: each visibility in turn on the same object,
// through opaque and back, matches the literal blended blit at that alpha.
TEST_F(Drawing, VisibilityBelowFullStillBlends)
{
    const char* const files[] = {"data/art/lvl1_g3.png", "data/art/zarvell-right_all-1.png",
                                 "data/art/sky-right_all-1.png", "data/art/kiwis1.png"};
    const int visibilities[] = {255, 128, 1, 255, 200, 0, 255};
    for (const char* file : files) {
        TestObject o;
        o.SetExists(true);
        ASSERT_EQ(o.LoadFrame(0, file), 1) << file;
        o.SetType(TYPE_RIGHT);
        o.SetPos(-5, 3);
        for (int v : visibilities) {
            SCOPED_TRACE(std::string(file) + " at visibility " + std::to_string(v));
            o.SetVisiblity(v);
            SDL_Surface* want = LiteralDraw(file, -5, 3, v, background);
            SDL_Surface* got = ObjectDraw(o, background);
            EXPECT_EQ(FirstDifference(want, got), -1);
            SDL_FreeSurface(want);
            SDL_FreeSurface(got);
        }
    }
}

// The mix itself, on plain colours: white at visibility 128 over black comes
// out half grey; back at 255 it is white again.
TEST_F(Drawing, HalfVisibleWhiteOverBlackIsHalfGrey)
{
    ScratchFolder folder;
    TestObject o;
    LoadWhite(o, 20, 20);
    o.SetPos(100, 100);
    o.SetVisiblity(128);
    ClearScreen();
    o.Draw();
    Uint8 r, g, b;
    ScreenPixel(105, 105, r, g, b);
    EXPECT_NEAR(r, 128, 1);
    EXPECT_NEAR(g, 128, 1);
    EXPECT_NEAR(b, 128, 1);
    o.SetVisiblity(255);
    o.Draw();
    ScreenPixel(105, 105, r, g, b);
    EXPECT_EQ(r, 255);
}

// Wholly off the screen by a pixel on any side: nothing is drawn and the
// blit rectangles keep the last blit's; one pixel on: that pixel is drawn.
TEST_F(Drawing, PicturesJustOffTheScreenAreSkippedAndJustOnAreDrawn)
{
    ScratchFolder folder;
    TestObject o;
    LoadWhite(o, 20, 10);
    struct Case
    {
        int x, y;
        bool drawn;
        int px, py;  // the pixel that shows it
    };
    const Case cases[] = {
        {-20, 100, false, 0, 100}, {-19, 100, true, 0, 100},   {640, 100, false, 639, 100},
        {639, 100, true, 639, 100}, {100, -10, false, 100, 0}, {100, -9, true, 100, 0},
        {100, 480, false, 100, 479}, {100, 479, true, 100, 479},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        ClearScreen();
        dest.x = 1234;
        o.SetPos(c.x, c.y);
        o.Draw();
        Uint8 r, g, b;
        ScreenPixel(c.px, c.py, r, g, b);
        EXPECT_EQ(r, c.drawn ? 255 : 0);
        EXPECT_EQ(dest.x != 1234, c.drawn);
    }
}

}  // namespace
