// A small hand-built world for level-play tests: known picture sizes, no randomness.
#ifndef LEVEL_FIXTURE_H
#define LEVEL_FIXTURE_H

#include <gtest/gtest.h>

#include <vector>

#include "fake_clock.h"
#include "fixtures.h"
#include "globals.h"
#include "keys.h"
#include "levelstart.h"

// One row of a frame-by-frame table: the frame's number, the keys held in it
// and in the frames since the previous row, and the player's state after it.
struct PlayerRow
{
    int frame;
    std::vector<int> keys;
    int y;
    bool jumping;
    bool falling;
    int jumpingHeight;
};

// Sizes of the fixture pictures.
const int PLAYER_W = 30, PLAYER_H = 50;
const int SHELLER_W = 32, SHELLER_H = 40;
const int DEAD_W = 32, DEAD_H = 12;

// Level play on a scratch world. The player stands at x 150; pictures:
// "ground.png" 600x75, "ledge.png" 200x20, "wall.png" 40x300, "block.png" 100x200.
// Deaths are watched: a restart of the level is counted, then done as the game does it.
class LevelPlay : public ::testing::Test
{
protected:
    ScratchFolder folder;
    FakeClock clock;

    void SetUp() override;
    void TearDown() override;

    // An empty world again, in level play, with no end in reach and no death seen.
    void FreshWorld();

    // The player with its four fixture frames at (150, y).
    void PutPlayer(int y);
    // A platform with no shellers; returns its entry.
    int PutPlatform(int x, int y, const char* file);
    // A sheller built by hand: no random draws. Returns its entry.
    int PutSheller(int x, int y, int type, int speed);
    // One frame of level play with exactly these keys held.
    void Frame(const std::vector<int>& keys);
    // Runs frames 1, 2, ... and checks the player after each frame that has a row.
    void RunPlayerTable(const std::vector<PlayerRow>& rows);
    // True once level play has restarted the level since the world was made.
    bool Restarted() const { return DeathsSeen() > 0; }

    static const int NO_END = 1000000;
};

#endif
