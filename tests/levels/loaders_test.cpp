// The level loaders with the shipped art: what each level holds, the card and its minimum time.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fake_clock.h"
#include "fixtures.h"
#include "globals.h"
#include "keys.h"
#include "levels/levels.h"

namespace {

// Loads the picture to read its width, and records a failure naming the path when it cannot be
// loaded. A failed load returns -1, which no object width equals, so the caller's comparison fails
// as well.
int PictureWidth(const char* path)
{
    SDL_Surface* picture = IMG_Load(path);
    EXPECT_NE(picture, nullptr) << path;
    int w = picture ? picture->w : -1;
    SDL_FreeSurface(picture);
    return w;
}

// Same as PictureWidth but for the height, and it adds no expectation of its own. A failed load
// gives -1, so the caller's check fails instead.
int PictureHeight(const char* path)
{
    SDL_Surface* picture = IMG_Load(path);
    int h = picture ? picture->h : -1;
    SDL_FreeSurface(picture);
    return h;
}

// Where one object-table entry is expected to be, and the picture whose width that entry must
// carry.
struct Platform
{
    int entry, x, y;
    const char* image;
};

// A run of shellers on one platform, entries first..last.
struct Run
{
    int platform, first, last;
    bool line;  // packed from two widths in, else spread or at the left edge
};

// One level's expectations: its loader, the entry count and levelEnd after loading, the card
// picture and how long it stays up, the first and last platforms, one run of shellers, and the
// player's start.
struct LevelCase
{
    int number;
    void (*load)();
    int entries;
    int end;
    unsigned cardTime;
    const char* card;
    Platform firstPlatform, lastPlatform;
    Run run;
    int playerX, playerY;  // playerY: the bottom edge, or the top edge when fixedTop
    bool fixedTop;
};

// Read the level three row as follows. Entry 26 is a platform, and entries 27 to 66 stand on it in
// a line. Its player row is -320 with fixedTop, so that number is the player's top edge, not a
// bottom edge.
const LevelCase levels[] = {
    {1, LoadLevelOne, 136, 9700, 500, "data/art/lvl1.png",
     {0, 140, 0, "data/art/startstopper.png"}, {135, 9900, 394, "data/art/sign.png"},
     {2, 3, 12, false}, 150, 405, false},
    {2, LoadLevelTwo, 158, 15670, 2000, "data/art/lvl2.png",
     {0, 211, 234, "data/art/lvl2_g1.png"}, {157, 15900, 326, "data/art/sign.png"},
     {49, 50, 99, true}, 250, 211, false},
    {3, LoadLevelThree, 68, 11143, 2000, "data/art/lvl3.png",
     {0, 150, 0, "data/art/startstopper.png"}, {67, 11198, 380, "data/art/lvl3_g4.png"},
     {26, 27, 66, true}, 265, -320, true},
};

class Loaders : public ::testing::Test
{
protected:
    // The fixed seed makes the loaders' random sheller draws repeat from run to run, so the counts
    // and positions below stay stable.
    void SetUp() override
    {
        ResetGame();
        ReleaseAllKeys();
        srand(99);
    }
    void TearDown() override { ResetGame(); }

    // Loads a level as Intro would, on the fake clock; returns what it printed.
    std::string Load(const LevelCase& c)
    {
        // The global level is set before loading, because the placement code picks sheller speed
        // ranges from it.
        level = c.number;
        ::testing::internal::CaptureStderr();
        c.load();
        // With all the shipped art present, a correct load prints nothing, so any captured text
        // means something failed to load.
        return ::testing::internal::GetCapturedStderr();
    }
};

TEST_F(Loaders, EachLevelHoldsItsLayoutPlayerAndEnd)
{
    for (const LevelCase& c : levels) {
        SCOPED_TRACE("level " + std::to_string(c.number));
        FakeClock clock;
        // Set away from 0 beforehand, so the check below shows that the loader itself resets
        // location.
        location = 1234;
        EXPECT_EQ(Load(c), "");
        EXPECT_EQ(numObjects, c.entries);
        EXPECT_EQ(levelEnd, c.end);
        EXPECT_EQ(location, 0);

        for (const Platform& p : {c.firstPlatform, c.lastPlatform}) {
            const zve_Object& o = object[p.entry];
            EXPECT_EQ(o.GetStatus(), STATUS_PLATFORM) << p.image;
            EXPECT_EQ(o.GetX(), p.x) << p.image;
            EXPECT_EQ(o.GetY(), p.y) << p.image;
            // Each platform takes its width from its own picture, so the expectation comes from
            // the art rather than from a number written in the table.
            EXPECT_EQ(o.GetWidth(), PictureWidth(p.image)) << p.image;
        }

        const zve_Object& base = object[c.run.platform];
        EXPECT_EQ(base.GetStatus(), STATUS_PLATFORM);
        for (int i = c.run.first; i <= c.run.last; i++) {
            const zve_Object& s = object[i];
            // k is the sheller's offset from its platform, so the first sheller has k = 1.
            int k = i - c.run.platform;
            ASSERT_EQ(s.GetStatus(), STATUS_ENEMY) << "entry " << i;
            EXPECT_EQ(s.GetMovementType(), MOVE_PATROL);
            // Each sheller's bottom edge must meet the platform's top edge.
            EXPECT_EQ(s.GetY() + s.GetHeight(), base.GetY()) << "standing on its platform, entry " << i;
            if (c.run.line) {
                // Level two's line shows the rule: entry 50 has k = 1, so it sits at base x + 2
                // widths, and each later entry is one width further on.
                EXPECT_EQ(s.GetX(), base.GetX() + s.GetWidth() * (k + 1)) << "entry " << i;
            }
        }
        // The entry after the run must not be an enemy, so a run longer than the table says fails
        // here.
        EXPECT_NE(object[c.run.last + 1].GetStatus(), STATUS_ENEMY) << "the run ends where the table says";

        EXPECT_TRUE(player.GetExists());
        EXPECT_EQ(player.GetType(), TYPE_RIGHT);
        EXPECT_EQ(player.GetSpeed(), 10);
        EXPECT_EQ(player.GetStatus(), STATUS_SCENERY);
        EXPECT_EQ(player.GetLastFrame(TYPE_RIGHT), 1);
        EXPECT_EQ(player.GetLastFrame(TYPE_LEFT), 1);
        EXPECT_EQ(player.GetX(), c.playerX);
        // Level three gives a fixed top edge. The other levels give a bottom edge, found by adding
        // the height of the player's right-facing picture.
        if (c.fixedTop)
            EXPECT_EQ(player.GetY(), c.playerY);
        else
            EXPECT_EQ(player.GetY() + PictureHeight("data/art/zarvell-right_all-1.png"), c.playerY);

        // Only level three places the kiwis.
        if (c.number == 3) {
            EXPECT_TRUE(kiwis.GetExists());
            EXPECT_EQ(kiwis.GetX(), 11400);
            EXPECT_EQ(kiwis.GetY(), 0);
            EXPECT_EQ(kiwis.GetLastFrame(0), 2);
            EXPECT_EQ(kiwis.GetSpeed(), 10);
            EXPECT_EQ(kiwis.GetType(), TYPE_RIGHT);
        }
    }
}

TEST_F(Loaders, LevelOneAndTwoLeaveTheKiwisAlone)
{
    FakeClock clock;
    // Level three is loaded first so the kiwis exist before the other two loaders run.
    Load(levels[2]);
    // Moved away from where level three puts them, so that a loader that set
    // them up again would show.
    kiwis.SetPos(123, 45);
    for (int next : {0, 1}) {
        Load(levels[next]);
        EXPECT_EQ(numObjects, levels[next].entries) << "level " << levels[next].number << " was built";
        EXPECT_TRUE(kiwis.GetExists()) << "after level " << levels[next].number;
        EXPECT_EQ(kiwis.GetX(), 123) << "after level " << levels[next].number;
        EXPECT_EQ(kiwis.GetY(), 45) << "after level " << levels[next].number;
    }
}

// LoadLevel is the one way in: 1 to 3 build that level, 4 shows the end
// screen, anything else leaves the game as it was.
TEST_F(Loaders, LoadLevelBuildsTheLevelOfItsNumberAndNothingForOthers)
{
    // A -1 in objects or end means the value must stay at what the loop presets, 7 and 1. Only
    // numbers 1 to 3 build a level.
    struct Case { int number; int objects; int end; int modeAfter; } cases[] = {
        {1, 136, 9700, MODE_INTRO}, {2, 158, 15670, MODE_INTRO}, {3, 68, 11143, MODE_INTRO},
        {4, -1, -1, MODE_TITLE},  // the end screen: Enter is held, so it leaves at once
        {0, -1, -1, MODE_INTRO}, {5, -1, -1, MODE_INTRO}, {-1, -1, -1, MODE_INTRO},
    };
    for (const Case& c : cases) {
        FakeClock clock;
        numObjects = 7;
        levelEnd = 1;
        mode = MODE_INTRO;
        level = c.number;
        // Enter is held so that the end screen reached through 4 leaves on its first pass instead
        // of waiting forever.
        HoldKey(SDLK_RETURN);
        ::testing::internal::CaptureStderr();
        LoadLevel(c.number);
        ::testing::internal::GetCapturedStderr();
        ReleaseAllKeys();
        EXPECT_EQ(numObjects, c.objects < 0 ? 7 : c.objects) << "LoadLevel(" << c.number << ")";
        EXPECT_EQ(levelEnd, c.end < 0 ? 1 : c.end) << "LoadLevel(" << c.number << ")";
        EXPECT_EQ(mode, c.modeAfter) << "LoadLevel(" << c.number << ")";
    }
}

TEST_F(Loaders, AShorterLevelLeavesTheRestOfTheTableEmptyAndNothingFalling)
{
    // These are indices into levels, so after = 1 is level two with 158 entries, and next is level
    // one (136) or level three (68). Both are shorter.
    struct Case { int after, next; } cases[] = {{1, 0}, {1, 2}};  // level two, then one or three
    for (const Case& c : cases) {
        FakeClock clock;
        Load(levels[c.after]);
        int before = numObjects;
        // Every entry of the longer level is marked airborne, so the check can show that the next
        // loader clears this flag on all of them.
        for (int i = 0; i < before; i++)
            object[i].airborne = true;  // as if every entry had been in mid-air
        Load(levels[c.next]);
        // Entries from the new count up to the old count must no longer exist.
        for (int i = numObjects; i < before; i++)
            EXPECT_FALSE(object[i].GetExists()) << "entry " << i << " after level " << levels[c.next].number;
        for (int i = 0; i < before; i++)
            EXPECT_FALSE(object[i].airborne) << "entry " << i;
    }
}

TEST_F(Loaders, LevelThreesLinesTakeTheWiderSlowRange)
{
    // Starting at 100, above any speed the cap of 18 allows, so the first sheller seen always
    // lowers them.
    int lowestLine = 100, lowestOther = 100;
    for (unsigned seed = 1; seed <= 30; seed++) {
        srand(seed);
        FakeClock clock;
        Load(levels[2]);
        for (int i = 0; i < numObjects; i++) {
            if (object[i].GetStatus() != STATUS_ENEMY)
                continue;
            int speed = object[i].GetMoveSpeed();
            EXPECT_LE(speed, 18);
            // Entries 27 to 66 are level three's line run from the table. All other enemies count
            // as placed spread apart.
            if (i >= 27 && i <= 66)
                lowestLine = std::min(lowestLine, speed);
            else
                lowestOther = std::min(lowestOther, speed);
        }
    }
    // Across 30 seeds, the shellers in a line reach down to 3 while the others bottom out at 5.
    EXPECT_EQ(lowestLine, 3);
    EXPECT_EQ(lowestOther, 5);
}

TEST_F(Loaders, TheCardShowsForItsMinimumTimeCountedFromTheStart)
{
    struct Case { Uint32 start; Uint32 build; } cases[] = {
        {1000, 0}, {1000, 300}, {0xFFFFFF00u, 0},  // the last wraps the tick counter
    };
    for (const LevelCase& l : levels) {
        for (const Case& c : cases) {
            FakeClock clock(c.start);
            // After the clock's first reading it jumps by build milliseconds, as if building the
            // level took that long.
            clock.JumpAfterReading(1, c.build);  // the build itself takes this long
            Load(l);
            // The unsigned subtraction keeps the wrapping case exact: 0xFFFFFF00 + 500 wraps past
            // zero, yet now - start is still 500.
            EXPECT_EQ(clock.Now() - c.start, l.cardTime) << "level " << l.number << " from " << c.start;
            // The rest of the card time is spent in 1 ms sleeps. For example, level one with a 300
            // ms build sleeps 500 - 300 = 200 times.
            EXPECT_EQ(clock.Delays().size(), l.cardTime - c.build) << "1 ms sleeps";
        }
        FakeClock slow(5000);
        // The build takes longer than the card time, so the card's minimum is already met and no
        // sleep follows.
        slow.JumpAfterReading(1, l.cardTime + 700);  // a slow build: no wait after it
        Load(l);
        EXPECT_TRUE(slow.Delays().empty()) << "level " << l.number;
    }
}

TEST_F(Loaders, TheCardIsWhatTheScreenShowsWhileTheLevelIsBuilt)
{
    for (const LevelCase& l : levels) {
        FakeClock clock;
        ClearScreen();
        Load(l);
        SDL_Surface* card = IMG_Load(l.card);
        ASSERT_NE(card, nullptr);
        // The card is converted to the display format, so the two sides are compared in the same
        // pixel layout.
        SDL_Surface* shown = SDL_DisplayFormat(card);
        // Nine points spread over a 640x480 screen.
        for (int y : {40, 240, 440}) {
            for (int x : {60, 320, 600}) {
                Uint8 r, g, b, cr, cg, cb;
                ScreenPixel(x, y, r, g, b);
                Uint32 pixel = 0;
                // Each pixel is read as three bytes at x * 3 along the row, a layout of three
                // bytes per pixel.
                memcpy(&pixel, (Uint8*)shown->pixels + y * shown->pitch + x * 3, 3);
                SDL_GetRGB(pixel, shown->format, &cr, &cg, &cb);
                EXPECT_EQ(r, cr) << l.card << " at " << x << "," << y;
                EXPECT_EQ(g, cg);
                EXPECT_EQ(b, cb);
            }
        }
        SDL_FreeSurface(shown);
        SDL_FreeSurface(card);
    }
}

}  // namespace
