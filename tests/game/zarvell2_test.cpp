// The frame loop: pacing, Escape, the music's start and restart, and the title, intro and pause handlers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fake_clock.h"
#include "fixtures.h"
#include "game/zarvell2.h"
#include "globals.h"
#include "game/rules.h"
#include "keys.h"
#include "engine/keys.h"
#include "levels/levels.h"
#include "levelstart.h"

namespace {

const int MODE_NOTHING = 99;  // a mode whose frame calls no handler

class FrameLoop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGame();
        ReleaseAllKeys();
    }
    void TearDown() override { ReleaseAllKeys(); }
};

struct Pacing
{
    Uint32 start;      // tick count when the frame begins
    Uint32 work;       // ms the frame's work takes
    size_t delays;     // 1 ms delays the frame then makes
    Uint32 length;     // ms from the start to the end of the frame
};

TEST_F(FrameLoop, WaitsUntilTwentyMillisecondsThenOneMore)
{
    const Pacing cases[] = {
        {1000, 0, 21, 21},
        {1000, 5, 16, 21},
        {1000, 19, 2, 21},
        {1000, 20, 1, 21},
        {1000, 25, 1, 26},
        {0xFFFFFFF0u, 5, 16, 21},  // the tick counter wraps during the frame
    };
    mode = MODE_NOTHING;
    for (const Pacing& c : cases) {
        FakeClock clock(c.start);
        clock.JumpAfterReading(1, c.work);
        MainLoop();
        EXPECT_EQ(startTime, c.start);
        EXPECT_EQ(clock.Delays().size(), c.delays) << "work " << c.work << " from " << c.start;
        for (Uint32 d : clock.Delays())
            EXPECT_EQ(d, 1u);
        EXPECT_EQ(clock.Now() - c.start, c.length) << "work " << c.work << " from " << c.start;
    }
}

TEST_F(FrameLoop, EscapeEndsTheProgramWithStatusOne)
{
    EXPECT_EXIT(
        {
            mode = MODE_NOTHING;
            HoldKey(SDLK_ESCAPE);
            MainLoop();
        },
        ::testing::ExitedWithCode(1), "");
}

struct MusicCase
{
    Uint32 lastStart, now;
    bool due;
};

TEST_F(FrameLoop, MusicIsDueWhenNeverStartedOrMoreThan36SecondsAgo)
{
    const MusicCase cases[] = {
        {0, 5, true},                            // never started
        {1000, 1000, false},
        {1000, 37000, false},                    // exactly 36000 ms: not yet
        {1000, 37001, true},
        {0xFFFFF000u, 0xFFFFF000u + 36000u, false},  // across the wrap of the counter
        {0xFFFFF000u, 0xFFFFF000u + 36001u, true},
        {0xFFFFFFFFu, 35999u, false},
        {0xFFFFFFFFu, 36000u, true},
    };
    for (const MusicCase& c : cases)
        EXPECT_EQ(MusicDue(c.lastStart, c.now), c.due) << c.lastStart << " -> " << c.now;
}

TEST_F(FrameLoop, MusicStartsWhenDueAndIsRetriedOnlyAfter36Seconds)
{
    ScratchFolder folder;  // no music file here: every try reports itself
    const std::string message = "Couldn't load data/snd/addiction.wav: ";
    mode = MODE_NOTHING;
    FakeClock clock(5000);

    struct Step { Uint32 at; bool musicOn; bool tried; Uint32 ticksAfter; } steps[] = {
        {5000, false, false, 0},      // music off: nothing
        {6000, true, true, 6000},     // first start, ticks recorded though it failed
        {6100, true, false, 6000},
        {42000, true, false, 6000},   // 36000 ms after the start: not yet
        {42001, true, true, 42001},
        {90000, false, false, 42001}, // switched off: no more tries
    };
    for (const Step& s : steps) {
        clock.Set(s.at);
        playMusic = s.musicOn;
        ::testing::internal::CaptureStderr();
        MainLoop();
        std::string err = ::testing::internal::GetCapturedStderr();
        if (s.tried) {
            EXPECT_EQ(err.rfind(message, 0), 0u) << "at " << s.at << ": " << err;
            EXPECT_EQ(err.find(message, 1), std::string::npos) << "one message per try";
        } else {
            EXPECT_EQ(err, "") << "at " << s.at;
        }
        EXPECT_EQ(musicTicks, s.ticksAfter) << "at " << s.at;
    }
}

struct TitleCase
{
    int levelBefore;
    bool enter;
    int modeAfter;
    int levelAfter;
    bool musicAfter;
};

TEST_F(FrameLoop, TitleShowsItsPictureAndEnterStartsTheGame)
{
    ScratchFolder folder;
    WritePicture("data/art/title.png", 640, 480, 200, 100, 50);
    const TitleCase cases[] = {
        {1, false, MODE_TITLE, 1, false},
        {1, true, MODE_INTRO, 1, true},
        {0, true, MODE_INTRO, 1, true},   // back from the end screen: level one again
        {0, false, MODE_TITLE, 0, false},
    };
    for (const TitleCase& c : cases) {
        ResetGame();
        level = c.levelBefore;
        ReleaseAllKeys();
        if (c.enter)
            HoldKey(SDLK_RETURN);
        ClearScreen();
        Title();
        EXPECT_EQ(mode, c.modeAfter);
        EXPECT_EQ(level, c.levelAfter);
        EXPECT_EQ(playMusic, c.musicAfter);
        Uint8 r, g, b;
        ScreenPixel(320, 240, r, g, b);
        EXPECT_EQ((int)r, 200);
        EXPECT_EQ((int)g, 100);
        EXPECT_EQ((int)b, 50);
    }
}

// On a touch screen (the page says so) the title is the picture that names
// the page's buttons, and no list of keys is drawn over it, changed or not;
// otherwise the keyboard's picture, with the keys in effect once changed.
TEST_F(FrameLoop, TitleOnATouchScreenShowsThePictureOfTheButtons)
{
    ScratchFolder folder;
    WritePicture("data/art/title.png", 640, 480, 200, 100, 50);
    WritePicture("data/art/title-touch.png", 640, 480, 30, 160, 90);
    const struct
    {
        int touch;
        bool keysChanged;
        Uint8 r, g, b;  // under the title's panel of keys (320, 240)
    } cases[] = {
        {0, false, 200, 100, 50},
        {1, false, 30, 160, 90},
        {0, true, 0x2e, 0x3a, 0x70},   // the panel of the keys in effect
        {1, true, 30, 160, 90},
    };
    for (const auto& c : cases) {
        ResetGame();
        zve_DefaultKeys();
        if (c.keysChanged)
            zve_inputKeys[zve_InputOf(SDLK_RIGHT)][0] = SDLK_d;
        touchScreen = c.touch;
        ReleaseAllKeys();
        ClearScreen();
        Title();
        Uint8 r, g, b;
        ScreenPixel(320, 240, r, g, b);
        EXPECT_EQ((int)r, c.r) << "touch " << c.touch << ", keys changed " << c.keysChanged;
        EXPECT_EQ((int)g, c.g) << "touch " << c.touch << ", keys changed " << c.keysChanged;
        EXPECT_EQ((int)b, c.b) << "touch " << c.touch << ", keys changed " << c.keysChanged;
        EXPECT_EQ(mode, MODE_TITLE);
    }
    touchScreen = 0;
    zve_DefaultKeys();
}

TEST_F(FrameLoop, TitleReloadsItsPictureEveryFrameIntoTheSameSlot)
{
    ScratchFolder folder;
    // The file changes between frames, in size and colour: each frame must
    // show the picture the file holds then, from slot 0 of the background.
    struct Frame { int h; Uint8 r, g, b; } frames[] = {{480, 200, 40, 40}, {479, 40, 200, 40}, {478, 40, 40, 200}};
    for (const Frame& f : frames) {
        WritePicture("data/art/title.png", 640, f.h, f.r, f.g, f.b);
        ClearScreen();
        Title();
        EXPECT_EQ(background.GetLastFrame(0), 0) << "one picture, slot 0, every frame";
        EXPECT_EQ(background.GetHeight(), f.h) << "the picture read this frame";
        EXPECT_EQ(background.GetStatus(), STATUS_SCENERY);
        EXPECT_EQ(background.GetType(), TYPE_RIGHT);
        Uint8 r, g, b;
        ScreenPixel(320, 200, r, g, b);
        EXPECT_EQ(r, f.r);
        EXPECT_EQ(g, f.g);
        EXPECT_EQ(b, f.b);
    }
}

// An empty level the player can fall through for a while without dying.
void FallingLevel()
{
    level = 1;
    levelEnd = 1000000;
    player.SetExists(true);
    player.SetPos(150, 0);
    mode = MODE_LEVEL;
}

// p held for 1 to 10 frames, twice, with a frame up between: the first press
// pauses and the second resumes, whatever the length of the hold; the mode
// after every frame of each.
TEST_F(FrameLoop, APressOfPPausesOrResumesOnceHoweverLongItIsHeld)
{
    for (int hold = 1; hold <= 10; hold++) {
        ResetGame();
        FallingLevel();
        FakeClock clock;
        const struct { bool down; int frames; int mode; } steps[] = {
            {true, hold, MODE_PAUSE}, {false, 2, MODE_PAUSE}, {true, hold, MODE_LEVEL}, {false, 2, MODE_LEVEL},
        };
        int frame = 0;
        for (const auto& step : steps) {
            if (step.down)
                HoldKey(SDLK_p);
            else
                ReleaseKey(SDLK_p);
            for (int f = 0; f < step.frames; f++) {
                MainLoop();
                frame++;
                EXPECT_EQ(mode, step.mode) << "p held " << hold << " frames, frame " << frame;
            }
        }
    }
}

// A press of p held from the title into play is not a press in play; one
// that began and ended within a single late frame (a key-down event, the
// key up again) still counts.
TEST_F(FrameLoop, APressBeforePlayDoesNotPauseAndAPressBetweenFramesDoes)
{
    FakeClock clock;
    HoldOnly({SDLK_p});
    MainLoop();  // on the title
    FallingLevel();
    MainLoop();
    EXPECT_EQ(mode, MODE_LEVEL) << "p held since the title";
    ReleaseAllKeys();
    MainLoop();

    SDL_Event press = {};
    press.type = SDL_KEYDOWN;
    press.key.state = SDL_PRESSED;
    press.key.keysym.sym = SDLK_p;
    ASSERT_EQ(SDL_PushEvent(&press), 0);
    MainLoop();
    EXPECT_EQ(mode, MODE_PAUSE) << "a press seen only as an event";
    ASSERT_EQ(SDL_PushEvent(&press), 0);
    MainLoop();
    EXPECT_EQ(mode, MODE_LEVEL) << "and another one resumes";
}

// A key pressed and let go of between two frames' reads: SDL's key state
// never shows it down, only its key-down event does.
void PushKeyDown(int key)
{
    SDL_Event press = {};
    press.type = SDL_KEYDOWN;
    press.key.state = SDL_PRESSED;
    press.key.keysym.sym = (SDLKey)key;
    ASSERT_EQ(SDL_PushEvent(&press), 0);
}

struct TapCase
{
    const char* what;
    int key;
    void (*meets)();     // the state the press meets, after FallingLevel
    int modeAfter;       // after the frame that sees it, and still after the next
    bool musicAfter;
    int moved;           // pixels scrolled in the frame that sees it (none in the next)
    bool jumpingAfter;
};

void Nothing() {}
void Jumping()
{
    jumping = true;
    falling = false;
    jumpingHeight = 16;
}
void Standing()
{
    falling = false;
}

// A press shorter than a frame acts: once for the keys that act on a press
// (p, m), on the frame after it for the keys that act while held (the arrows,
// jump, the end of a jump), and not again on the frame after that.
TEST_F(FrameLoop, APressBetweenTwoFramesCountsOnceForEveryKindOfKey)
{
    const TapCase cases[] = {
        {"no press", 0, Nothing, MODE_LEVEL, true, 0, false},
        {"walk right", SDLK_RIGHT, Nothing, MODE_LEVEL, true, 9, false},
        {"walk left", SDLK_LEFT, Nothing, MODE_LEVEL, true, -9, false},
        {"jump", SDLK_UP, Standing, MODE_LEVEL, true, 0, true},
        {"end a jump", SDLK_DOWN, Jumping, MODE_LEVEL, true, 0, false},
        {"rise on without it", 0, Jumping, MODE_LEVEL, true, 0, true},
        {"pause", SDLK_p, Nothing, MODE_PAUSE, true, 0, false},
        {"music off", SDLK_m, Nothing, MODE_LEVEL, false, 0, false},
    };
    for (const TapCase& c : cases) {
        ResetGame();
        ReleaseAllKeys();
        FallingLevel();
        location = 1000;
        playMusic = true;
        musicTicks = 1;
        FakeClock clock;
        bool pushed = false;
        // Pressed and let go of while the frame before sleeps out its time.
        clock.OnDelay([&] {
            if (!pushed && c.key != 0)
                PushKeyDown(c.key);
            pushed = true;
        });
        MainLoop();
        clock.OnDelay(nullptr);
        c.meets();
        MainLoop();
        EXPECT_EQ(mode, c.modeAfter) << c.what;
        EXPECT_EQ(playMusic, c.musicAfter) << c.what;
        EXPECT_EQ(location - 1000, c.moved) << c.what;
        EXPECT_EQ(jumping, c.jumpingAfter) << c.what;
        int before = location;
        if (c.meets == Jumping)
            Jumping();
        MainLoop();
        EXPECT_EQ(mode, c.modeAfter) << c.what << ": the frame after";
        EXPECT_EQ(location, before) << c.what << ": the frame after";
        if (c.meets == Jumping) {
            EXPECT_TRUE(jumping) << c.what << ": the frame after, the press is not read again";
        }
    }
}

// Escape tapped between two frames ends the game as Escape held does.
TEST_F(FrameLoop, EscapePressedBetweenTwoFramesEndsTheGame)
{
    EXPECT_EXIT(
        {
            FakeClock clock;
            FallingLevel();
            PushKeyDown(SDLK_ESCAPE);
            MainLoop();
        },
        ::testing::ExitedWithCode(1), "");
}

struct CardCase
{
    const char* what;
    int level;
    bool held;      // Escape held; else pressed and let go of while the card waits
};

// A level card keeps its frame for half a second or more: Escape ends the
// game from there too, with status 1, held or pressed briefly.
TEST_F(FrameLoop, EscapeDuringALevelCardEndsTheGame)
{
    const CardCase cases[] = {
        {"level one, held", 1, true},
        {"level one, pressed briefly", 1, false},
        {"level three, pressed briefly", 3, false},
    };
    for (const CardCase& c : cases) {
        EXPECT_EXIT(
            {
                ScratchFolder folder;   // no pictures: the build reports them and goes on
                FakeClock clock;
                clock.OnDelay([&] {
                    if (clock.Delays().size() != 100)
                        return;
                    if (c.held)
                        HoldKey(SDLK_ESCAPE);
                    else
                        PushKeyDown(SDLK_ESCAPE);
                });
                level = c.level;
                LoadLevel(c.level);
                fprintf(stderr, "the card waited on\n");
                exit(3);
            },
            ::testing::ExitedWithCode(1), "")
            << c.what;
    }
}

// The screen's pixels, by colour, whatever its format.
std::vector<Uint32> ScreenColours()
{
    std::vector<Uint32> colours;
    for (int y = 0; y < zve_screen->h; y++)
        for (int x = 0; x < zve_screen->w; x++) {
            Uint8 r, g, b;
            ScreenPixel(x, y, r, g, b);
            colours.push_back((Uint32)r << 16 | g << 8 | b);
        }
    return colours;
}

// A picture of play: every pixel its own colour, so that any pixel moved or changed shows.
void PaintPlay()
{
    SDL_LockSurface(zve_screen);
    for (int y = 0; y < zve_screen->h; y++)
        for (int x = 0; x < zve_screen->w; x++) {
            Uint32 pixel = SDL_MapRGB(zve_screen->format, x & 0xff, y & 0xff, (x >> 8) * 16 + (y >> 8));
            Uint8* p = (Uint8*)zve_screen->pixels + y * zve_screen->pitch + x * zve_screen->format->BytesPerPixel;
            memcpy(p, &pixel, zve_screen->format->BytesPerPixel);
        }
    SDL_UnlockSurface(zve_screen);
}

struct PauseWordsCase
{
    const char* what;
    int pauseKey;          // the pause input's first key
    const char* goOn;
};

// The pause shows "paused" and the key that goes on over the play's picture,
// in the middle of the screen and nowhere else; once shown, the screen holds
// the play's picture again, pixel for pixel.
TEST_F(FrameLoop, ThePauseShowsItsWordsOverThePlayAndLeavesThePlayUnchanged)
{
    const PauseWordsCase cases[] = {
        {"the default key", SDLK_p, "p to go on"},
        {"pause given to space", SDLK_SPACE, "space to go on"},
    };
    for (const PauseWordsCase& c : cases) {
        zve_inputKeys[zve_InputOf(KEY_PAUSE)][0] = c.pauseKey;
        char goOn[80];
        PauseText(goOn, sizeof goOn);
        EXPECT_STREQ(goOn, c.goOn) << c.what;
        PaintPlay();
        const std::vector<Uint32> play = ScreenColours();
        DrawPauseWords();
        const std::vector<Uint32> shown = ScreenColours();
        int changedInside = 0, changedOutside = 0, gold = 0;
        for (size_t i = 0; i < play.size(); i++) {
            int x = (int)i % zve_screen->w, y = (int)i / zve_screen->w;
            bool inside = x >= 140 && x < 500 && y >= 180 && y < 276;
            if (shown[i] != play[i])
                (inside ? changedInside : changedOutside)++;
            if (shown[i] == 0xf8c440u)
                gold++;
        }
        EXPECT_GT(changedInside, 0) << c.what;
        EXPECT_EQ(changedOutside, 0) << c.what;
        EXPECT_GT(gold, 0) << c.what << ": the words in the font's gold";
        PutBackUnderPauseWords();
        EXPECT_TRUE(ScreenColours() == play) << c.what << ": the play's pixels put back";
    }
    zve_DefaultKeys();
}

// Frames in the pause, by p or by the focus lost, leave the screen as play
// left it: the words go to the display only, never into the screen that a
// demo's watch or a golden frame compares.
TEST_F(FrameLoop, FramesInThePauseKeepThePlaysPicture)
{
    FakeClock clock;
    FallingLevel();
    mode = MODE_PAUSE;
    PaintPlay();
    const std::vector<Uint32> play = ScreenColours();
    for (int frame = 0; frame < 3; frame++) {
        MainLoop();
        ASSERT_EQ(mode, MODE_PAUSE);
        EXPECT_TRUE(ScreenColours() == play) << "frame " << frame;
    }
}

struct FocusCase
{
    const char* what;
    int modeBefore;
    Uint8 gain;
    Uint8 state;
    int modeAfter;
};

// Leaving the game pauses level play, in the frame after; nothing else.
TEST_F(FrameLoop, LosingTheFocusOrBeingMinimisedPausesLevelPlayOnly)
{
    const FocusCase cases[] = {
        {"focus lost in play", MODE_LEVEL, 0, SDL_APPINPUTFOCUS, MODE_PAUSE},
        {"minimised in play", MODE_LEVEL, 0, SDL_APPACTIVE, MODE_PAUSE},
        {"focus gained in play", MODE_LEVEL, 1, SDL_APPINPUTFOCUS, MODE_LEVEL},
        {"pointer left in play", MODE_LEVEL, 0, SDL_APPMOUSEFOCUS, MODE_LEVEL},
        {"focus lost on the title", MODE_TITLE, 0, SDL_APPINPUTFOCUS, MODE_TITLE},
        {"focus lost in the pause", MODE_PAUSE, 0, SDL_APPINPUTFOCUS, MODE_PAUSE},
    };
    for (const FocusCase& c : cases) {
        ResetGame();
        FallingLevel();
        mode = c.modeBefore;
        FakeClock clock;
        SDL_Event event = {};
        event.type = SDL_ACTIVEEVENT;
        event.active.gain = c.gain;
        event.active.state = c.state;
        ASSERT_EQ(SDL_PushEvent(&event), 0);
        MainLoop();
        EXPECT_EQ(mode, c.modeAfter) << c.what;
        if (c.modeBefore == MODE_TITLE)
            continue;
        mode = c.modeBefore;
        MainLoop();
        EXPECT_EQ(mode, c.modeBefore) << c.what << ": the next frame, without another event";
    }
}

struct IntroCase
{
    int level;
    int modeAfter;
    int levelAfter;
    int levelEndAfter;
};

TEST_F(FrameLoop, IntroBuildsTheCurrentLevelOrShowsTheEndScreen)
{
    ScratchFolder folder;  // no pictures: the builds report them and go on
    const IntroCase cases[] = {
        {1, MODE_LEVEL, 1, 9700},
        {2, MODE_LEVEL, 2, 15670},
        {3, MODE_LEVEL, 3, 11143},
        {4, MODE_TITLE, 0, -1},   // the end screen; Enter is held, so it leaves at once
        // No such level: back to the title instead of waiting there for ever.
        {5, MODE_TITLE, 0, -1},
        {0, MODE_TITLE, 0, -1},
        {-1, MODE_TITLE, 0, -1},
    };
    for (const IntroCase& c : cases) {
        ResetGame();
        levelEnd = -1;
        level = c.level;
        mode = MODE_INTRO;
        HoldKey(SDLK_RETURN);
        FakeClock clock;
        ::testing::internal::CaptureStderr();
        Intro();
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(mode, c.modeAfter) << "level " << c.level;
        EXPECT_EQ(level, c.levelAfter) << "level " << c.level;
        EXPECT_EQ(levelEnd, c.levelEndAfter) << "level " << c.level;
    }
}

struct CompletionCase
{
    int level;            // the level completed
    int levelEnd;         // the end of the next one, once built; -1 for the end screen
};

// The frame that completes a level runs late, so its object pass opens a
// nested frame, and that nested frame walks the last step and completes the
// level. The late frame around it must not complete the level again: the
// game goes on to the next level, or to the end screen after level three.
TEST_F(FrameLoop, ALateFrameAtTheEndOfALevelMovesOnByOneLevel)
{
    const CompletionCase cases[] = {{1, 15670}, {2, 11143}, {3, -1}};
    for (const CompletionCase& c : cases) {
        FakeClock clock;
        StartLevelFresh(c.level, 1);
        location = levelEnd - SCROLL_STEP;
        HoldOnly({SDLK_RIGHT});
        startTime = clock.Now() - 31;  // late from its start
        Level();
        EXPECT_EQ(level, c.level + 1) << "completing level " << c.level;
        EXPECT_EQ(mode, MODE_INTRO) << "completing level " << c.level;

        // The next frame builds the next level, or shows the end screen,
        // which Enter leaves for the title.
        HoldOnly({SDLK_RIGHT, SDLK_RETURN});
        MainLoop();
        if (c.levelEnd > 0) {
            EXPECT_EQ(mode, MODE_LEVEL) << "after level " << c.level;
            EXPECT_EQ(level, c.level + 1) << "after level " << c.level;
            EXPECT_EQ(levelEnd, c.levelEnd) << "after level " << c.level;
            EXPECT_EQ(location, 0) << "after level " << c.level;
        } else {
            EXPECT_EQ(mode, MODE_TITLE) << "after level " << c.level;
            EXPECT_EQ(level, 0) << "after level " << c.level;
        }
        ReleaseAllKeys();
        ResetGame();
    }
}

}  // namespace

// The game's own words, pinned letter for letter: every other test reads the
// messages through these names, so this is where a change of wording shows.
TEST(Messages, AreTheGamesOwnWordsLetterForLetter)
{
    struct Case { const char* name; std::string text; std::string words; } cases[] = {
        {"picture", ZVE_IMAGE_NOT_FOUND, "Image not found, it's going to crash! ( fix "},
        {"no SDL", ZVE_INIT_FAILED,
         "\nSDL init failed. You're not in text mode are you?\n\nIf you can't figure out why this problem "
         "occured contact support@zarvell2.example.\n"},
        {"no window", ZVE_VIDEO_FAILED,
         "\nUnable to make the SDL window. Check SDL and ensure your setup can handle the color modes and "
         "resolution. Email support@zarvell2.example if you need help. Sorry :(\n"},
        {"sound", SOUND_LOAD_FAILED, "Couldn't load %s: %s\n"},
        {"no audio", NO_AUDIO_MESSAGE, "Can't play music. Game should still run fine. Check your audio.\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, c.words) << c.name;
}
