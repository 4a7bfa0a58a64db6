// The fairness report's parts: its picture of level play against the game, the take-off windows, and the human model.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "fairness_fixture.h"
#include "game/zarvell2.h"
#include "globals.h"
#include "golden.h"
#include "human.h"
#include "human_report.h"
#include "keyscript.h"
#include "levelstart.h"
#include "model.h"
#include "windows.h"

namespace {

using Fairness = FairnessFixture;

// The model moves the player among the platforms exactly as level play does:
// every recorded run (c held) replayed on both, frame by frame.
TEST_F(Fairness, TheModelMovesThePlayerAsTheGameDoes)
{
    for (int number = 1; number <= 3; number++) {
        SCOPED_TRACE("level " + std::to_string(number));
        Golden g;
        ASSERT_TRUE(ReadGolden(GoldenPath(GOLDEN_DIR, number), g));
        StartLevelFresh(number, g.seed);
        WatchDeaths(true);
        const ModelPlayer me = SeePlayer();
        ModelState model = SeeGame(true);
        for (int f = 0; f < g.frames && mode == MODE_LEVEL; f++) {
            HoldKeys(g.keys[f]);
            startTime = clock.Now();
            Level();
            ASSERT_EQ(Step(me, model, g.keys[f]), STEP_ALIVE) << "frame " << f;
            ASSERT_EQ(model.location, location) << "frame " << f;
            ASSERT_EQ(model.py, player.GetY()) << "frame " << f;
            ASSERT_EQ(model.jumping, jumping) << "frame " << f;
            ASSERT_EQ(model.falling, falling) << "frame " << f;
        }
        EXPECT_EQ(DeathsSeen(), 0);
    }
}

// The shellers in sight walk, turn at the ends of their platform and fall as
// in the game: level one's first screen, the player standing, for 150 frames.
TEST_F(Fairness, TheModelWalksTheShellersInSightAsTheGameDoes)
{
    StartLevelFresh(1, 3);
    WatchDeaths(true);
    const ModelPlayer me = SeePlayer();
    ModelState model = SeeGame();
    int shellers = 0;
    for (const Thing& t : model.things)
        shellers += !t.platform;
    ASSERT_GT(shellers, 3);
    for (int f = 0; f < 150; f++) {
        HoldKeys(HOLD_C);
        startTime = clock.Now();
        Level();
        ASSERT_EQ(Step(me, model, HOLD_C), STEP_ALIVE);
        for (const Thing& t : model.things) {
            const zve_Object& o = object[t.entry];
            ASSERT_EQ(t.x, o.GetX()) << "entry " << t.entry << " frame " << f;
            ASSERT_EQ(t.y, o.GetY()) << "entry " << t.entry << " frame " << f;
            if (!t.platform) {
                ASSERT_EQ(t.type, o.GetType()) << "entry " << t.entry << " frame " << f;
            }
        }
    }
}

// Two platforms at one height: the wider the gap, the fewer frames a jump
// can start from; too wide a gap is no way at all.
TEST(TakeOffWindow, NarrowsAsTheGapWidens)
{
    const ModelPlayer me = {150, 32, 48};
    struct Case
    {
        int gap;
        bool passable;
    };
    const Case cases[] = {{100, true}, {200, true}, {300, true}, {330, true}, {420, false}};
    int previous = 1 << 30;
    for (const Case& c : cases) {
        SCOPED_TRACE("gap " + std::to_string(c.gap));
        ModelState s;
        s.py = 400 - me.ph;
        s.falling = false;
        s.things.push_back({0, 400, 600, 80, true, 0, 0, false, 0});
        s.things.push_back({600 + c.gap, 400, 2000, 80, true, 0, 0, false, 1});
        LevelWindows w = FollowWay(me, s, 600 + c.gap + 200);
        EXPECT_EQ(w.reachesEnd, c.passable) << w.stuck;
        if (!c.passable)
            continue;
        ASSERT_EQ(w.jumps.size(), 1u);
        EXPECT_FALSE(w.jumps[0].wall);
        EXPECT_LT(w.jumps[0].frames, previous);
        previous = w.jumps[0].frames;
        // The window lasts to the last frame the player takes off from the
        // first platform: it stood there in the frame before (touching its
        // right end at 600 counts), and has walked one step since.
        EXPECT_GT(w.jumps[0].lastX, 600 - 9);
        EXPECT_LE(w.jumps[0].lastX, 600 + 9);
    }
    EXPECT_LT(previous, 10) << "the widest passable gap should leave a tight window";
}

// The guard of the level design: every jump the way through needs can be
// started on at least FAIR_WINDOW consecutive frames, with the pictures as
// shipped. A size change that makes a jump tighter fails here.
TEST_F(Fairness, EveryRequiredJumpLeavesAtLeastThreeFramesToTakeOff)
{
    for (int number = 1; number <= 3; number++) {
        SCOPED_TRACE("level " + std::to_string(number));
        LevelWindows w = FindWindows(number);
        EXPECT_TRUE(w.reachesEnd) << w.stuck;
        EXPECT_GE(w.jumps.size(), 5u);
        for (const TakeOff& j : w.jumps)
            EXPECT_TRUE(j.wall || j.frames >= FAIR_WINDOW)
                << "the jump from x " << j.firstX << " leaves " << j.frames << " frames";
    }
}

TEST(FinishRate, WilsonIntervalsMatchKnownValues)
{
    struct Case
    {
        int finished, trials;
        double low, high;
    };
    const Case cases[] = {{0, 10, 0.0, 0.2775}, {5, 10, 0.2366, 0.7634}, {95, 100, 0.8882, 0.9785}, {20, 20, 0.8389, 1.0}};
    for (const Case& c : cases) {
        double low = 0, high = 0;
        WilsonInterval(c.finished, c.trials, low, high);
        EXPECT_NEAR(low, c.low, 0.0005) << c.finished << "/" << c.trials;
        EXPECT_NEAR(high, c.high, 0.0005) << c.finished << "/" << c.trials;
    }
}

}  // namespace
