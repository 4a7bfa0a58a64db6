// A run recorded through the frame loop replays frame by frame: late and nested frames, a pause on focus loss, p, deaths.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "demo_fixture.h"
#include "fake_clock.h"
#include "fixtures.h"
#include "game/replay.h"
#include "game/zarvell2.h"
#include "globals.h"
#include "keys.h"
#include "levelstart.h"

namespace {

// The state a frame leaves, as one line to compare.
std::string State()
{
    long long v[ZVE_DEMO_STATE_VALUES];
    int n = DemoStateValues(v);
    std::string line = "music " + std::to_string(musicTicks) + " start " + std::to_string(startTime) +
                       (jumping ? " jumping" : "") + (falling ? " falling" : "") + " objects " +
                       std::to_string(numObjects);
    for (int i = 0; i < n; i++)
        line += " " + std::to_string(v[i]);
    return line;
}

void LoseFocus()
{
    SDL_Event e;
    e.type = SDL_ACTIVEEVENT;
    e.active.gain = 0;
    e.active.state = SDL_APPINPUTFOCUS;
    SDL_PushEvent(&e);
}

class Replay : public DemoGameTest
{
protected:
    void SetUp() override
    {
        DemoGameTest::SetUp();
        path = "/tmp/zarvell2-replay-test-" + std::to_string(getpid()) + ".demo";
    }
    void TearDown() override
    {
        DemoGameTest::TearDown();
        unlink(path.c_str());
        unlink((path + ".part").c_str());
    }
    std::string path;
};

// What happens at each frame of the recording: the keys held, and anything else done before it.
struct Step
{
    int frame;                 // from this frame on
    std::initializer_list<int> keys;
    std::function<void(FakeClock&)> also;
};

TEST_F(Replay, ARecordedRunReplaysFrameByFrameWhateverTheKeyboardSays)
{
    const int FRAMES = 420;
    // Late frames: a frame whose work takes 45 ms opens a nested frame.
    auto late = [](FakeClock& c) { c.JumpAfterReading(30, 45); };
    const Step steps[] = {
        {0, {}, nullptr},
        {5, {SDLK_RETURN}, nullptr},                     // the title: start
        {8, {}, nullptr},
        {20, {SDLK_RIGHT, SDLK_c}, nullptr},             // walk, harmless
        {60, {SDLK_RIGHT, SDLK_UP, SDLK_c}, late},       // jump, in a late frame
        {64, {SDLK_RIGHT, SDLK_c}, nullptr},
        {100, {SDLK_RIGHT, SDLK_c}, [](FakeClock&) { LoseFocus(); }},  // paused
        {110, {SDLK_p}, nullptr},                        // resumed
        {112, {SDLK_RIGHT}, late},                       // shellers kill from here on
        {113, {SDLK_RIGHT}, nullptr},
        {200, {SDLK_LEFT, SDLK_m}, late},                // the music off
        {202, {SDLK_RIGHT, SDLK_UP}, nullptr},
        {300, {SDLK_RIGHT}, nullptr},
    };
    std::vector<std::string> recorded;
    bool paused = false;
    WatchDeaths(true);
    {
        FakeClock clock(1000);
        zve_RecordDemo(path.c_str(), "test", 0, 42);
        ASSERT_EQ(zve_demoMode, ZVE_DEMO_RECORDING);
        size_t next = 0;
        for (int frame = 0; frame < FRAMES; frame++) {
            while (next < sizeof steps / sizeof steps[0] && steps[next].frame == frame) {
                ReleaseAllKeys();
                for (int key : steps[next].keys)
                    HoldKey(key);
                if (steps[next].also)
                    steps[next].also(clock);
                next++;
            }
            MainLoop();
            recorded.push_back(State());
            paused = paused || mode == MODE_PAUSE;
        }
        EXPECT_GT(zve_DemoFramesPlayed(), FRAMES) << "no frame ran late enough to nest";
        zve_FinishDemo();
    }
    const int deaths = DeathsSeen();
    EXPECT_GT(deaths, 0) << "the run was to die";
    EXPECT_TRUE(paused) << "the run was to pause on losing the focus";
    EXPECT_EQ(access((path + ".part").c_str(), F_OK), -1) << "the temporary file is left";
    ASSERT_EQ(access(path.c_str(), R_OK), 0) << "the finished demo is missing";

    // Another clock, another seed in rand, other keys held: the demo decides.
    ResetGame();
    WatchDeaths(true);
    srand(7);
    HoldOnly({SDLK_LEFT, SDLK_UP, SDLK_p});
    FakeClock clock(77777);
    ASSERT_TRUE(zve_LoadDemo(path.c_str()));
    zve_PlayDemo(true);
    std::vector<std::string> replayed;
    for (int frame = 0; frame < FRAMES + 10 && !ended; frame++) {
        MainLoop();
        if (!ended)
            replayed.push_back(State());
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(zve_demoMode, ZVE_DEMO_OFF);
    EXPECT_EQ(DeathsSeen(), deaths);
    StopWatchingDeaths();
    ASSERT_EQ(replayed.size(), recorded.size());
    int differing = 0, first = -1;
    for (size_t i = 0; i < recorded.size(); i++)
        if (replayed[i] != recorded[i] && differing++ == 0)
            first = (int)i;
    EXPECT_EQ(differing, 0) << "first at frame " << first << ":\nrecorded " << recorded[first] << "\nreplayed "
                            << replayed[first];
    ExpectEndAsRecorded();
}

}  // namespace
