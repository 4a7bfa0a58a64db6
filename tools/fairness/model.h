// A player's picture of level play: the player, platforms and live shellers as plain boxes, stepped as the game steps them.
#ifndef FAIRNESS_MODEL_H
#define FAIRNESS_MODEL_H

#include <vector>

// A platform or a live sheller as the player saw it.
struct Thing
{
    int x, y, w, h;
    bool platform;
    int type;      // shellers: TYPE_RIGHT or TYPE_LEFT, TYPE_DEAD once stomped
    int speed;     // shellers: pixels a frame
    bool airborne;
    int entry;     // its entry in the game's table, for reports
};

// Everything the model moves. Things keep the game's table order, which
// decides who meets whom first within a frame.
struct ModelState
{
    std::vector<Thing> things;
    int py = 0;                 // the player's y; its x and size never change
    bool jumping = false, falling = true;
    int jumpingHeight = 0;
    int location = 0;
    int standingOn = -1;        // index in `things` of the platform that carried the player this frame, or -1
    int sightEnd = 1 << 30;     // world x of the right edge of what was seen; beyond it nothing is known
};

struct ModelPlayer
{
    int px, pw, ph;
};

enum StepOutcome { STEP_ALIVE, STEP_FELL, STEP_HIT };

// One frame with these keys (HOLD_* bits), in the order level play takes its
// steps: keys and rise, platforms carry and block, shellers walk, meet the
// player and turn or land, everything scrolls, the player falls. A sheller is
// assumed to keep its speed and to turn at the ends of the platforms the
// model knows. `hit` gets the thing that killed on STEP_HIT.
StepOutcome Step(const ModelPlayer& p, ModelState& s, unsigned keys, int* hit = nullptr);

// The models' work so far in this program: every Step adds one, one more for
// each thing it knows, and as many again for each sheller that meets them. A caller bounds a model's work by this count,
// so that it stops at the same place on any machine.
extern long long modelWork;

// The player, and what of the table lies in the screen's active range
// (platforms, and shellers that still walk), as the game stands now. With
// `everything`, every platform of the level instead, and no shellers.
ModelState SeeGame(bool everything = false);
ModelPlayer SeePlayer();

#endif
