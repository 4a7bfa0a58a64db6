// The human model in the suite: a few trials of every level with c held, against a floor well under the measured rate.
#include <gtest/gtest.h>

#include <string>

#include "fairness_fixture.h"
#include "human.h"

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

}  // namespace
