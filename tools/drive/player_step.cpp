// The player's own part of a frame: direction, and the start, rise or end of a jump.
#include "player_step.h"

#include "game/rules.h"
#include "keyscript.h"

int PlayerKeysStep(unsigned keys, bool& jumping, bool& falling, int& jumpingHeight, int& y)
{
    int walk = 0;
    if (keys & HOLD_RIGHT)
        walk = 1;
    if (keys & HOLD_LEFT)
        walk = -1;
    if ((keys & HOLD_UP) && !jumping && !falling) {
        jumping = true;
        jumpingHeight = 0;
    }
    if (jumping) {
        if ((keys & HOLD_DOWN) || jumpingHeight > JUMP_LIMIT) {
            jumping = false;
            falling = true;
            jumpingHeight = 0;
        } else {
            y -= RISE_STEP;
            jumpingHeight += RISE_STEP;
        }
    } else {
        falling = true;
    }
    return walk;
}
