// Whole levels played by the scripted player: each can be finished, and a recorded run replays exactly.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "files.h"
#include "fixtures.h"
#include "game/replay.h"
#include "globals.h"
#include "golden.h"
#include "levelfile/pack.h"
#include "levels/levels.h"
#include "scripted_player.h"

namespace {

const int FRAME_LIMIT = 4000;  // 80 s of play; the levels take 20 to 40

std::string GoldenFile(int number)
{
    return GoldenPath(GOLDEN_DIR, number);
}

// The run as a recorded run, for rewriting the file after a change to play.
Golden Recorded(unsigned seed, const LevelRun& run)
{
    Golden g;
    g.seed = seed;
    g.frames = run.frames;
    g.location = run.location;
    g.playerY = run.playerY;
    g.shellersDead = run.shellersDead;
    g.shellerXSum = run.shellerXSum;
    g.keys = run.keys;
    return g;
}

// The run finished as the recorded one did: after as many frames, in the same state.
void ExpectEndOf(const LevelRun& run, const Golden& g)
{
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.frames, g.frames);
    EXPECT_EQ(run.location, g.location);
    EXPECT_EQ(run.playerY, g.playerY);
    EXPECT_EQ(run.shellersDead, g.shellersDead);
    EXPECT_EQ(run.shellerXSum, g.shellerXSum);
}

class Playthrough : public ::testing::Test
{
protected:
    void SetUp() override { ResetGame(); }
    void TearDown() override { ResetGame(); }
};

TEST_F(Playthrough, TheScriptedPlayerFinishesEveryLevel)
{
    for (int number = 1; number <= 3; number++) {
        for (unsigned seed : {1u, 2u}) {
            ScriptedPlayer bot;
            LevelRun run = PlayLevel(number, seed, FRAME_LIMIT, [&bot](int) { return bot.Decide(); });
            EXPECT_TRUE(run.finished) << "level " << number << " seed " << seed << ": "
                                      << (run.died ? "died" : "ran out of frames") << " at location "
                                      << run.location << " after " << run.frames << " frames\nreplay: "
                                      << EncodeScript(run.keys);
            EXPECT_EQ(bot.Mismatches(), 0) << "the player went where the model did not expect, level " << number;
            if (run.finished && seed == 1 && getenv("ZARVELL2_WRITE_GOLDEN"))
                WriteGolden(GoldenFile(number), number, Recorded(seed, run));
        }
    }
}

// Every jump, step and sign of every level can be made by someone who changes
// keys only on a beat of eight frames (160 ms), whatever the beat's phase: no
// gap or step asks for a timing finer than a person's.
TEST_F(Playthrough, NoLevelAsksForTimingFinerThanEightFrames)
{
    const int beat = 8;
    for (int number = 1; number <= 3; number++) {
        for (int phase = 0; phase < beat; phase++) {
            ScriptedPlayer bot(HOLD_C, beat, phase);
            LevelRun run = PlayLevel(number, 1, FRAME_LIMIT, [&bot](int) { return bot.Decide(); });
            EXPECT_TRUE(run.finished) << "level " << number << " phase " << phase << ": "
                                      << (run.died ? "died" : "ran out of frames") << " at location "
                                      << run.location << "\nreplay: " << EncodeScript(run.keys);
            EXPECT_EQ(bot.Mismatches(), 0);
        }
    }
}

// The game's own levels, and the same levels from their files (data/levels).
TEST_F(Playthrough, RecordedRunsReplayToTheSameEnd)
{
    for (const char* pack : {(const char*)NULL, "data/levels"}) {
        for (int number = 1; number <= 3; number++) {
            SCOPED_TRACE("level " + std::to_string(number) + (pack ? " from its file" : ""));
            if (pack != NULL)
                ASSERT_TRUE(UseLevelPack(pack));
            else
                PlayLevels(NULL, 0);
            Golden g;
            ASSERT_TRUE(ReadGolden(GoldenFile(number), g)) << GoldenFile(number);
            LevelRun run = PlayLevel(number, g.seed, g.frames, [&g](int frame) { return g.keys[frame]; });
            EXPECT_FALSE(run.died);
            ExpectEndOf(run, g);
        }
    }
}

// The same runs through the game's demo player: every key and clock reading
// comes from the file, whatever keys are held. Not --fast: its delays pass
// to the fake clock, from which PlayLevel takes each frame's start.
TEST_F(Playthrough, RecordedRunsPlayBackAsDemos)
{
    for (int number = 1; number <= 3; number++) {
        SCOPED_TRACE("level " + std::to_string(number));
        Golden g;
        ASSERT_TRUE(ReadGolden(GoldenFile(number), g)) << GoldenFile(number);
        bool loaded = false;
        LevelRun run = PlayLevel(number, g.seed, g.frames, [](int) { return HOLD_LEFT; }, nullptr,
                                 [&](bool starting) {
                                     if (!starting) {
                                         zve_FinishDemo();
                                         return;
                                     }
                                     loaded = zve_LoadDemo(GoldenFile(number).c_str());
                                     if (loaded)
                                         zve_PlayDemo(false);
                                 });
        ASSERT_TRUE(loaded);
        ExpectEndOf(run, g);
    }
}

// Level one's recorded run recorded again as the game records now, the state
// checked every frame: the same keys give the same file, byte for byte, as the
// one committed (level1-checked.demo, on which --verify names the frame where
// an edited copy goes astray). ZARVELL2_WRITE_GOLDEN=1 writes it again.
TEST_F(Playthrough, LevelOnesRunRecordsTheSameWithItsChecks)
{
    Golden g;
    ASSERT_TRUE(ReadGolden(GoldenFile(1), g));
    const std::string committed = std::string(GOLDEN_DIR) + "/level1-checked.demo";
    const std::string path = getenv("ZARVELL2_WRITE_GOLDEN") ? committed
                                                             : "/tmp/zarvell2-checked-" + std::to_string(getpid());
    LevelRun run = PlayLevel(1, g.seed, g.frames, [&g](int f) { return g.keys[f]; }, nullptr, [&](bool starting) {
        if (starting) {
            zve_demoState = DemoStateValues;
            zve_RecordDemo(path.c_str(), GameVersion(), 1, g.seed);
            return;
        }
        zve_FinishDemo();
        zve_demoState = NULL;
    });
    ExpectEndOf(run, g);
    zve_DemoReader r;
    ASSERT_TRUE(zve_OpenDemo(path.c_str(), r)) << r.error;
    EXPECT_EQ(r.header.format, ZVE_DEMO_FORMAT_CHECKED);
    EXPECT_TRUE(zve_CheckDemo(r)) << r.error;
    EXPECT_EQ(r.end.frames, g.frames + 1) << "the build, then every frame of play";
    zve_CloseDemo(r);
    EXPECT_TRUE(ReadFile(path) == ReadFile(committed)) << path << " differs from " << committed;
    if (path != committed)
        unlink(path.c_str());
}

TEST(KeyScript, EncodesRunsOfFramesAndRejectsNonsense)
{
    const std::vector<unsigned> frames = {HOLD_RIGHT | HOLD_C, HOLD_RIGHT | HOLD_C, 0, 0, 0,
                                          HOLD_RIGHT | HOLD_UP | HOLD_C, HOLD_LEFT | HOLD_DOWN};
    const std::string script = "RC2 -3 RUC1 LD1";
    EXPECT_EQ(EncodeScript(frames), script);
    std::vector<unsigned> back;
    ASSERT_TRUE(DecodeScript(script, back));
    EXPECT_EQ(back, frames);
    for (const char* bad : {"R", "X3", "R0", "3", "RC2x", "- 3"})
        EXPECT_FALSE(DecodeScript(bad, back)) << bad;
}

}  // namespace
