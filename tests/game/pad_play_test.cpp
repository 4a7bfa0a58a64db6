// Playing with a gamepad, frame by frame: the stick walks, the bottom button jumps, start starts and pauses.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "demo/demo.h"
#include "desktop/pad.h"
#include "fake_pad.h"
#include "golden.h"
#include "keyscript.h"
#include "game/rules.h"
#include "game/zarvell2.h"
#include "level_fixture.h"
#include "levels/levels.h"

namespace {

const Sint16 FULL = 32767, FULL_BACK = -32768;

// Level play with an Xbox-style pad plugged in. Classic SDL 1.2 takes the
// pad's FIFO for two buttons, so there start is button 1 through the player's
// setting; on sdl12-compat it is the usual button 7.
class PadPlay : public LevelPlay
{
protected:
    std::unique_ptr<FakePad> pad;
    int start = ZVE_PAD_START;

    void SetUp() override
    {
        LevelPlay::SetUp();
        const char* setting = getenv("ZARVELL2_PAD_BUTTONS");
        hadSetting = setting != NULL;
        oldSetting = hadSetting ? setting : "";
        if (FakePad::OnClassicSdl()) {
            setenv("ZARVELL2_PAD_BUTTONS", "0,1", 1);
            start = 1;
        } else {
            unsetenv("ZARVELL2_PAD_BUTTONS");
        }
        pad = std::make_unique<FakePad>(6, 11, 1);
        ASSERT_TRUE(pad->Error().empty()) << pad->Error();
    }

    void TearDown() override
    {
        pad.reset();
        if (hadSetting)
            setenv("ZARVELL2_PAD_BUTTONS", oldSetting.c_str(), 1);
        else
            unsetenv("ZARVELL2_PAD_BUTTONS");
        LevelPlay::TearDown();
    }

    // The pad set to a stick position and the buttons held, everything else let go.
    void Set(Sint16 x, Sint16 y, std::initializer_list<int> buttons)
    {
        pad->Release();
        pad->Axis(0, x);
        pad->Axis(1, y);
        for (int button : buttons)
            pad->Button(button, true);
    }

private:
    bool hadSetting = false;
    std::string oldSetting;
};

// One row: frames run with the pad so, and the player's state after the last.
struct PadFrame
{
    int frame;
    Sint16 x, y;   // the left stick
    bool jump;     // the bottom face button
    int location;
    int playerY;
    bool jumping;
    bool falling;
};

TEST_F(PadPlay, TheStickWalksAndTheBottomButtonJumps)
{
    PutPlatform(0, 400, "ground.png");
    PutPlayer(350);
    const PadFrame rows[] = {
        {1, 0, 0, false, 0, 350, false, false},
        {2, FULL, 0, false, 9, 350, false, false},           // stick right: 9 a frame
        {4, FULL, 0, false, 27, 350, false, false},
        {5, 8000, -8000, false, 27, 350, false, false},      // a small tilt: nothing
        {6, FULL_BACK, 0, false, 18, 350, false, false},     // stick left: back 9
        {7, 0, 0, true, 18, 342, true, false},               // jump
        {9, FULL, 0, true, 36, 326, true, false},            // walking in the air
        {10, 0, FULL, false, 36, 334, false, true},          // stick down ends the jump
        {12, 0, 0, false, 36, 350, false, true},             // feet on the ground
        {13, 0, 0, false, 36, 350, false, false},            // landed
        {14, 0, FULL_BACK, false, 36, 342, true, false},     // stick up jumps too
    };
    int done = 0;
    for (const PadFrame& row : rows) {
        Set(row.x, row.y, {});
        if (row.jump)
            pad->Button(ZVE_PAD_JUMP, true);
        while (done < row.frame) {
            Frame({});
            done++;
        }
        EXPECT_EQ(location, row.location) << "frame " << row.frame;
        EXPECT_EQ(player.GetY(), row.playerY) << "frame " << row.frame;
        EXPECT_EQ(jumping, row.jumping) << "frame " << row.frame;
        EXPECT_EQ(falling, row.falling) << "frame " << row.frame;
    }
    EXPECT_EQ(mode, MODE_LEVEL);
    EXPECT_FALSE(Restarted());
}

TEST_F(PadPlay, StartLeavesTheTitleAndTheEndScreen)
{
    WritePicture("data/art/title.png", 640, 480);
    WritePicture("data/art/end.png", 640, 480);
    struct Case { bool start; int modeAfter; } cases[] = {{false, MODE_TITLE}, {true, MODE_INTRO}};
    for (const auto& c : cases) {
        ResetGame();
        Set(0, 0, {});
        if (c.start)
            pad->Button(start, true);
        Title();
        EXPECT_EQ(mode, c.modeAfter) << "start held: " << c.start;
    }

    // The end screen waits in a loop of its own until start is pressed: here
    // during its fifth wait; the pass that sees it waits once more.
    ResetGame();
    Set(0, 0, {});
    level = LEVELS + 1;
    mode = MODE_INTRO;
    int waits = 0;
    clock.ClearDelays();
    clock.OnDelay([&] {
        if (++waits == 5)
            pad->Button(start, true);
        if (waits == 100)
            mode = MODE_TITLE;  // start went unseen: end the loop, and the count below fails
    });
    Intro();
    clock.OnDelay(nullptr);
    EXPECT_EQ(mode, MODE_TITLE);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(waits, 6);
}

// Start in play is p: held for 1 to 10 frames, twice, with two frames up
// between, the first press pauses and the second resumes, whatever the length
// of the hold; the mode after every frame.
TEST_F(PadPlay, StartInPlayPausesOrResumesOnceAPress)
{
    PutPlatform(0, 400, "ground.png");
    PutPlayer(350);
    for (int hold = 1; hold <= 10; hold++) {
        mode = MODE_LEVEL;
        const struct { bool down; int frames; int mode; } steps[] = {
            {true, hold, MODE_PAUSE}, {false, 2, MODE_PAUSE}, {true, hold, MODE_LEVEL}, {false, 2, MODE_LEVEL},
        };
        int frame = 0;
        for (const auto& step : steps) {
            Set(0, 0, {});
            if (step.down)
                pad->Button(start, true);
            for (int f = 0; f < step.frames; f++) {
                startTime = clock.Now();
                MainLoop();
                frame++;
                EXPECT_EQ(mode, step.mode) << "start held " << hold << " frames, frame " << frame;
            }
        }
    }
}

// Start pressed on the title and still held when play begins is not a press in play.
TEST_F(PadPlay, StartHeldFromTheTitleIntoPlayDoesNotPause)
{
    WritePicture("data/art/title.png", 640, 480);
    // The level, built by hand beforehand rather than by Intro.
    PutPlatform(0, 400, "ground.png");
    PutPlayer(350);
    mode = MODE_TITLE;
    Set(0, 0, {});
    pad->Button(start, true);
    startTime = clock.Now();
    MainLoop();
    EXPECT_EQ(mode, MODE_INTRO);
    playMusic = false;  // the scratch folder has no music to start
    mode = MODE_LEVEL;
    for (int frame = 1; frame <= 3; frame++) {
        MainLoop();
        EXPECT_EQ(mode, MODE_LEVEL) << "frame " << frame << " of play, start held since the title";
    }
    Set(0, 0, {});
    MainLoop();
    pad->Button(start, true);
    MainLoop();
    EXPECT_EQ(mode, MODE_PAUSE) << "a new press";
}

// A run played with the pad is recorded as the keys the pad stands for: the
// demo holds them, and it replays frame for frame with the pad pushed the
// other way all along, which a replay ignores as it ignores the keyboard.
TEST_F(PadPlay, ARunPlayedWithThePadRecordsAsItsKeysAndReplaysWithoutIt)
{
    // From this frame on: the stick, the jump button, and the keys the demo must hold.
    const struct { int frame; Sint16 x; bool jump; unsigned keys; } rows[] = {
        {0, FULL, false, HOLD_RIGHT},
        {4, FULL, true, HOLD_RIGHT | HOLD_UP},
        {6, 0, false, 0},
        {12, FULL_BACK, false, HOLD_LEFT},
        {16, 0, true, HOLD_UP},
        {18, 0, false, 0},
    };
    const int FRAMES = 30;
    const std::string path = "/tmp/zarvell2-pad-demo-" + std::to_string(getpid()) + ".demo";
    static bool ended;
    ended = false;
    zve_demoEnded = [] { ended = true; };
    auto world = [this] {
        FreshWorld();
        PutPlatform(0, 400, "ground.png");
        PutPlayer(350);
    };
    auto state = [] {
        return std::to_string(location) + " " + std::to_string(player.GetY()) + (jumping ? " jumping" : "") +
               (falling ? " falling" : "");
    };

    world();
    std::vector<std::string> recorded;
    zve_RecordDemo(path.c_str(), "test", 0, 1);
    size_t next = 0;
    for (int frame = 0; frame < FRAMES; frame++) {
        if (next < sizeof rows / sizeof rows[0] && rows[next].frame == frame) {
            Set(rows[next].x, 0, {});
            pad->Button(ZVE_PAD_JUMP, rows[next].jump);
            next++;
        }
        MainLoop();
        recorded.push_back(state());
    }
    zve_FinishDemo();

    // What each frame of the demo read as held, against the table.
    zve_DemoReader reader;
    static zve_DemoFrame read;
    ASSERT_TRUE(zve_OpenDemo(path.c_str(), reader)) << reader.error;
    // The first record holds what was read before the first frame: nothing here.
    ASSERT_EQ(zve_ReadDemoFrame(reader, read), 1);
    EXPECT_EQ(read.reads, 0);
    next = 0;
    for (int frame = 0; frame < FRAMES; frame++) {
        ASSERT_EQ(zve_ReadDemoFrame(reader, read), 1) << "frame " << frame;
        if (next + 1 < sizeof rows / sizeof rows[0] && rows[next + 1].frame == frame)
            next++;
        EXPECT_EQ(HeldKeysOf(read), rows[next].keys) << "frame " << frame;
    }
    zve_CloseDemo(reader);

    world();
    Set(FULL_BACK, 0, {ZVE_PAD_JUMP});
    ASSERT_TRUE(zve_LoadDemo(path.c_str()));
    zve_PlayDemo(true);
    for (int frame = 0; frame < FRAMES && !ended; frame++) {
        MainLoop();
        EXPECT_EQ(state(), recorded[frame]) << "frame " << frame;
    }
    zve_FinishDemo();
    zve_demoEnded = NULL;
    unlink(path.c_str());
}

}  // namespace
