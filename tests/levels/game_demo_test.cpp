// The recorded demo of a game's start (golden/game.demo): title, level one finished, a death on level two; it replays there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "demo_fixture.h"
#include "fake_clock.h"
#include "fixtures.h"
#include "game/replay.h"
#include "game/zarvell2.h"
#include "globals.h"
#include "golden.h"
#include "keys.h"
#include "keyscript.h"
#include "levelstart.h"

namespace {

std::string DemoFile()
{
    return std::string(GOLDEN_DIR) + "/game.demo";
}

using GameDemo = DemoGameTest;

// Plays from the title: Enter, level one with the scripted player's recorded
// keys, then level two walking right with the shellers harmful until a death
// and a little after. Records it into the demo file.
void RecordGameDemo()
{
    Golden one;
    ASSERT_TRUE(ReadGolden(GoldenPath(GOLDEN_DIR, 1), one));
    FakeClock clock(1000);
    zve_RecordDemo(DemoFile().c_str(), GameVersion(), 0, one.seed);
    int played = 0, afterDeath = 0;
    for (int frame = 0; frame < 5000 && afterDeath < 25; frame++) {
        ReleaseAllKeys();
        if (frame == 3)
            HoldKey(SDLK_RETURN);
        else if (mode == MODE_LEVEL && level == 1 && played < (int)one.keys.size())
            HoldKeys(one.keys[played++]);
        else if (mode == MODE_LEVEL && level == 2)
            HoldKeys(frame % 40 == 0 ? HOLD_RIGHT | HOLD_UP : HOLD_RIGHT);
        MainLoop();
        if (DeathsSeen() > 0)
            afterDeath++;
    }
    zve_FinishDemo();
}

TEST_F(GameDemo, ReplaysThroughLevelOneToADeathOnLevelTwo)
{
    if (getenv("ZARVELL2_WRITE_GOLDEN")) {
        RecordGameDemo();
        ASSERT_EQ(level, 2);
        ASSERT_GT(DeathsSeen(), 0);
        ResetGame();
        WatchDeaths(true);
    }
    ASSERT_TRUE(zve_LoadDemo(DemoFile().c_str()));
    zve_PlayDemo(true);
    int frames = 0;
    bool sawLevelOne = false;
    while (!ended && frames < 10000) {
        MainLoop();
        frames++;
        sawLevelOne = sawLevelOne || (mode == MODE_LEVEL && level == 1);
    }
    ASSERT_TRUE(ended);
    EXPECT_TRUE(sawLevelOne);
    EXPECT_EQ(endState[0], 2) << "the level at the end";
    EXPECT_GT(DeathsSeen(), 0);
    ExpectEndAsRecorded();
}

}  // namespace
