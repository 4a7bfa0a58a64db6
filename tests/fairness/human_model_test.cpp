// The human model in the suite: a few trials of every level with c held, against a floor well under the measured rate.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fairness_fixture.h"
#include "golden.h"
#include "human.h"
#include "play.h"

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
