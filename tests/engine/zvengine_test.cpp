// Engine start-up failures, the environment it asks for, and the keyboard poll.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/zvengine.h"
#include "globals.h"
#include "keys.h"

namespace {

TEST(StartUp, OpensTheDisplayAsAskedFor)
{
    ASSERT_NE(zve_screen, nullptr);
    EXPECT_EQ(zve_screen->w, 640);
    EXPECT_EQ(zve_screen->h, 480);
    EXPECT_EQ(zve_screen->format->BitsPerPixel, 24);
    char title[64] = "";
    char* caption = title;
    SDL_WM_GetCaption(&caption, NULL);
    EXPECT_STREQ(caption, "Zarvell 2");
}

TEST(StartUpDeathTest, SdlThatCannotStartEndsWithMessageOne)
{
    EXPECT_EXIT(
        {
            SDL_Quit();
            setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
            zve_Init(640, 480, 24, 0, "Zarvell 2");
        },
        // The message, then SDL's reason on a line of its own.
        ::testing::ExitedWithCode(1), ::testing::AllOf(::testing::HasSubstr(ZVE_INIT_FAILED "SDL says: "),
                                                       ::testing::Not(::testing::HasSubstr("SDL says: \n"))));
}

TEST(StartUpDeathTest, DisplayThatCannotBeMadeEndsWithMessageTwo)
{
    EXPECT_EXIT(
        {
            SDL_Quit();
            zve_Init(200000, 200000, 24, 1, "Zarvell 2");
        },
        ::testing::ExitedWithCode(1), ::testing::AllOf(::testing::HasSubstr(ZVE_VIDEO_FAILED "SDL says: "),
                                                       ::testing::Not(::testing::HasSubstr("SDL says: \n"))));
}

// With nothing that names a display, the game ends before SDL starts, with
// the reason alone; anything that names one, or a driver, lets it go on to
// SDL, which judges it. Each case runs in a child, its input and output on
// /dev/null (not a text console), stderr compared whole.
TEST(StartUpDeathTest, NoDisplayNamedEndsAtOnceWithTheReasonAlone)
{
    const struct
    {
        const char* display;   // DISPLAY, WAYLAND_DISPLAY, SDL_VIDEODRIVER; null: unset
        const char* wayland;
        const char* driver;
        bool refused;
    } cases[] = {
        {nullptr, nullptr, nullptr, true}, {"", "", "", true},       {nullptr, "", nullptr, true},
        {":99", nullptr, nullptr, false},  {nullptr, "wayland-0", nullptr, false},
        {"", nullptr, "dummy", false},     {nullptr, nullptr, "x11", false},
    };
    const int WENT_ON = 7;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("DISPLAY ") + (c.display ? c.display : "unset") + ", WAYLAND_DISPLAY " +
                     (c.wayland ? c.wayland : "unset") + ", SDL_VIDEODRIVER " + (c.driver ? c.driver : "unset"));
        auto child = [&] {
            int null = open("/dev/null", O_RDWR);
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            const char* const names[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
            const char* const values[] = {c.display, c.wayland, c.driver};
            for (int i = 0; i < 3; i++)
                values[i] != nullptr ? setenv(names[i], values[i], 1) : unsetenv(names[i]);
            zve_RefuseWithoutDisplay();
            exit(WENT_ON);
        };
        if (c.refused)
            EXPECT_EXIT(child(), ::testing::ExitedWithCode(1), ::testing::StrEq(ZVE_NO_DISPLAY));
        else
            EXPECT_EXIT(child(), ::testing::ExitedWithCode(WENT_ON), ::testing::StrEq(""));
    }
}

// Exit code of the child below: 0 when descriptors 0 to 2 are all open on /dev/null.
int StandardStreamsOnDevNull()
{
    struct stat null;
    if (stat("/dev/null", &null) != 0)
        return 2;
    for (int fd = 0; fd <= 2; fd++) {
        struct stat s;
        if (fstat(fd, &s) != 0 || s.st_rdev != null.st_rdev)
            return 10 + fd;
    }
    return 0;
}

TEST(StartUpDeathTest, ClosedStandardStreamsAreOpenedOnDevNull)
{
    const char* const ways[] = {"0", "1", "2", "12", "012"};
    for (const char* closed : ways) {
        EXPECT_EXIT(
            {
                for (const char* c = closed; *c != '\0'; c++)
                    close(*c - '0');
                // The ones left open are made /dev/null too, so that the check is the same.
                int null = open("/dev/null", O_RDWR);
                for (int fd = 0; fd <= 2; fd++)
                    if (strchr(closed, '0' + fd) == NULL)
                        dup2(null, fd);
                close(null);
                zve_PrepareEnvironment();
                _exit(StandardStreamsOnDevNull());
            },
            ::testing::ExitedWithCode(0), "")
            << "closed: " << closed;
    }
}

TEST(StartUp, EnvironmentAsksForCrispScalingAndPlainSignalsUnlessThePlayerChoseOtherwise)
{
    struct Case { const char* before; const char* after; } cases[] = {
        {nullptr, nullptr},    // unset: our defaults
        {"linear", "linear"},  // the player's choice stands
    };
    for (const Case& c : cases) {
        if (c.before) {
            setenv("SDL12COMPAT_SCALE_METHOD", c.before, 1);
            setenv("SDL_NO_SIGNAL_HANDLERS", c.before, 1);
        } else {
            unsetenv("SDL12COMPAT_SCALE_METHOD");
            unsetenv("SDL_NO_SIGNAL_HANDLERS");
        }
        zve_PrepareEnvironment();
        EXPECT_STREQ(getenv("SDL12COMPAT_SCALE_METHOD"), c.after ? c.after : "nearest");
        EXPECT_STREQ(getenv("SDL_NO_SIGNAL_HANDLERS"), c.after ? c.after : "1");
    }
}

// test.sh runs the suite once on each SDL 1.2 and names the one it meant; this
// makes sure the libraries loaded are that one, not the system's by mistake.
TEST(Runtime, IsTheSdlThisRunAskedFor)
{
    const char* asked = getenv("ZARVELL2_SDL_RUNTIME");
    if (asked == NULL)
        GTEST_SKIP() << "ZARVELL2_SDL_RUNTIME names no runtime (classic or sdl12-compat)";
    const SDL_version* linked = SDL_Linked_Version();
    const std::string version = std::to_string(linked->major) + "." + std::to_string(linked->minor) + "." +
                                std::to_string(linked->patch);
    // Classic SDL 1.2 ends at 1.2.15; sdl12-compat counts on from 1.2.50.
    if (std::string(asked) == "classic")
        EXPECT_EQ(version, "1.2.15");
    else if (std::string(asked) == "sdl12-compat")
        EXPECT_TRUE(linked->major == 1 && linked->minor == 2 && linked->patch >= 50) << version;
    else
        FAIL() << "unknown runtime " << asked;
}

TEST(Keyboard, HeldKeysReadTrueOnEveryPollAndReleasedOnesFalse)
{
    ReleaseAllKeys();
    for (int key : {SDLK_RETURN, SDLK_ESCAPE, SDLK_c, SDLK_m, SDLK_p, SDLK_UP, SDLK_DOWN, SDLK_RIGHT, SDLK_LEFT}) {
        EXPECT_FALSE(CheckKey(key)) << key;
        HoldKey(key);
        EXPECT_TRUE(CheckKey(key)) << key;
        EXPECT_TRUE(CheckKey(key)) << "still down on the next poll";
        ReleaseKey(key);
        EXPECT_FALSE(CheckKey(key)) << key;
    }
}

TEST(Keyboard, CodesOutsideTheKeyTableReadFalse)
{
    int count = 0;
    SDL_GetKeyState(&count);
    ASSERT_GE(count, (int)SDLK_LAST);
    HoldKey(SDLK_LAST - 1);
    EXPECT_TRUE(CheckKey(SDLK_LAST - 1));
    ReleaseKey(SDLK_LAST - 1);
    for (int key : {-1, -100000, (int)SDLK_LAST, 100000})
        EXPECT_FALSE(CheckKey(key)) << key;
}

// Alt+Enter switches between full screen and a window: Enter with Alt held is not Enter.
TEST(Keyboard, EnterWithAltHeldIsNotEnter)
{
    const struct { std::vector<int> held; bool enter; } cases[] = {
        {{SDLK_RETURN}, true},
        {{SDLK_RETURN, SDLK_LALT}, false},
        {{SDLK_RETURN, SDLK_RALT}, false},
        {{SDLK_RETURN, SDLK_LCTRL}, true},
        {{SDLK_LALT}, false},
    };
    for (const auto& c : cases) {
        ReleaseAllKeys();
        for (int key : c.held)
            HoldKey(key);
        EXPECT_EQ(CheckKey(SDLK_RETURN), c.enter) << c.held.size() << " keys, the second " << c.held.back();
    }
    ReleaseAllKeys();
}

struct WindowSizeCase
{
    const char* what;
    int roomW, roomH;  // the usable area less the window's frame
    int scale;         // asked for; 0 for the largest that fits
    bool fit;          // the scale is one kept from an earlier game: shrunk to the room when it does not fit
    int w, h;
};

TEST(Display, TheWindowIsTheLargestWholeMultipleThatFitsOrAsLargeAsAskedFor)
{
    const WindowSizeCase cases[] = {
        {"1920x1080 less openbox's frame", 1918, 1055, 0, false, 1280, 960},
        {"3840x2160 less a frame", 3838, 2135, 0, false, 2560, 1920},
        {"1280x1024 less a frame: twice is 2 pixels too wide", 1278, 999, 0, false, 640, 480},
        {"exactly 640x480 of room", 640, 480, 0, false, 640, 480},
        {"640x480 less a frame: scaled down, 4:3", 638, 455, 0, false, 606, 455},
        {"a tall narrow room", 500, 900, 0, false, 500, 375},
        {"too small for even the smallest window", 100, 100, 0, false, 320, 240},
        {"three times asked for", 1000, 700, 3, false, 1920, 1440},
        {"once asked for on a big screen", 3838, 2135, 1, false, 640, 480},
        // A scale kept from a larger screen opens at the largest that fits this one.
        {"twice kept, on a 1366x768 laptop less openbox's frame", 1364, 743, 2, true, 640, 480},
        {"four times kept, on 2560x1920 less a frame: three fit", 2558, 1895, 4, true, 1920, 1440},
        {"twice kept, room for exactly twice", 1280, 960, 2, true, 1280, 960},
        {"twice kept, one pixel short", 1280, 959, 2, true, 640, 480},
        {"twice kept, on a 640x480 screen less a frame: 4:3 that fits", 638, 455, 2, true, 606, 455},
        {"once kept, on a big screen: once", 3838, 2135, 1, true, 640, 480},
    };
    for (const WindowSizeCase& c : cases) {
        int w = 0, h = 0;
        zve_WindowSize(c.roomW, c.roomH, c.scale, c.fit, w, h);
        EXPECT_EQ(w, c.w) << c.what;
        EXPECT_EQ(h, c.h) << c.what;
    }
}

}  // namespace
