// The tests that record and replay whole games: the game's demo hooks, a fresh game, and the replay's end.
#include "demo_fixture.h"

#include "fixtures.h"
#include "game/replay.h"
#include "keys.h"
#include "levelstart.h"

// Static, because the game's end hook takes a plain function: NoteEnd, itself static, can only
// reach class-level state.
bool DemoGameTest::ended = false;
long long DemoGameTest::endState[ZVE_DEMO_STATE_VALUES];
int DemoGameTest::endValues = 0;

void DemoGameTest::NoteEnd()
{
    ended = true;
    // The state is captured at the moment the replay ends, before TearDown resets the game.
    endValues = DemoStateValues(endState);
}

void DemoGameTest::SetUp()
{
    ResetGame();
    ReleaseAllKeys();
    zve_demoState = DemoStateValues;
    zve_demoEnded = NoteEnd;
    // The statics outlive each test, so the previous test's end is cleared here.
    ended = false;
    endValues = 0;
    WatchDeaths(true);
}

void DemoGameTest::TearDown()
{
    zve_FinishDemo();
    StopWatchingDeaths();
    zve_demoState = NULL;
    zve_demoEnded = NULL;
    ReleaseAllKeys();
    ResetGame();
}

void DemoGameTest::ExpectEndAsRecorded()
{
    zve_DemoEnd end;
    ASSERT_TRUE(zve_DemoRecordedEnd(end)) << "the demo has no end record";
    // Counts are compared first, so the loop never reads entries of endState that NoteEnd did not
    // fill.
    ASSERT_EQ(end.values, endValues);
    for (int i = 0; i < end.values; i++)
        EXPECT_EQ(endState[i], end.value[i]) << "value " << i;
}
