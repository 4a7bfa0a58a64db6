// Take-off windows: for every jump a level needs, the frames on which pressing up still reaches the next platform.
#ifndef FAIRNESS_WINDOWS_H
#define FAIRNESS_WINDOWS_H

#include <string>
#include <vector>

#include "model.h"

// One jump of the way through a level, from one platform to the next.
struct TakeOff
{
    int fromEntry, toEntry;  // the two platforms' entries in the table (toEntry -1: the level's end)
    int firstX, lastX;       // the player's world x (left edge) on the first and last frame of the window
    int frames;              // consecutive frames on which up (right held) still makes the jump
    bool wall;               // the window ends against a wall: up works on any frame while stopped there
    bool needsDown;          // some of those frames make it only with a jump cut short by down
};

struct LevelWindows
{
    int level = 0;
    std::vector<TakeOff> jumps;
    bool reachesEnd = false;  // the way was followed to the end of the level
    std::string stuck;        // where and why it was not
    bool outOfBudget = false; // it was not for want of the work it was allowed (see FollowWay)
};

// The frames a jump must be timed within to count as open: fewer is a tight spot.
const int FAIR_WINDOW = 3;

// Follows the way through level `number` with c held, so that shellers do not
// matter: the player walks right on each platform, and on every frame it
// stands there the jump is tried (right held, up pressed, and every cut with
// down). The next platform is the nearest one ahead that a jump reaches; a
// platform reached by walking off the edge needs no jump. Needs StartEngine
// (it builds the level, with seed 1, to read the pictures' sizes).
LevelWindows FindWindows(int number, long long budget = 0);

// The same on a world of the caller's: the player at the start of its way,
// the platforms (in table order), and the location that ends the level. With
// a `budget` above 0 it gives up, outOfBudget, once it has done that much of
// the model's work (modelWork) with the end not reached.
LevelWindows FollowWay(const ModelPlayer& player, ModelState start, int end, long long budget = 0);

// The smallest window of a level, walls counting as unlimited; -1 if none.
int SmallestWindow(const LevelWindows& w);

// Prints "window L x=<take-off x> <frames>" for every jump and
// "min-window L <frames>" for every level. False if a level's way was lost.
bool PrintWindows(const std::vector<int>& levels);

#endif
