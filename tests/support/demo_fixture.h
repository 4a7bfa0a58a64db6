// The tests that record and replay whole games: the game's demo hooks, a fresh game, and the replay's end.
#ifndef TEST_DEMO_FIXTURE_H
#define TEST_DEMO_FIXTURE_H

#include <gtest/gtest.h>

#include "demo/demo.h"

// A fresh game with no key held, deaths watched (the level rebuilt as the
// game does) and the demo hooks set as the game sets them, but for the end of
// a replay: instead of printing and exiting, it is noted with the game's
// state then. Everything is put back afterwards, a demo still on finished.
class DemoGameTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Checks the state noted at the replay's end against the recording's end record.
    void ExpectEndAsRecorded();

    static bool ended;  // the replay has played its last frame
    static long long endState[ZVE_DEMO_STATE_VALUES];
    static int endValues;

private:
    static void NoteEnd();
};

#endif
