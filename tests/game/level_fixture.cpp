// The hand-built world of the level-play tests.
#include "level_fixture.h"

#include <string>

#include "game/zarvell2.h"
#include "levels/levels.h"

// Writes every picture the fixture world loads, so later loads find files of known sizes.
void LevelPlay::SetUp()
{
    // Clears game state and held keys left by an earlier test before anything is built.
    ResetGame();
    ReleaseAllKeys();
    for (const char* name : {"zarvell-right_all-1", "zarvell-right_all-2", "zarvell-left_all-1", "zarvell-left_all-2"})
        WritePicture(std::string("data/art/") + name + ".png", PLAYER_W, PLAYER_H, 220, 180, 40);
    WritePicture("data/art/sheller-left_walking-1.png", SHELLER_W, SHELLER_H, 30, 160, 60);
    WritePicture("data/art/sheller-right_walking-1.png", SHELLER_W, SHELLER_H, 30, 160, 60);
    WritePicture("data/art/sheller-dead-1.png", DEAD_W, DEAD_H, 90, 90, 90);
    WritePicture("ground.png", 600, 75);
    WritePicture("ledge.png", 200, 20);
    WritePicture("wall.png", 40, 300);
    WritePicture("block.png", 100, 200);
    level = 1;
    FreshWorld();
}

void LevelPlay::TearDown()
{
    ReleaseAllKeys();
    // Ends the death watch that FreshWorld turned on.
    StopWatchingDeaths();
}

void LevelPlay::FreshWorld()
{
    ResetGame();
    mode = MODE_LEVEL;
    levelEnd = NO_END;
    // Starts the frame timer now, so the first frame is not counted as late.
    startTime = clock.Now();
    WatchDeaths(true);
}

void LevelPlay::PutPlayer(int y)
{
    SetUpPlayer();
    player.SetPos(150, y);
}

int LevelPlay::PutPlatform(int x, int y, const char* file)
{
    AddPlatform(x, y, file, 0);
    // AddPlatform appends, so the new platform is the last entry.
    return numObjects - 1;
}

int LevelPlay::PutSheller(int x, int y, int type, int speed)
{
    // Takes the next free entry and counts it in one step.
    int n = numObjects++;
    zve_Object& s = object[n];
    s.SetExists(true);
    s.SetStatus(STATUS_ENEMY);
    s.LoadFrame(0, "data/art/sheller-left_walking-1.png");
    s.LoadFrame(1, "data//art/sheller-right_walking-1.png");
    s.LoadFrame(TYPE_DEAD, "data//art/sheller-dead-1.png");
    s.SetType(type);
    s.SetMovementType(MOVE_PATROL);
    s.SetMoveSpeed(speed);
    s.SetPos(x, y);
    return n;
}

void LevelPlay::Frame(const std::vector<int>& keys)
{
    // Releases first, so only the listed keys are held.
    ReleaseAllKeys();
    for (int key : keys)
        HoldKey(key);
    // Resets the timer each frame so no frame runs late; tests that want a late frame set
    // startTime and call Level themselves.
    startTime = clock.Now();
    ::testing::internal::CaptureStderr();  // a restart here reports the level's missing pictures
    Level();
    ::testing::internal::GetCapturedStderr();
}

void LevelPlay::RunPlayerTable(const std::vector<PlayerRow>& rows)
{
    int done = 0;
    for (const PlayerRow& row : rows) {
        // Rows must be in rising frame order: for rows at frames 1 and 3, frame 1 runs with row
        // one's keys, then frames 2 and 3 run with row two's keys.
        while (done < row.frame) {
            Frame(row.keys);
            done++;
        }
        EXPECT_EQ(player.GetY(), row.y) << "frame " << row.frame;
        EXPECT_EQ(jumping, row.jumping) << "frame " << row.frame;
        EXPECT_EQ(falling, row.falling) << "frame " << row.frame;
        EXPECT_EQ(jumpingHeight, row.jumpingHeight) << "frame " << row.frame;
    }
}
