// The numbers of level play, shared by the game and by the tools that model it.
#ifndef RULES_H
#define RULES_H

#include <SDL.h>

#include "engine/tools.h"

// Keys read during play (SDL 1.2 key codes).
const int KEY_UP = SDLK_UP;
const int KEY_DOWN = SDLK_DOWN;
const int KEY_RIGHT = SDLK_RIGHT;
const int KEY_LEFT = SDLK_LEFT;
const int KEY_PAUSE = SDLK_p;
const int KEY_MUSIC_OFF = SDLK_m;
const int KEY_HARMLESS = SDLK_c;

// Movement, in pixels per frame.
const int SCROLL_STEP = 9;
const int RISE_STEP = 8;
const int FALL_STEP = 8;
const int JUMP_LIMIT = 149;     // a jump ends once it has risen more than this
const int DEATH_DEPTH = 480;    // a player whose y is below this has fallen out of the level

// Entries with ACTIVE_LEFT < x <= ACTIVE_RIGHT walk, meet the player and are drawn.
const int ACTIVE_RIGHT = 639;
const int ACTIVE_LEFT = -5000;

inline bool IsActive(int x)
{
    return x > ACTIVE_LEFT && x <= ACTIVE_RIGHT;
}

// A stomp: the player's bottom edge above the line this far down the sheller's box.
const double STOMP_LINE = 0.35;

// The player against one platform, both given as boxes (x, y, width, height).
// The feet are the bottom 20 pixels; the body the box less its bottom 30. The
// left strip lies inside the left edge, 6 wide, to 20 above the bottom; the
// right strip just outside the right edge, 6 wide, to 10 above the bottom.
inline bool PlayerLands(int px, int py, int pw, int ph, int ox, int oy, int ow, int oh)
{
    return Collision(px, ox, py + ph - 20, oy, pw, ow, 20, oh) &&
           !Collision(px, ox, py, oy, pw, ow, ph - 30, oh);
}

inline bool BlocksLeft(int px, int py, int ph, int ox, int oy, int ow, int oh)
{
    return Collision(px, ox, py, oy, 6, ow, ph - 20, oh);
}

inline bool BlocksRight(int px, int py, int pw, int ph, int ox, int oy, int ow, int oh)
{
    return Collision(px + pw, ox, py, oy, 6, ow, ph - 10, oh);
}

#endif
