// Recordings that go on for long: a game left on the end screen, a demo as large as the reader takes, and a replay kept waiting.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "demo_fixture.h"
#include "fake_clock.h"
#include "fixtures.h"
#include "game/zarvell2.h"
#include "globals.h"
#include "keys.h"
#include "levels/levels.h"

namespace {

// A demo read whole into memory, and written back: to make the files these tests need.
struct WholeDemo
{
    zve_DemoHeader header;
    std::vector<zve_DemoFrame> frames;
    bool ended = false;
    zve_DemoEnd end;
};

bool ReadWhole(const std::string& path, WholeDemo& demo)
{
    zve_DemoReader r;
    if (!zve_OpenDemo(path.c_str(), r))
        return false;
    demo.header = r.header;
    zve_DemoFrame f;
    int got;
    while ((got = zve_ReadDemoFrame(r, f)) == 1)
        demo.frames.push_back(f);
    demo.ended = r.ended;
    demo.end = r.end;
    zve_CloseDemo(r);
    return got == 0;
}

void WriteWhole(const std::string& path, const WholeDemo& demo)
{
    static Uint8 out[ZVE_DEMO_MAX_RECORD];
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fwrite(out, 1, zve_EncodeDemoHeader(demo.header, out), file);
    for (const zve_DemoFrame& f : demo.frames)
        fwrite(out, 1, zve_EncodeDemoFrame(f, out, demo.header.format), file);
    if (demo.ended) {
        zve_DemoEnd end = demo.end;
        end.frames = (long)demo.frames.size();
        fwrite(out, 1, zve_EncodeDemoEnd(end, out), file);
    }
    fclose(file);
}

// Frame `b` appended to frame `a`, as one frame.
void Merge(zve_DemoFrame& a, const zve_DemoFrame& b)
{
    for (int i = 0; i < b.runs; i++) {
        a.step[a.runs] = b.step[i];
        a.count[a.runs++] = b.count[i];
    }
    for (int i = 0; i < b.reads; i++)
        a.read[a.reads++] = b.read[i];
    for (int i = 0; i < b.presses; i++)
        a.press[a.presses++] = b.press[i];
    for (int i = 0; i < b.focusReads; i++)
        a.focusLost[a.focusReads++] = b.focusLost[i];
}

class LongRecording : public DemoGameTest
{
protected:
    void SetUp() override
    {
        DemoGameTest::SetUp();
        path = "/tmp/zarvell2-long-recording-" + std::to_string(getpid()) + ".demo";
    }
    void TearDown() override
    {
        DemoGameTest::TearDown();
        unlink(path.c_str());
        unlink((path + ".part").c_str());
    }

    // From the frame that shows the end screen: Enter once it has made
    // `passes` passes, then `after` frames on the title. Recorded into `path`.
    void RecordEndScreen(size_t passes, int after)
    {
        FakeClock clock(1000);
        clock.KeepDelays(false);
        size_t delays = 0;
        clock.OnDelay([&] {
            if (++delays == passes)
                HoldKey(SDLK_RETURN);
        });
        zve_RecordDemo(path.c_str(), "test", 0, 42);
        level = LEVELS + 1;
        mode = MODE_INTRO;
        MainLoop();
        ReleaseAllKeys();
        for (int i = 0; i < after; i++)
            MainLoop();
        zve_FinishDemo();
    }

    // Replays `path` from the same start; true once it has played to its end.
    bool ReplayEndScreen()
    {
        ResetGame();
        ended = false;
        level = LEVELS + 1;
        mode = MODE_INTRO;
        FakeClock clock(5000);
        if (!zve_LoadDemo(path.c_str()))
            return false;
        zve_PlayDemo(true);
        for (int i = 0; i < 100 && !ended; i++)
            MainLoop();
        return ended;
    }

    std::string path;
};

// Every pass of the end screen reads Enter. A recording that keeps them all in
// one frame can hold only so many (4096): a game recorded to its end and left
// on the end screen for half a minute would be lost.
TEST_F(LongRecording, AGameLeftOnTheEndScreenIsKeptWholeAndReplays)
{
    testing::internal::CaptureStderr();
    RecordEndScreen(5000, 5);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("without recording"), std::string::npos) << said;
    EXPECT_EQ(access((path + ".part").c_str(), F_OK), -1);
    WholeDemo demo;
    ASSERT_TRUE(ReadWhole(path, demo)) << "the recording is lost";
    EXPECT_TRUE(demo.ended);
    EXPECT_GT(demo.frames.size(), 5000u) << "each pass of the end screen is a frame of its own";
    EXPECT_EQ(mode, MODE_TITLE) << "Enter left the end screen";

    ASSERT_TRUE(ReplayEndScreen());
    EXPECT_EQ(zve_DemoFramesPlayed() + 1, (long)demo.frames.size());
    ExpectEndAsRecorded();
}

// A demo of the first format kept the end screen's passes in the frame that
// showed it. Made so from a new recording, it plays to the same end.
TEST_F(LongRecording, ADemoOfTheFirstFormatKeepsItsEndScreenInOneFrame)
{
    const int after = 5;
    RecordEndScreen(300, after);
    WholeDemo demo;
    ASSERT_TRUE(ReadWhole(path, demo));
    // Frame 0: before the first frame; frame 1: the end screen's first frame;
    // then one a pass; the last `after` frames: the title.
    size_t passes = demo.frames.size() - 2 - after;
    ASSERT_GT(passes, 250u);
    WholeDemo old = demo;
    old.header.format = 1;
    old.frames.resize(2);
    for (size_t i = 2; i < 2 + passes; i++)
        Merge(old.frames[1], demo.frames[i]);
    for (size_t i = 2 + passes; i < demo.frames.size(); i++)
        old.frames.push_back(demo.frames[i]);
    WriteWhole(path, old);

    ASSERT_TRUE(ReplayEndScreen());
    EXPECT_EQ(zve_DemoFramesPlayed() + 1, (long)old.frames.size());
    ExpectEndAsRecorded();
}

// Whatever it records, a recording never grows past what the game will play:
// it ends, whole and with its end record, when the next frame might not fit.
TEST_F(LongRecording, ARecordingEndsWholeBeforeTheReaderWouldRefuseIt)
{
    FakeClock clock(1000);
    testing::internal::CaptureStderr();
    zve_RecordDemo(path.c_str(), "test", 0, 42);
    // Frames full of clock readings of ever different steps: some 16 KB each.
    long frames = 0;
    while (zve_demoMode == ZVE_DEMO_RECORDING && frames < 10000) {
        for (int i = 0; i < ZVE_DEMO_MAX_RUNS; i++) {
            clock.Advance(i % 2 == 0 ? 60000 : 30000);
            zve_GetTicks();
        }
        zve_DemoNewFrame();
        frames++;
    }
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(zve_demoMode, ZVE_DEMO_OFF) << "the recording went on past " << frames << " frames";
    EXPECT_NE(said.find("it is as long as a demo can be"), std::string::npos) << said;
    EXPECT_EQ(said.find("without recording\n"), said.size() - 18) << "one line: " << said;

    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0) << "the demo is not under its name";
    EXPECT_LE(st.st_size, ZVE_DEMO_MAX_BYTES);
    EXPECT_GT(st.st_size, ZVE_DEMO_MAX_BYTES - 3 * ZVE_DEMO_MAX_RECORD) << "it ended long before it had to";
    zve_DemoReader r;
    ASSERT_TRUE(zve_OpenDemo(path.c_str(), r)) << r.error;
    EXPECT_TRUE(zve_CheckDemo(r)) << r.error;
    EXPECT_TRUE(r.ended);
    zve_CloseDemo(r);
}

// A small file can hold hours of clock readings 0 ms apart, each of which the
// game's frame answers with a 1 ms sleep, reading no key meanwhile. Escape
// still ends the replay, with the status Escape always gives.
TEST_F(LongRecording, EscapeEndsAReplayThatTheDemoKeepsWaiting)
{
    {
        FakeClock clock(1000);
        zve_RecordDemo(path.c_str(), "test", 0, 42);
        for (int i = 0; i < 3; i++)
            MainLoop();
        zve_FinishDemo();
    }
    WholeDemo demo;
    ASSERT_TRUE(ReadWhole(path, demo));
    ASSERT_EQ(demo.frames.size(), 4u);
    zve_DemoFrame& waiting = demo.frames[2];
    waiting.runs = ZVE_DEMO_MAX_RUNS;
    for (int i = 0; i < waiting.runs; i++) {
        waiting.step[i] = 0;
        waiting.count[i] = ZVE_DEMO_MAX_RUN;
    }
    WriteWhole(path, demo);

    EXPECT_EXIT(
        {
            ResetGame();
            FakeClock clock(1000);
            clock.KeepDelays(false);
            int delays = 0;
            clock.OnDelay([&] {
                if (++delays == 2000)
                    HoldKey(SDLK_ESCAPE);
            });
            zve_LoadDemo(path.c_str());
            zve_PlayDemo(false);
            for (int i = 0; i < 10; i++)
                MainLoop();
            fprintf(stderr, "the replay ran to its end\n");
            exit(3);
        },
        testing::ExitedWithCode(1), "");
}

}  // namespace
