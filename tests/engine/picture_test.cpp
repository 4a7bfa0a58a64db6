// Reading pictures: a file is decoded once while it stays the same, and a change, a loss or a breakage shows at once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/picture.h"
#include "engine/zve_object.h"
#include "fixtures.h"
#include "globals.h"

namespace {

// The colour of the picture's top left pixel.
void Colour(zve_Object& o, Uint8& r, Uint8& g, Uint8& b)
{
    SDL_Surface* s = o.GetFrame(0, 0);
    ASSERT_NE(s, nullptr);
    Uint32 pixel = 0;
    memcpy(&pixel, s->pixels, s->format->BytesPerPixel);
    SDL_GetRGB(pixel, s->format, &r, &g, &b);
}

// Loads the file into slot 0 of the object afresh; true when it loaded.
bool Load(zve_Object& o, const char* file)
{
    o.SetExists(true);
    bool loaded = o.LoadFrame(0, file) == 1;
    o.SetType(TYPE_RIGHT);
    return loaded;
}

// Waits until the file has settled and a load of it no longer decodes it.
bool WaitUntilKept(zve_Object& o, const char* file)
{
    for (int tries = 0; tries < 3000; tries++) {
        Load(o, file);
        unsigned before = zve_PicturesDecoded();
        Load(o, file);
        if (zve_PicturesDecoded() == before)
            return true;
        SDL_Delay(10);
    }
    return false;
}

// One picture file through its life: kept while unchanged, rewritten with
// the same size and its modification time put back, broken, removed and
// written again. Every load shows the file as it is, and every failure gives
// the game's message, on every load.
TEST(Pictures, EveryLoadShowsTheFileAsItIsNow)
{
    ScratchFolder folder;
    WritePicture("p.png", 8, 6, 200, 10, 10);
    TestObject o;
    ASSERT_TRUE(WaitUntilKept(o, "p.png"));
    Uint8 r, g, b;
    Colour(o, r, g, b);
    EXPECT_EQ(r, 200);
    unsigned decoded = zve_PicturesDecoded();
    for (int i = 0; i < 3; i++)
        ASSERT_TRUE(Load(o, "p.png"));
    EXPECT_EQ(zve_PicturesDecoded(), decoded) << "an unchanged file was decoded again";

    // Same size, same modification time: only the change time tells.
    struct stat old;
    ASSERT_EQ(stat("p.png", &old), 0);
    WritePicture("p.png", 8, 6, 10, 10, 200);
    const struct timespec times[2] = {old.st_atim, old.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, "p.png", times, 0), 0);
    ASSERT_TRUE(Load(o, "p.png"));
    Colour(o, r, g, b);
    EXPECT_EQ(b, 200) << "the rewritten file did not show at once";

    const std::string message = "Image not found, it's going to crash! ( fix p.png)\n";
    struct Step
    {
        const char* what;
        void (*change)();
    };
    const Step steps[] = {
        {"broken", [] { WriteText("p.png", std::string(1000, 'x')); }},
        {"missing", [] { remove("p.png"); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        for (int i = 0; i < 2; i++) {
            ::testing::internal::CaptureStderr();
            EXPECT_FALSE(Load(o, "p.png"));
            EXPECT_EQ(::testing::internal::GetCapturedStderr(), message);
        }
    }

    WritePicture("p.png", 8, 6, 10, 200, 10);
    ASSERT_TRUE(Load(o, "p.png"));
    Colour(o, r, g, b);
    EXPECT_EQ(g, 200);
}

// Two objects loading one kept picture each get a converted copy of their
// own: one object's picture freed or drawn on leaves the other's as it was.
TEST(Pictures, EveryObjectOwnsItsOwnCopy)
{
    const char* file = "data/art/sign.png";
    TestObject first, second;
    ASSERT_TRUE(WaitUntilKept(first, file)) << "run from the folder that holds data/";
    ASSERT_TRUE(Load(second, file));
    SDL_Surface* a = first.GetFrame(0, 0);
    SDL_Surface* b = second.GetFrame(0, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_NE(a->pixels, b->pixels);
    SDL_FillRect(a, NULL, 0);
    Uint8 r, g, bl;
    Colour(second, r, g, bl);
    EXPECT_FALSE(r == 0 && g == 0 && bl == 0) << "filling one object's picture reached the other's";
    TestObject third;
    ASSERT_TRUE(Load(third, file));
    Colour(third, r, g, bl);
    EXPECT_FALSE(r == 0 && g == 0 && bl == 0) << "an object's change reached the kept picture";
}

}  // namespace
