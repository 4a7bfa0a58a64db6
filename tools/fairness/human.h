// The human model: a closed-loop player who sees the screen late, presses keys a little early or late, and plays carefully.
#ifndef FAIRNESS_HUMAN_H
#define FAIRNESS_HUMAN_H

#include <string>
#include <vector>

struct HumanOptions
{
    int reaction = 8;     // it decides from the game as it was this many frames ago
    int jitter = 1;       // each key change lands up to this many frames early or late
    bool withC = false;   // hold c all the time: only falls kill
};

// How one trial went.
struct HumanTrial
{
    bool finished = false;
    int frames = 0;
    std::string death;    // the place and cause, empty when finished
    int deathX = 0;       // the player's world x at the death
    std::vector<unsigned> keys;  // the keys held in each frame played
};

// Plays level `number` as built after srand(seed), once, with the motor jitter
// drawn from a stream of its own for (level, seed, trial). Stops at the first
// death, at the end, after three times the frames a straight walk takes, or
// after ten seconds of play without getting any further.
// Needs StartEngine first.
HumanTrial PlayHuman(int number, unsigned seed, int trial, const HumanOptions& options);

#endif
