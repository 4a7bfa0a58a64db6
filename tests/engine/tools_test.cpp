// The rectangle overlap test, the object overlap test and bounded random numbers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "engine/tools.h"
#include "scripted_rand.h"
#include "engine/zvengine.h"
#include "fixtures.h"

namespace {

struct Overlap
{
    const char* what;
    // Fields follow Collision's argument order. Edges count: the first rectangle at x 0, width 10,
    // ends at 10, so a second starting at 10 meets it and one starting at 11 does not.
    int x1, x2, y1, y2, w1, w2, h1, h2;
    bool hits;
};

// In these rows a negative size reaches back from the start: x 12 with width -5 covers 7 to 12 and
// meets the second's 10 to 15. A zero size is a point that still meets what it lies on.
const Overlap overlaps[] = {
    {"touching along x = 10", 0, 10, 0, 0, 10, 5, 10, 10, true},
    {"one-pixel gap", 0, 11, 0, 0, 10, 5, 10, 10, false},
    {"touching along y = 10", 0, 0, 0, 10, 10, 10, 10, 5, true},
    {"one-pixel gap below", 0, 0, 0, 11, 10, 10, 10, 5, false},
    {"touching at a corner", 0, 10, 0, 10, 10, 5, 10, 5, true},
    {"first encloses second", 0, 2, 0, 2, 10, 3, 10, 3, true},
    {"second encloses first", 2, 0, 2, 0, 3, 10, 3, 10, true},
    {"two points at the same place", 5, 5, 5, 5, 0, 0, 0, 0, true},
    {"point on an edge", 10, 0, 3, 0, 0, 10, 0, 10, true},
    {"x overlaps, y apart", 0, 5, 0, 100, 10, 10, 10, 10, false},
    {"y overlaps, x apart", 0, 100, 0, 5, 10, 10, 10, 10, false},
    {"negative width starting inside", 12, 10, 0, 0, -5, 5, 10, 10, true},
    {"negative height ending above", 0, 0, 30, 10, 10, 10, -25, 10, true},
    {"negative height, start below", 0, 0, 30, 10, 10, 10, -5, 10, false},
    {"first inside, no shared edge", 3, 0, 3, 0, 2, 10, 2, 10, true},
};

TEST(Collision, TableOfCases)
{
    for (const Overlap& c : overlaps)
        EXPECT_EQ(Collision(c.x1, c.x2, c.y1, c.y2, c.w1, c.w2, c.h1, c.h2), c.hits) << c.what;
}

// TYPE_RIGHT shows set 0, the 20 wide box; TYPE_LEFT shows set 1, the 60 wide picture.
TEST(Collision, ObjectsUseTheirCurrentFrames)
{
    ScratchFolder folder;
    WritePicture("box.png", 20, 10);
    WritePicture("wide.png", 60, 10);
    TestObject a, b;
    a.SetExists(true);
    a.LoadFrame(0, "box.png");
    a.LoadFrame(1, "wide.png");
    a.SetType(TYPE_RIGHT);
    b.SetExists(true);
    b.LoadFrame(0, "box.png");
    b.SetType(TYPE_RIGHT);
    // b covers x 50 to 70 and y 5 to 15; a, left at 0, 0 by the reset, covers y 0 to 10.
    b.SetPos(50, 5);

    EXPECT_TRUE(CollisionObjects(a, a)) << "an object meets itself";
    EXPECT_FALSE(CollisionObjects(a, b)) << "20 wide at 0 does not reach 50";
    a.SetType(TYPE_LEFT);
    EXPECT_TRUE(CollisionObjects(a, b)) << "60 wide does";
    EXPECT_TRUE(CollisionObjects(b, a));
    b.SetPos(50, 11);
    EXPECT_FALSE(CollisionObjects(a, b)) << "one pixel below";
}

// low and high bound the results; a minimum below 1 acts as 1, so -3 to 2 gives 1 to 2.
struct Range
{
    int min, max;
    int low, high;  // what may come out
};

TEST(RandomNumber, StaysInRangeAndReachesBothEnds)
{
    const Range ranges[] = {
        {1, 1, 1, 1}, {0, 4, 1, 4}, {-3, 2, 1, 2}, {1, 2, 1, 2}, {1, 5, 1, 5},
        {1, 10, 1, 10}, {4, 8, 4, 8}, {2, 9, 2, 9}, {4, 14, 4, 14}, {10, 18, 10, 18}, {3, 10, 3, 10},
    };
    // A fixed seed makes every run draw the same values.
    srand(12345);
    for (const Range& r : ranges) {
        std::set<int> seen;
        for (int i = 0; i < 2000; i++) {
            int n = RandomNumber(r.min, r.max);
            ASSERT_GE(n, r.low) << r.min << ".." << r.max;
            ASSERT_LE(n, r.high) << r.min << ".." << r.max;
            seen.insert(n);
        }
        EXPECT_EQ((int)seen.size(), r.high - r.low + 1) << "every value turns up: " << r.min << ".." << r.max;
    }
}

// Each draw gives its remainder by max, plus 1; one below min is drawn again.
TEST(RandomNumber, TakesRemainderPlusOneAndDrawsAgainBelowTheMinimum)
{
    // Traced for 10 to 18: the draw 3 gives 3 % 18 + 1 = 4 and 26 gives 9, both below 10 and drawn
    // again; 9 gives 10 after three draws.
    struct Case { int min, max; std::initializer_list<int> draws; int result; int drawsTaken; } cases[] = {
        {1, 1, {12345}, 1, 1},
        {0, 4, {0}, 1, 1},          // a minimum of 0 acts as 1: never 0
        {0, 4, {7}, 4, 1},
        {4, 8, {2, 7}, 8, 2},       // 3 is below 4: drawn again
        {10, 18, {3, 26, 9}, 10, 3},
        {10, 18, {17}, 18, 1},
    };
    for (const Case& c : cases) {
        ScriptedRand rand(c.draws);
        EXPECT_EQ(RandomNumber(c.min, c.max), c.result) << c.min << ".." << c.max;
        // Checking the draws taken catches an extra or missing redraw even when the result happens
        // to match.
        EXPECT_EQ(rand.Draws(), c.drawsTaken) << c.min << ".." << c.max;
    }
}

}  // namespace
