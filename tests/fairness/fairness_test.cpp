// The fairness report's parts: its picture of level play against the game, the take-off windows, and the human model.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <random>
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
#include "play.h"
#include "search.h"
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

// A budget of counted work stops each part of the check partway, where it
// says so, and never before the work it was given: with one unit more than a
// whole run takes, the run is the same as with none.
TEST_F(Fairness, ABudgetOfWorkStopsEachPartPartwayAndNoSooner)
{
    const ModelPlayer me = {150, 32, 48};
    ModelState world;
    world.py = 400 - me.ph;
    world.falling = false;
    world.things.push_back({0, 400, 600, 80, true, 0, 0, false, 0});
    world.things.push_back({800, 400, 2000, 80, true, 0, 0, false, 1});
    long long before = modelWork;
    LevelWindows whole = FollowWay(me, world, 2400);
    const long long wayWork = modelWork - before;
    ASSERT_TRUE(whole.reachesEnd) << whole.stuck;
    LevelWindows enough = FollowWay(me, world, 2400, wayWork + 1);
    EXPECT_TRUE(enough.reachesEnd) << enough.stuck;
    EXPECT_FALSE(enough.outOfBudget);
    EXPECT_EQ(enough.jumps.size(), whole.jumps.size());
    LevelWindows cut = FollowWay(me, world, 2400, wayWork / 2);
    EXPECT_FALSE(cut.reachesEnd);
    EXPECT_TRUE(cut.outOfBudget);
    EXPECT_EQ(cut.stuck.rfind("followed to x ", 0), 0u) << cut.stuck;

    // The search on level one's start, with c held, for 120 frames.
    BuildLevel(1, 1);
    SearchResult full = Search(10, 120, HOLD_C);
    ASSERT_FALSE(full.outOfBudget);
    ASSERT_GT(full.work, 0);
    BuildLevel(1, 1);
    SearchResult same = Search(10, 120, HOLD_C, full.work + 1);
    EXPECT_FALSE(same.outOfBudget);
    EXPECT_EQ(same.simulated, full.simulated);
    EXPECT_EQ(same.furthest, full.furthest);
    BuildLevel(1, 1);
    SearchResult half = Search(10, 120, HOLD_C, full.work / 2);
    EXPECT_TRUE(half.outOfBudget);
    EXPECT_FALSE(half.finished);
    EXPECT_GE(half.work, full.work / 2);
    EXPECT_LT(half.simulated, full.simulated);

    // The human model stops alive, neither finished nor dead, and further on
    // the more it is given.
    HumanOptions person;
    person.withC = true;
    HumanTrial little = PlayHuman(1, 1, 0, person, 100000);
    HumanTrial more = PlayHuman(1, 1, 0, person, 1000000);
    for (const HumanTrial& t : {little, more}) {
        EXPECT_TRUE(t.outOfBudget);
        EXPECT_FALSE(t.finished);
        EXPECT_EQ(t.death, "");
    }
    EXPECT_GT(little.frames, 0);
    EXPECT_GT(more.frames, little.frames);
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

// The model's milliseconds in frames of 20 ms * 100 / speed: at half speed
// the same reaction, hold and span are half as many frames; a press lands in
// a span centred on its frame, and the outermost frames it touches are
// weighted by the part of them it covers.
TEST(HumanTiming, MillisecondsBecomeFramesOfTheGameSpeed)
{
    struct Case
    {
        int reactionMs, spreadMs, holdMs, speed;
        int reaction, hold, reach;
        double edge;  // how likely each outermost shift is against one inside
    };
    const Case cases[] = {
        {160, 60, 80, 100, 8, 4, 1, 1.0},     // the defaults: 8 frames, a frame off either way, blocks of 4
        {160, 60, 80, 80, 6, 3, 1, 0.7},      // a frame of 25 ms: 6.4, 3.2, a span of 2.4 frames
        {160, 60, 80, 65, 5, 3, 1, 0.475},    // 30.8 ms: 5.2, 2.6, 1.95
        {160, 60, 80, 50, 4, 2, 1, 0.25},     // 40 ms: half of every one, a span of 1.5 frames
        {160, 20, 80, 100, 8, 4, 0, 1.0},     // a span of one frame: always on time
        {160, 40, 80, 50, 4, 2, 0, 1.0},      // 40 ms at half speed: one frame again
        {160, 0, 80, 100, 8, 4, 0, 1.0},      // no spread at all
        {160, 100, 80, 100, 8, 4, 2, 1.0},    // five frames: two off either way, all alike
        {200, 140, 10, 50, 5, 1, 2, 0.25},    // 3.5 frames: two off only when the span's ends reach that far
        {0, 60, 10, 100, 0, 1, 1, 1.0},       // no reaction; a hold never rounds to nothing
    };
    for (const Case& c : cases) {
        HumanOptions o;
        o.reactionMs = c.reactionMs;
        o.spreadMs = c.spreadMs;
        o.holdMs = c.holdMs;
        o.speed = c.speed;
        HumanTiming t = TimingAt(o);
        SCOPED_TRACE(std::to_string(c.reactionMs) + "/" + std::to_string(c.spreadMs) + "/" +
                     std::to_string(c.holdMs) + " ms at speed " + std::to_string(c.speed));
        EXPECT_EQ(t.reaction, c.reaction);
        EXPECT_EQ(t.hold, c.hold);
        EXPECT_EQ(t.reach, c.reach);
        ASSERT_GT(t.edgeDen, 0);
        EXPECT_NEAR(std::min(1.0, (double)t.edgeNum / t.edgeDen), c.edge, 1e-9);
    }
}

// The hands' shifts come out as often as the span says. At full speed, a span
// of three frames, they are the very draws of a plain uniform choice of -1, 0
// or +1 from the same stream, so that the trials are the same as they were
// when the model counted in frames.
TEST(HumanTiming, PressesLandAsTheSpanSays)
{
    struct Case
    {
        int spreadMs, speed;
        double early, onTime, late, twoOff;  // shares of -1, 0, +1, and of +-2
    };
    const Case cases[] = {
        {60, 100, 1 / 3.0, 1 / 3.0, 1 / 3.0, 0},
        {60, 80, 0.7 / 2.4, 1 / 2.4, 0.7 / 2.4, 0},
        {60, 50, 1 / 6.0, 2 / 3.0, 1 / 6.0, 0},
        {140, 50, 1 / 3.5, 1 / 3.5, 1 / 3.5, 0.5 / 3.5},
        {20, 100, 0, 1, 0, 0},
    };
    const int draws = 60000;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.spreadMs) + " ms at speed " + std::to_string(c.speed));
        HumanOptions o;
        o.spreadMs = c.spreadMs;
        o.speed = c.speed;
        HumanTiming t = TimingAt(o);
        std::mt19937 random(7);
        int count[5] = {};
        for (int d = 0; d < draws; d++) {
            int s = DrawShift(t, random);
            ASSERT_LE(std::abs(s), 2);
            count[s + 2]++;
        }
        // 60000 draws: a share is within 0.005 of its chance but once in thousands of streams.
        EXPECT_NEAR((double)count[1] / draws, c.early, 0.01);
        EXPECT_NEAR((double)count[2] / draws, c.onTime, 0.01);
        EXPECT_NEAR((double)count[3] / draws, c.late, 0.01);
        EXPECT_NEAR((double)(count[0] + count[4]) / draws, c.twoOff, 0.01);
    }
    HumanTiming full = TimingAt(HumanOptions());
    std::mt19937 drawn(11), plain(11);
    std::uniform_int_distribution<int> shift(-1, 1);
    for (int d = 0; d < 1000; d++)
        ASSERT_EQ(DrawShift(full, drawn), shift(plain)) << "draw " << d;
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
