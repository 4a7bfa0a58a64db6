// The run's clock and the game's speed on the recorded runs: the frames counted are the runs' own, at every speed, paused frames aside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/keys.h"
#include "files.h"
#include "engine/text.h"
#include "game/bestsplay.h"
#include "game/bestsscreen.h"
#include "game/replay.h"
#include "player/bests.h"
#include "fake_clock.h"
#include "fixtures.h"
#include "game/runclock.h"
#include "game/zarvell2.h"
#include "globals.h"
#include "golden.h"
#include "keys.h"
#include "keyscript.h"
#include "levelstart.h"

namespace {

// What the game did with a recorded run's keys, frame by frame.
struct Played
{
    std::vector<std::string> states;   // location and the player's y after each frame of the run
    long frames = 0;                   // the run clock's count for the level
    long runFrames = 0;
    Uint32 elapsed = 0;                // ms of the (fake) clock the run took
};

// Plays level `number`'s recorded run through the game's frame loop at
// `speed`, each reading of the clock taking `msPerRead`, pausing with p for
// `pausedFrames` frames after frame 300 (0: no pause), for its first `limit`
// frames (0: all of them, and the level is finished).
Played PlayRecorded(int number, int speed, Uint32 msPerRead, int pausedFrames, size_t limit = 0)
{
    Golden g;
    EXPECT_TRUE(ReadGolden(GoldenPath(GOLDEN_DIR, number), g));
    ResetGame();
    gameSpeed = speed;
    // Drawn onto one pixel: the pictures are not what is looked at here, and
    // drawing is the bulk of a frame's work.
    SDL_Surface* display = zve_screen;
    zve_screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    FakeClock clock(1000);
    clock.KeepDelays(false);
    StartLevelFresh(number, g.seed);
    WatchDeaths(true);
    StartRunClock();
    clock.AdvanceOnRead(msPerRead);
    Uint32 start = clock.Now();
    Played p;
    const size_t frames = limit > 0 ? limit : g.keys.size();
    for (size_t f = 0; f < frames && mode == MODE_LEVEL; f++) {
        HoldKeys(g.keys[f]);
        if (pausedFrames > 0 && f == 300)
            HoldKey(SDLK_p);
        MainLoop();
        if (mode == MODE_PAUSE) {
            ReleaseAllKeys();
            for (int i = 0; i < pausedFrames; i++)
                MainLoop();
            HoldKey(SDLK_p);
            MainLoop();
            ReleaseAllKeys();
            EXPECT_EQ(mode, MODE_LEVEL) << "p resumes";
        }
        p.states.push_back(std::to_string(location) + "," + std::to_string(player.GetY()));
    }
    p.elapsed = clock.Now() - start;
    p.frames = levelFrames[number - 1];
    p.runFrames = runFrames;
    StopWatchingDeaths();
    ReleaseAllKeys();
    gameSpeed = FULL_SPEED;
    SDL_FreeSurface(zve_screen);
    zve_screen = display;
    if (limit == 0) {
        EXPECT_EQ(mode, MODE_INTRO) << "level " << number << " at speed " << speed << " was not finished";
        EXPECT_EQ((long)p.states.size(), (long)g.keys.size());
    }
    return p;
}

class RunClock : public ::testing::Test
{
protected:
    void TearDown() override { ResetGame(); }
};

// Each level's recorded run, timed by the game: its frames as the demo counts
// them, and their time at 20 ms a frame; a pause adds nothing.
TEST_F(RunClock, TheRecordedRunsTimeAsTheirDemosCountThem)
{
    const struct { int level; const char* time; int paused; } cases[] = {
        {1, "00:21.56", 0}, {2, "00:34.84", 0}, {3, "00:24.78", 0}, {1, "00:21.56", 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", paused " + std::to_string(c.paused));
        Golden g;
        ASSERT_TRUE(ReadGolden(GoldenPath(GOLDEN_DIR, c.level), g));
        Played p = PlayRecorded(c.level, FULL_SPEED, 0, c.paused);
        EXPECT_EQ(p.frames, g.frames);
        EXPECT_EQ(p.runFrames, g.frames);
        char text[32];
        FormatRunTime(p.frames, text, sizeof text);
        EXPECT_STREQ(text, c.time);
    }
}

// The same keys at every speed play the same frames, nested ones included
// when each reading of the clock takes the same share of a frame (there the
// first 300 frames: late frames take the run elsewhere than its keys were
// meant for); only the clock runs longer: a frame lasts 20 ms * 100 / speed.
TEST_F(RunClock, EverySpeedPlaysTheSameFramesOnlySlower)
{
    const Played full = PlayRecorded(1, FULL_SPEED, 0, 0);
    const size_t LATE_FRAMES = 300;
    const Played fullLate = PlayRecorded(1, FULL_SPEED, 1, 0, LATE_FRAMES);
    EXPECT_GT(fullLate.frames, (long)LATE_FRAMES) << "no frame ran late enough to nest";
    const struct { int speed; Uint32 msPerRead; size_t limit; const Played& same; } cases[] = {
        {80, 0, 0, full}, {65, 0, 0, full}, {50, 0, 0, full}, {50, 2, LATE_FRAMES, fullLate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed) + ", " + std::to_string(c.msPerRead) + " ms a reading");
        Played p = PlayRecorded(1, c.speed, c.msPerRead, 0, c.limit);
        EXPECT_EQ(p.frames, c.same.frames);
        EXPECT_TRUE(p.states == c.same.states) << "the frames differ";
        if (c.msPerRead == 0) {
            const Uint32 period = 2000 / c.speed;
            EXPECT_GE(p.elapsed, p.frames * period) << "frames shorter than " << period << " ms";
            EXPECT_LE(p.elapsed, p.frames * (period + 2)) << "frames longer than " << period + 2 << " ms";
        }
    }
}

// A session as the game plays one: recorded into the bests' temporary demo,
// the title, Enter, then level one's recorded keys with `wait` frames of c
// alone where the player first stands still on a platform (from frame 500 on),
// until the level's end, and one frame more, at whose start a best is kept.
// Returns the level's frames on the run's clock.
long PlaySession(const Golden& g, int wait)
{
    ResetGame();
    // The title as start-up leaves it, as a session's recording begins.
    ResetTitleState();
    FakeClock clock(1000);
    clock.KeepDelays(false);
    WatchDeaths(true);
    zve_demoState = DemoStateValues;
    zve_RecordDemo(RunDemoPath(), GameVersion(), 0, g.seed);
    mode = MODE_TITLE;
    level = 1;
    HoldKey(SDLK_RETURN);
    MainLoop();   // the title: Enter
    ReleaseAllKeys();
    MainLoop();   // the card and the level's build
    bool waited = false;
    for (size_t f = 0; mode == MODE_LEVEL && f < g.keys.size(); f++) {
        if (!waited && f >= 500 && !falling && !jumping && (g.keys[f] & HOLD_UP) == 0) {
            for (int w = 0; w < wait; w++) {
                HoldKeys(HOLD_C);
                MainLoop();
            }
            waited = true;
        }
        HoldKeys(g.keys[f]);
        MainLoop();
    }
    EXPECT_EQ(level, 2) << "level one was not finished: mode " << mode << ", location " << location << ", y " << player.GetY();
    ReleaseAllKeys();
    MainLoop();   // the best is kept as this frame starts; the card of level two
    zve_FinishDemo();
    zve_demoState = NULL;
    StopWatchingDeaths();
    return levelFrames[0];
}

// The game's own runs keep their bests: the first finish of level one is
// kept with its demo, which --verify proves to that time; a slower run leaves
// it as it is; a faster one replaces it, and its demo the old one.
TEST_F(RunClock, ABestIsKeptWithItsDemoASlowerRunLeavesItAFasterOneReplacesIt)
{
    char scratch[] = "/tmp/zarvell2-bests-XXXXXX";
    ASSERT_NE(mkdtemp(scratch), nullptr);
    const char* before = getenv("XDG_DATA_HOME");
    const std::string saved = before != NULL ? before : "";
    setenv("XDG_DATA_HOME", scratch, 1);
    const std::string folder = std::string(scratch) + "/zarvell2";
    ASSERT_TRUE(StartBests());
    Golden g;
    ASSERT_TRUE(ReadGolden(GoldenPath(GOLDEN_DIR, 1), g));

    // The recorded keys hold c, and c spares the player there: assisted runs.
    // The split says which set a new best, and how far from the best each was:
    // the same run again ties, shown as the plus-minus sign.
    const struct { const char* what; int wait; bool kept; char sign; } cases[] = {
        {"the first finish", 20, true, '\0'}, {"a slower run", 40, false, '+'}, {"a faster run", 0, true, '-'},
        {"the same run again", 0, false, ZVE_PLUS_MINUS},
    };
    long best = BESTS_NONE;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        long frames = PlaySession(g, c.wait);
        ASSERT_GT(frames, 0);
        if (best != BESTS_NONE) {
            EXPECT_EQ(frames >= best, !c.kept) << frames << " frames against the best's " << best;
        }
        EXPECT_EQ(BestToBeat(0), best) << "the best the run was compared with";
        EXPECT_EQ(SetsNewBest(0, frames), c.kept) << "the split's \"new best\"";
        char difference[40];
        FormatSplitDifference(frames, BestToBeat(0), difference, sizeof difference);
        EXPECT_EQ(difference[0], c.sign) << difference;
        if (c.sign == ZVE_PLUS_MINUS) {
            EXPECT_STREQ(difference + 1, "0.00");
        }
        const long old = best;
        if (c.kept)
            best = frames;
        Bests b;
        ASSERT_EQ(ReadBestsFile(folder.c_str(), b), BESTS_READ);
        EXPECT_EQ(b.frames[BESTS_ASSISTED][0], best);
        EXPECT_EQ(b.frames[BESTS_PLAIN][0], BESTS_NONE);
        char demo[4200], oldDemo[4200];
        BestDemoPath(folder.c_str(), BESTS_ASSISTED, 0, best, demo, sizeof demo);
        BestDemoPath(folder.c_str(), BESTS_ASSISTED, 0, old, oldDemo, sizeof oldDemo);
        EXPECT_EQ(access(demo, R_OK), 0) << demo;
        if (c.kept && old != BESTS_NONE) {
            EXPECT_NE(access(oldDemo, F_OK), 0) << "the replaced best's demo is left: " << oldDemo;
        }
        // The demo proves the best: replayed unseen, level one in that many frames.
        std::string command = std::string(GAME_BINARY) + " --verify " + demo + " --json";
        FILE* out = popen(command.c_str(), "r");
        ASSERT_NE(out, nullptr);
        char line[4096] = "";
        size_t n = fread(line, 1, sizeof line - 1, out);
        line[n] = '\0';
        int status = pclose(out);
        EXPECT_EQ(WEXITSTATUS(status), 0) << line;
        const std::string want = "{\"level\":1,\"frames\":" + std::to_string(best) + ",";
        EXPECT_NE(std::string(line).find(want), std::string::npos) << line;
        EXPECT_NE(std::string(line).find("\"replay\":\"true\""), std::string::npos) << line;
    }
    if (before != NULL)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    std::string remove = std::string("rm -rf ") + scratch;
    EXPECT_EQ(system(remove.c_str()), 0);
}

// A key pressed, as SDL queues it: the game sees the press in the next frame.
void Push(int key)
{
    SDL_Event event;
    memset(&event, 0, sizeof event);
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = (SDLKey)key;
    SDL_PushEvent(&event);
}

// The bests screen over a best the game has just kept: F2 on the title opens
// it at that best's row, with its time and the day; Enter plays its demo,
// which plays the run again to the same time and brings the screen back at
// its end; Escape in the middle of it comes back to the screen too, not out
// of the game, and Escape on the screen goes back to the title without
// ending the game either.
TEST_F(RunClock, TheBestsScreenPlaysABestsDemoAndComesBackAtItsEndOrOnEscape)
{
    char scratch[] = "/tmp/zarvell2-bests-XXXXXX";
    ASSERT_NE(mkdtemp(scratch), nullptr);
    const char* before = getenv("XDG_DATA_HOME");
    const std::string saved = before != NULL ? before : "";
    setenv("XDG_DATA_HOME", scratch, 1);
    ASSERT_TRUE(StartBests());
    Golden g;
    ASSERT_TRUE(ReadGolden(GoldenPath(GOLDEN_DIR, 1), g));
    const long frames = PlaySession(g, 0);
    ASSERT_GT(frames, 0);

    FakeClock clock(5000);
    clock.KeepDelays(false);
    fastPlay = true;   // the demos below without waiting
    ResetTitleState();
    ReleaseAllKeys();
    zve_ForgetKeyPresses();
    Push(SDLK_F2);
    MainLoop();
    ASSERT_EQ(mode, MODE_BESTS) << "F2 on the title";
    // The recorded keys hold c where it spares the player: an assisted best,
    // the first row with a best, chosen at the start.
    ASSERT_EQ(BestsScreenChosenRow(), BESTS_KINDS + 0);
    Bests onFile;
    ASSERT_EQ(ReadBestsFile((std::string(scratch) + "/zarvell2").c_str(), onFile), BESTS_READ);
    BestsRow row;
    BestsScreenRow(onFile, BestsScreenChosenRow(), row);
    char time[32], today[16];
    FormatRunTime(frames, time, sizeof time);
    FormatBestDate(bestsToday(), today, sizeof today);
    EXPECT_STREQ(row.time, time);
    EXPECT_STREQ(row.date, today);

    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape in the middle" : "to its end");
        Push(SDLK_RETURN);
        MainLoop();   // chosen
        ASSERT_EQ(std::string(BestsScreenMessage()), "");
        long played = 0, levelPlay = 0;
        do {
            MainLoop();
            played++;
            levelPlay += mode == MODE_LEVEL;
            if (escape && levelPlay == 100)
                HoldKey(SDLK_ESCAPE);
        } while (bestDemoShown && played < frames + 500);
        EXPECT_EQ(mode, MODE_BESTS);
        EXPECT_FALSE(bestDemoShown);
        if (escape) {
            EXPECT_EQ(levelPlay, 100) << "Escape left the demo where it was held";
            MainLoop();
            EXPECT_EQ(mode, MODE_BESTS) << "Escape still held stays on the screen";
            ReleaseAllKeys();
        } else {
            EXPECT_EQ(levelFrames[0], frames) << "the demo plays the run to the best's time";
        }
        EXPECT_EQ(level, 1) << "the title's state is back for what comes next";
    }
    // A best set with another version of the game is not played: it could go
    // astray there, which would end the game.
    char demo[4200];
    BestDemoPath((std::string(scratch) + "/zarvell2").c_str(), BESTS_ASSISTED, 0, frames, demo, sizeof demo);
    zve_RecordDemo(demo, "0.0-other", 0, 1);
    zve_FinishDemo();
    Push(SDLK_RETURN);
    MainLoop();
    EXPECT_EQ(std::string(BestsScreenMessage()),
              "That best was set with version 0.0-other of the game; --verify tells if this one plays it true.");
    MainLoop();
    EXPECT_FALSE(bestDemoShown);
    EXPECT_EQ(mode, MODE_BESTS);

    // Escape on the screen: back to the title, and the press held into the title's frames quits nothing.
    Push(SDLK_ESCAPE);
    HoldKey(SDLK_ESCAPE);
    MainLoop();
    EXPECT_EQ(mode, MODE_TITLE);
    MainLoop();
    ReleaseAllKeys();
    MainLoop();
    EXPECT_EQ(mode, MODE_TITLE);
    zve_FinishDemo();
    fastPlay = false;

    if (before != NULL)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    std::string remove = std::string("rm -rf ") + scratch;
    EXPECT_EQ(system(remove.c_str()), 0);
}

}  // namespace
