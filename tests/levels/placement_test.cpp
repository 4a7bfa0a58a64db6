// Placement: platforms and shellers appended to the object table, their positions, pictures and speeds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/tools.h"
#include "fixtures.h"
#include "globals.h"
#include "levels/levels.h"
#include "scripted_rand.h"

namespace {

// Shellers 32x30 walking right, 40x26 walking left; dead picture d is 10 + d wide.
class Placement : public ::testing::Test
{
protected:
    ScratchFolder folder;

    // Each picture is written with a distinct size so that a width identifies which picture was
    // used. The dead pictures are 11 to 15 wide, so a dead width of 10 + d means picture d was
    // drawn.
    void SetUp() override
    {
        ResetGame();
        WritePicture("data/art/sheller-left_walking-1.png", 32, 30);
        WritePicture("data/art/sheller-right_walking-1.png", 40, 26);
        for (int d = 1; d <= 5; d++)
            WritePicture("data/art/sheller-dead-" + std::to_string(d) + ".png", 10 + d, 12);
        WritePicture("p240.png", 240, 50);
        WritePicture("p500.png", 500, 40);
        // A fixed seed for the tests that use the real rand, so their counts and ranges repeat.
        srand(2024);
    }
};

// count is what is asked for; added is the number of entries that appear, the platform included.
struct CountCase
{
    int count;
    int added;
};

TEST_F(Placement, AddsThePlatformThenItsShellersInOrder)
{
    // A count of zero or below adds the platform alone.
    const CountCase cases[] = {{0, 1}, {-3, 1}, {1, 2}, {4, 5}};
    for (const CountCase& c : cases) {
        // Both placement functions must follow the same rules for counts and entry fields.
        for (auto place : {AddPlatform, AddPlatformWithLine}) {
            int before = numObjects;
            place(1000, 300, "p500.png", c.count);
            ASSERT_EQ(numObjects, before + c.added) << "count " << c.count;
            const zve_Object& platform = object[before];
            EXPECT_TRUE(platform.GetExists());
            EXPECT_EQ(platform.GetStatus(), STATUS_PLATFORM);
            EXPECT_EQ(platform.GetType(), TYPE_RIGHT);
            EXPECT_EQ(platform.GetMovementType(), MOVE_NONE);
            EXPECT_EQ(platform.GetX(), 1000);
            EXPECT_EQ(platform.GetY(), 300);
            EXPECT_EQ(platform.GetWidth(), 500);
            for (int i = before + 1; i < numObjects; i++) {
                const zve_Object& s = object[i];
                EXPECT_TRUE(s.GetExists());
                EXPECT_EQ(s.GetStatus(), STATUS_ENEMY);
                EXPECT_EQ(s.GetMovementType(), MOVE_PATROL);
                EXPECT_TRUE(s.GetType() == TYPE_RIGHT || s.GetType() == TYPE_LEFT);
                EXPECT_EQ(s.GetFrame(TYPE_RIGHT, 0)->w, 32);
                EXPECT_EQ(s.GetFrame(TYPE_LEFT, 0)->w, 40);
                ASSERT_NE(s.GetFrame(TYPE_DEAD, 0), nullptr);
                EXPECT_EQ(s.GetLastFrame(TYPE_DEAD), 0);
                // This is the animation delay that ResetGame leaves, which is separate from the
                // movement speed that the draws set.
                EXPECT_EQ(s.GetSpeed(), 20) << "animation delay as the reset leaves it";
            }
        }
    }
}

// Draws that place one sheller facing `type` (slow, speed 1 on level one):
// dead picture 1, the direction, a selector that is not the fast one, a speed.
void ScriptShellerFacing(ScriptedRand& draws, int type)
{
    // Draw 0 gives dead picture 0 % 5 + 1 = 1. The second draw picks the facing, 0 for right and 1
    // for left. Selector 0 is not the fast one, and speed draw 0 gives 0 % max + 1 = 1.
    draws.Add({0, type == TYPE_RIGHT ? 0 : 1, 0, 0});
}

TEST_F(Placement, SpreadsShellersApartOnlyWhileThePositionStaysBelowThePlatformWidth)
{
    // Four shellers facing right (32 wide) on a 240-wide platform at x 100:
    // c = 138.4, 176.8, 215.2, 253.6, and the last is not below 240.
    const int expected[] = {138, 176, 215, 100};
    {
        ScriptedRand draws;
        for (int k = 0; k < 4; k++)
            ScriptShellerFacing(draws, TYPE_RIGHT);
        // Each sheller is placed at 100 + 1.2 * 32 * k, cut down to an int. The fourth position,
        // 253.6, is not below 240, so that sheller falls back to the platform's x of 100.
        AddPlatform(100, 405, "p240.png", 4);
    }
    for (int k = 1; k <= 4; k++) {
        EXPECT_EQ(object[k].GetX(), expected[k - 1]) << "sheller " << k;
        EXPECT_EQ(object[k].GetY(), 405 - 30);
    }

    // A platform whose x is at least its width: every sheller at its left edge.
    numObjects = 0;
    // The first position, 1038.4, is already not below the width of 500, so all six shellers stand
    // at 1000.
    AddPlatform(1000, 300, "p500.png", 6);
    for (int k = 1; k <= 6; k++)
        EXPECT_EQ(object[k].GetX(), 1000) << "sheller " << k;
}

TEST_F(Placement, PositionUsesTheSizeOfTheStartingDirectionsPicture)
{
    struct Case { int type; int width; int height; } cases[] = {{TYPE_RIGHT, 32, 30}, {TYPE_LEFT, 40, 26}};
    for (const Case& c : cases) {
        ScriptedRand draws;
        ScriptShellerFacing(draws, c.type);
        ScriptShellerFacing(draws, c.type);
        numObjects = 0;
        // Both calls together fill four entries. Entry 1 is the line sheller at 0 + 2 * width,
        // entry 2 the second platform, and entry 3 the spread sheller at (int)(1.2 * width), which
        // is 38 or 48.
        AddPlatformWithLine(0, 405, "p240.png", 1);
        AddPlatform(0, 405, "p240.png", 1);
        EXPECT_EQ(object[1].GetType(), c.type);
        EXPECT_EQ(object[1].GetX(), 2 * c.width) << "in a line";
        EXPECT_EQ(object[1].GetY(), 405 - c.height);
        EXPECT_EQ(object[3].GetX(), (int)(c.width * 1.2)) << "spread apart";
        EXPECT_EQ(object[3].GetY(), 405 - c.height);
    }
}

TEST_F(Placement, LinesPackShellersFromTwoWidthsInWhateverThePlatformsWidth)
{
    {
        // Right-facing shellers are 32 wide.
        ScriptedRand draws;
        for (int k = 0; k < 3; k++)
            ScriptShellerFacing(draws, TYPE_RIGHT);
        // The line positions are 6468 + 32 * 2, then one width further for each: 6532, 6564 and
        // 6596. The platform's 240 width never stops the line.
        AddPlatformWithLine(6468, 398, "p240.png", 3);
    }
    EXPECT_EQ(object[1].GetX(), 6532);
    EXPECT_EQ(object[2].GetX(), 6564);
    EXPECT_EQ(object[3].GetX(), 6596);
    EXPECT_EQ(object[3].GetY(), 398 - 30);

    numObjects = 0;
    // With no scripted draws, the twelfth sheller is at least 13 * 32 = 416 from x 0, past the
    // platform's 240.
    AddPlatformWithLine(0, 100, "p240.png", 12);
    EXPECT_GT(object[12].GetX(), 240) << "a long line runs on past the platform's end";
}

struct SpeedCase
{
    int level;
    bool line;
    int low, high;
};

TEST_F(Placement, SpeedsComeFromTheRangesOfTheLevelAndTheOperation)
{
    // Only level three tells the two apart: its lines start at 3, and shellers spread apart start
    // at 5.
    const SpeedCase cases[] = {
        {1, false, 1, 8}, {1, true, 1, 8},
        {2, false, 2, 14}, {2, true, 2, 14},
        {3, false, 5, 18}, {3, true, 3, 18},
    };
    for (const SpeedCase& c : cases) {
        level = c.level;
        int lowest = 1000, highest = -1000;
        // Ten batches of 50 shellers each make it likely that real draws reach both ends of every
        // range.
        for (int batch = 0; batch < 10; batch++) {
            numObjects = 0;
            (c.line ? AddPlatformWithLine : AddPlatform)(1000, 300, "p500.png", 50);
            for (int i = 1; i < numObjects; i++) {
                lowest = std::min(lowest, object[i].GetMoveSpeed());
                highest = std::max(highest, object[i].GetMoveSpeed());
            }
        }
        EXPECT_EQ(lowest, c.low) << "level " << c.level << (c.line ? " line" : "");
        EXPECT_EQ(highest, c.high) << "level " << c.level << (c.line ? " line" : "");
    }
}

// Each sheller draws, in this order: its dead picture, its direction, the
// selector of its level's fast range, then its speed from the chosen range,
// drawn again while below the range's minimum. A draw r gives r % max + 1.
struct DrawCase
{
    const char* what;
    int level;
    bool line;
    // The scripted return values of rand, in the order they are drawn.
    std::initializer_list<int> draws;
    int dead, type, speed;
    // How many times rand is called for one sheller.
    int drawsTaken;
};

TEST_F(Placement, EveryShellerDrawsDeadPictureDirectionSelectorAndSpeedInThatOrder)
{
    // Take the first row. Draw 2 gives dead picture 3, draw 1 faces left, draw 5 selects the fast
    // range, and 4 draws are taken. For an unknown level only the dead picture and the direction
    // are drawn, and the speed stays 0.
    const DrawCase cases[] = {
        {"level 1 fast", 1, false, {2, 1, 5, 3}, 3, TYPE_LEFT, 4, 4},
        {"level 1 slow", 1, false, {4, 0, 0, 2}, 5, TYPE_RIGHT, 3, 4},
        {"level 1 fast, a speed below 4 drawn again", 1, true, {0, 0, 5, 1, 6}, 1, TYPE_RIGHT, 7, 5},
        {"level 2 fast", 2, false, {1, 0, 1, 13}, 2, TYPE_RIGHT, 14, 4},
        {"level 2 slow, a speed below 2 drawn again", 2, true, {1, 1, 0, 0, 8}, 2, TYPE_LEFT, 9, 5},
        {"level 3 fast", 3, true, {3, 0, 1, 17}, 4, TYPE_RIGHT, 18, 4},
        {"level 3 slow, spread apart: from 5", 3, false, {3, 0, 2, 2, 4}, 4, TYPE_RIGHT, 5, 5},
        {"level 3 slow, in a line: from 3", 3, true, {3, 0, 2, 2}, 4, TYPE_RIGHT, 3, 4},
        {"no such level: standing, no speed drawn", 4, false, {0, 1}, 1, TYPE_LEFT, 0, 2},
    };
    for (const DrawCase& c : cases) {
        level = c.level;
        numObjects = 0;
        ScriptedRand draws(c.draws);
        (c.line ? AddPlatformWithLine : AddPlatform)(1000, 300, "p500.png", 1);
        const zve_Object& s = object[1];
        ASSERT_NE(s.GetFrame(TYPE_DEAD, 0), nullptr) << c.what;
        EXPECT_EQ(s.GetFrame(TYPE_DEAD, 0)->w, 10 + c.dead) << c.what;
        EXPECT_EQ(s.GetType(), c.type) << c.what;
        EXPECT_EQ(s.GetMoveSpeed(), c.speed) << c.what;
        EXPECT_EQ(draws.Draws(), c.drawsTaken) << c.what;
        // No more draws are taken than were scripted.
        EXPECT_EQ(draws.Overruns(), 0) << c.what;
    }
}

TEST_F(Placement, MissingPicturesGiveZeroSizesAndNoCrash)
{
    // The pictures that the calls below load are not found here.
    ScratchFolder empty;
    ::testing::internal::CaptureStderr();
    AddPlatform(100, 400, "data/art/none.png", 2);
    AddPlatformWithLine(100, 400, "data/art/none.png", 2);
    std::string err = ::testing::internal::GetCapturedStderr();
    // Each missing picture is reported with its path, and the sheller's path is built with a
    // doubled slash.
    EXPECT_NE(err.find("( fix data/art/none.png)"), std::string::npos);
    EXPECT_NE(err.find("( fix data//art/sheller-right_walking-1.png)"), std::string::npos);
    // Each call still adds its platform and two shellers, giving 3 + 3 = 6.
    EXPECT_EQ(numObjects, 6);
    EXPECT_EQ(object[1].GetWidth(), 0);
    EXPECT_EQ(object[1].GetY(), 400);
    // Entry 4 is the line's first sheller. With a zero width, its 100 + 0 * 2 stays at the
    // platform's x.
    EXPECT_EQ(object[4].GetX(), 100) << "a line of zero-wide shellers starts at the platform";
}

TEST_F(Placement, AFullTableRefusesFurtherObjectsWithAMessage)
{
    // Only two slots are left: the platform and one sheller fit, and the other four shellers are
    // refused.
    numObjects = MAX_OBJECTS - 2;
    ::testing::internal::CaptureStderr();
    AddPlatform(1000, 300, "p500.png", 5);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(numObjects, MAX_OBJECTS);
    EXPECT_EQ(object[MAX_OBJECTS - 2].GetStatus(), STATUS_PLATFORM);
    EXPECT_EQ(object[MAX_OBJECTS - 1].GetStatus(), STATUS_ENEMY);
    EXPECT_NE(err.find("Object table full"), std::string::npos) << err;

    ::testing::internal::CaptureStderr();
    // With the table full, even the platform is refused, and the message names its picture.
    AddPlatformWithLine(1000, 300, "p500.png", 1);
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(numObjects, MAX_OBJECTS);
    EXPECT_NE(err.find("p500.png not placed"), std::string::npos) << err;
}

}  // namespace
