// The human model: a closed-loop player who sees the screen late, presses keys a little early or late, and plays carefully.
#ifndef FAIRNESS_HUMAN_H
#define FAIRNESS_HUMAN_H

#include <random>
#include <string>
#include <vector>

// A person's timing is in milliseconds: at a slower game speed the same
// person has more frames to see and to press in. At speed 100 a frame lasts
// 20 ms, and these values are 8 frames of reaction, keys landing a frame
// early, on time or late, and blocks of 4 frames.
struct HumanOptions
{
    int reactionMs = 160;  // it decides from the game as it was this long ago
    int spreadMs = 60;     // a key change lands anywhere in a span this wide around its moment
    int holdMs = 80;       // it holds every key at least this long, and plans again as often
    int speed = 100;       // the game's speed in percent: a frame lasts 20 ms * 100 / speed
    bool withC = false;    // hold c all the time: only falls kill
};

// The same timing in the game's frames at the options' speed.
struct HumanTiming
{
    int reaction = 0;  // frames behind the game its decisions are made from
    int hold = 1;      // frames a key is held at least; it plans again this often
    int reach = 0;     // a key change lands up to this many frames early or late
    // Each of the two outermost shifts (-reach and +reach) is edgeNum / edgeDen
    // as likely as a shift inside them, the part of its frame that the span
    // covers; 1 when the span is a whole, odd number of frames.
    int edgeNum = 1, edgeDen = 1;
};

// Converts the options' milliseconds into frames of 20 ms * 100 / speed:
// reaction and hold to the nearest frame (hold at least 1); a press lands
// uniformly in a span of spreadMs centred on the frame it is meant for, and
// takes the frame that instant falls in.
HumanTiming TimingAt(const HumanOptions& options);

// One key change's shift in frames, -reach..reach, drawn as TimingAt says.
int DrawShift(const HumanTiming& timing, std::mt19937& random);

// How one trial went.
struct HumanTrial
{
    bool finished = false;
    int frames = 0;
    std::string death;    // the place and cause, empty when finished
    int deathX = 0;       // the player's world x at the death
    std::vector<unsigned> keys;  // the keys held in each frame played
    // Its key changes, and of them those that worked on one frame alone of the
    // frames its hands may land them on (on its picture of play, the later
    // keys on time); the frames the last change before the end worked on.
    int presses = 0, exactPresses = 0, lastWindow = 0;
    bool outOfBudget = false;  // stopped on its way, alive, its budget of work spent
};

// Plays level `number` as built after srand(seed), once, with the motor jitter
// drawn from a stream of its own for (level, seed, trial). Stops at the first
// death, at the end, after three times the frames a straight walk takes, or
// after ten seconds of play without getting any further; with a `budget`
// above 0, also once its planning has done that much of the model's work
// (modelWork; outOfBudget: neither finished nor dead). Needs StartEngine first.
HumanTrial PlayHuman(int number, unsigned seed, int trial, const HumanOptions& options, long long budget = 0);

#endif
