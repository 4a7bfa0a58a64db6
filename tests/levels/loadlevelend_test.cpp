// The end screen: its own loop until Enter or Escape, and the way back to the title.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fake_clock.h"
#include "fixtures.h"
#include "game/zarvell2.h"
#include "globals.h"
#include "keys.h"
#include "levels/levels.h"

namespace {

// A key pressed and let go of between two reads: only its key-down event shows it.
void PushKeyDown(int key)
{
    SDL_Event press = {};
    press.type = SDL_KEYDOWN;
    press.key.state = SDL_PRESSED;
    press.key.keysym.sym = (SDLKey)key;
    SDL_PushEvent(&press);
}

class EndScreen : public ::testing::Test
{
protected:
    ScratchFolder folder;
    FakeClock clock;

    void SetUp() override
    {
        ResetGame();
        ReleaseAllKeys();
        WritePicture("data/art/end.png", 640, 480, 250, 200, 20);
        level = 4;
        mode = MODE_INTRO;
    }
    void TearDown() override { ReleaseAllKeys(); }

    // Presses Enter once the end screen has made this many passes.
    void EnterAfterPasses(size_t passes)
    {
        clock.OnDelay([this, passes] {
            if (clock.Delays().size() >= passes)
                HoldKey(SDLK_RETURN);
        });
    }
};

struct PassCase
{
    const char* what;
    size_t enterAfter;  // passes before Enter goes down; 0: held from the start
    bool tapped;        // Enter pressed and let go of between two passes, never seen held
    size_t passes;
};

TEST_F(EndScreen, ShowsItsPictureUntilEnter)
{
    const PassCase cases[] = {
        {"Enter already held", 0, false, 1},
        {"Enter after five passes", 5, false, 6},
        {"Enter pressed and let go of between passes", 3, true, 4},
    };
    for (const PassCase& c : cases) {
        ResetGame();
        level = 4;
        mode = MODE_INTRO;
        ReleaseAllKeys();
        clock.ClearDelays();
        if (c.enterAfter == 0)
            HoldKey(SDLK_RETURN);
        else if (c.tapped)
            clock.OnDelay([this, c] {
                if (clock.Delays().size() == c.enterAfter)
                    PushKeyDown(SDLK_RETURN);
            });
        else
            EnterAfterPasses(c.enterAfter);
        ClearScreen();
        LoadLevelEnd();
        EXPECT_EQ(clock.Delays().size(), c.passes) << c.what;
        EXPECT_EQ(level, 0) << c.what;
        EXPECT_EQ(mode, MODE_TITLE) << c.what;
        Uint8 r, g, b;
        ScreenPixel(320, 240, r, g, b);
        EXPECT_EQ((int)r, 250) << c.what;
        EXPECT_EQ(background.GetLastFrame(0), 0) << "one picture, reloaded into slot 0 every pass";
        clock.OnDelay(nullptr);
    }
}

TEST_F(EndScreen, ReturnsAtOnceWhenTheTitleIsAlreadyDue)
{
    mode = MODE_TITLE;
    level = 4;
    LoadLevelEnd();
    EXPECT_TRUE(clock.Delays().empty());
    EXPECT_EQ(level, 4);
}

TEST_F(EndScreen, AMissingPictureIsReportedEveryPassAndEnterStillLeaves)
{
    remove("data/art/end.png");
    EnterAfterPasses(3);
    ::testing::internal::CaptureStderr();
    LoadLevelEnd();
    std::string err = ::testing::internal::GetCapturedStderr();
    const std::string line = ZVE_IMAGE_NOT_FOUND "data/art/end.png)\n";
    EXPECT_EQ(err, line + line + line + line);
    EXPECT_EQ(mode, MODE_TITLE);
}

struct TitleStep
{
    const char* what;
    bool enterDown;
    int modeAfter;
};

// Enter that left the end screen, held on, does not start the game from the
// title unseen: the title waits for Enter to be let go of and pressed anew.
TEST_F(EndScreen, TheTitleAfterItWaitsForANewPressOfEnter)
{
    WritePicture("data/art/title.png", 640, 480);
    const TitleStep steps[] = {
        {"Enter leaves the end screen", true, MODE_TITLE},
        {"held on the title's first frame", true, MODE_TITLE},
        {"held on", true, MODE_TITLE},
        {"let go of", false, MODE_TITLE},
        {"pressed anew", true, MODE_INTRO},
    };
    for (const TitleStep& step : steps) {
        if (step.enterDown)
            HoldKey(SDLK_RETURN);
        else
            ReleaseKey(SDLK_RETURN);
        ::testing::internal::CaptureStderr();
        MainLoop();
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(mode, step.modeAfter) << step.what;
        EXPECT_EQ(level, step.modeAfter == MODE_INTRO ? 1 : 0) << step.what;
    }
}

struct LeaveCase
{
    const char* what;
    bool held;      // Escape held; else pressed and let go of between two passes
    size_t after;   // passes before it
};

// Escape ends the game from the end screen, with status 1, held or pressed briefly.
TEST_F(EndScreen, EscapeEndsTheGameWithStatusOne)
{
    const LeaveCase cases[] = {
        {"held from the start", true, 0},
        {"held after three passes", true, 3},
        {"pressed and let go of after three passes", false, 3},
    };
    for (const LeaveCase& c : cases) {
        EXPECT_EXIT(
            {
                clock.OnDelay([this, c] {
                    // Enter at last, so that a screen deaf to Escape ends the test rather than hangs it.
                    if (clock.Delays().size() == 20)
                        HoldKey(SDLK_RETURN);
                    if (clock.Delays().size() != c.after)
                        return;
                    if (c.held)
                        HoldKey(SDLK_ESCAPE);
                    else
                        PushKeyDown(SDLK_ESCAPE);
                });
                if (c.after == 0)
                    HoldKey(SDLK_ESCAPE);
                LoadLevelEnd();
                fprintf(stderr, "left the end screen\n");
                exit(3);
            },
            ::testing::ExitedWithCode(1), "")
            << c.what;
    }
}

}  // namespace
