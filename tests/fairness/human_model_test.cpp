// The human model in the suite: a few trials of every level with c held, against a floor well under the measured rate; a slower game speed against a one-frame jump.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fairness_fixture.h"
#include "golden.h"
#include "human.h"
#include "levelfile/pack.h"
#include "play.h"
#include "windows.h"

namespace {

using HumanModel = FairnessFixture;

// A person who holds c (only falls kill), reacts 8 frames late and presses
// keys a frame early or late gets through every level most of the time (see
// the README's fairness section for the measured rates: 98-99 of 100). Of
// eight trials a level (four seeds, two trials each) six must finish; a size
// change that closes a jump to a person, or a model that turns careless
// again, fails here.
TEST_F(HumanModel, FinishesEveryLevelWithCHeldMostOfTheTime)
{
    HumanOptions person;
    person.withC = true;
    for (int number = 1; number <= 3; number++) {
        int finished = 0;
        std::string deaths;
        for (int seed = 1; seed <= 4; seed++)
            for (int trial = 1; trial <= 2; trial++) {
                HumanTrial t = PlayHuman(number, seed, trial, person);
                finished += t.finished;
                if (!t.finished)
                    deaths += "\n  seed " + std::to_string(seed) + " trial " + std::to_string(trial) + ": " + t.death +
                              " at x " + std::to_string(t.deathX);
            }
        EXPECT_GE(finished, 6) << "level " << number << ": " << finished << "/8 finished" << deaths;
    }
}

// Two grounds of level one 390 px apart: the jump between them can start on
// one frame alone (20 ms at full speed, 40 at half speed), and nothing else
// stands in the way.
const char* const ONE_FRAME_JUMP =
    "zarvell2-level 1\n"
    "card data/art/lvl1.png\n"
    "sky data/art/sky-right_all-1.png\n"
    "end 1400\n"
    "start 150 405 feet\n"
    "card-time 0\n"
    "speeds 1\n"
    "row 140 0 data/art/startstopper.png 0\n"
    "row 0 405 data/art/lvl1_g2.png 0\n"
    "row 1250 405 data/art/lvl1_g2.png 0\n";

// Plays `text` as the only level, from a file of its own.
bool UseLevel(const char* text)
{
    char folder[] = "/tmp/zarvell2-level-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return false;
    const std::string path = std::string(folder) + "/test.level";
    FILE* f = fopen(path.c_str(), "w");
    bool written = f != nullptr && fputs(text, f) >= 0;
    if (f != nullptr)
        written = fclose(f) == 0 && written;
    const bool read = written && UseLevelPack(path.c_str());
    remove(path.c_str());
    rmdir(folder);
    return read;
}

// The same person at a slower game speed has more time for the same frames:
// with a jump that starts on one frame alone, the press lands on it a third
// of the time at full speed (a span of 60 ms over frames of 20) and two
// thirds at half speed (frames of 40). Played with the same trials' streams,
// half speed finishes clearly more often; and the milliseconds turned into
// frames the wrong way (twice as many frames at half speed, as at full speed
// with twice the milliseconds) finishes less often than full speed.
TEST_F(HumanModel, ASlowerGameSpeedMakesAOneFrameJumpMoreOften)
{
    ASSERT_TRUE(UseLevel(ONE_FRAME_JUMP));
    LevelWindows w = FindWindows(1);
    ASSERT_TRUE(w.reachesEnd) << w.stuck;
    ASSERT_EQ(w.jumps.size(), 1u);
    ASSERT_EQ(w.jumps[0].frames, 1) << "the fixture's jump no longer starts on one frame alone";

    struct Case
    {
        const char* who;
        int speed, msFactor;
        int finished;
    };
    Case cases[] = {{"speed 50", 50, 1, 0}, {"speed 100", 100, 1, 0}, {"twice the milliseconds at 100", 100, 2, 0}};
    std::string report;
    for (Case& c : cases) {
        HumanOptions person;
        person.speed = c.speed;
        person.reactionMs *= c.msFactor;
        person.spreadMs *= c.msFactor;
        person.holdMs *= c.msFactor;
        for (int trial = 1; trial <= 30; trial++)
            c.finished += PlayHuman(1, 1, trial, person).finished;
        report += std::string(" ") + c.who + ": " + std::to_string(c.finished) + "/30";
    }
    printf("one-frame jump, finished:%s\n", report.c_str());
    EXPECT_GE(cases[0].finished, cases[1].finished + 5) << report;
    EXPECT_GT(cases[1].finished, cases[2].finished) << report;
}

// Plays `keys` (c added) on level one from a fresh build: true if it finishes.
bool FinishesLevelOne(const std::vector<unsigned>& keys)
{
    BuildLevel(1, 1);
    for (size_t f = 0; f < keys.size() + 50; f++) {
        if (!Frame((f < keys.size() ? keys[f] : keys.back()) | HOLD_C))
            return false;
        if (mode == MODE_INTRO)
            return true;
    }
    return false;
}

// The key changes of `keys` that, moved one frame early or late alone, lose
// level one, as "frame F +1 (17 to 21)".
std::string ChangesThatLose(const std::vector<unsigned>& keys)
{
    std::string lost;
    for (size_t f = 2; f + 1 < keys.size(); f++) {
        if (keys[f] == keys[f - 1])
            continue;
        std::vector<unsigned> early = keys, late = keys;
        early[f - 1] = keys[f];
        late[f] = keys[f - 1];
        for (const auto& [shifted, how] : {std::pair{&early, " -1"}, std::pair{&late, " +1"}})
            if (!FinishesLevelOne(*shifted))
                lost += " frame " + std::to_string(f) + how + " (" + std::to_string(keys[f - 1]) + " to " +
                        std::to_string(keys[f]) + ")";
    }
    return lost;
}

// The end-to-end demo test plays level one through X with xdotool from this
// run (the human model's, with c held), in step with the game's frames; now
// and then a key arrives a frame late. So the run must finish level one with
// any one of its key changes a frame early or late, and hold its first two
// frames alike (the driver cannot see play begin sooner). With
// ZARVELL2_WRITE_GOLDEN=1 the first trial of the model that does so is written
// (seed 1; with c held the shellers, the only thing the seed places, change nothing).
TEST_F(HumanModel, TheCarefulRunOfLevelOneSurvivesAnyKeyChangeAFrameOff)
{
    const std::string path = std::string(GOLDEN_DIR) + "/level1-careful.demo";
    if (getenv("ZARVELL2_WRITE_GOLDEN")) {
        HumanOptions person;
        person.withC = true;
        for (int trial = 1; trial <= 20; trial++) {
            HumanTrial t = PlayHuman(1, 1, trial, person);
            if (!t.finished || t.keys[0] != t.keys[1])
                continue;
            // Kept as the game read it: a key the frame did not read is left
            // out, so it is judged as read back, as the driver plays it.
            Golden g;
            g.seed = 1;
            g.frames = (int)t.keys.size();
            g.keys = t.keys;
            WriteGolden(path, 1, g);
            if (ReadGolden(path, g) && ChangesThatLose(g.keys).empty())
                break;
        }
    }
    Golden run;
    ASSERT_TRUE(ReadGolden(path, run)) << path;
    ASSERT_GE(run.keys.size(), 2u);
    EXPECT_EQ(run.keys[0] | HOLD_C, run.keys[1] | HOLD_C);
    ASSERT_TRUE(FinishesLevelOne(run.keys)) << "the run itself no longer finishes level one";
    EXPECT_EQ(ChangesThatLose(run.keys), "");
}

}  // namespace
