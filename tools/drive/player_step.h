// The player's own part of a frame of level play, for the models that plan ahead on it.
#ifndef PLAYER_STEP_H
#define PLAYER_STEP_H

// From the keys held (the bits of keyscript.h), as level play reads them:
// returns the walking direction (1 right, -1 left, 0 none; left wins), and
// starts, raises or ends a jump. While no jump rises `falling` is set; a
// landing on a platform, which the caller tests next, clears it again.
int PlayerKeysStep(unsigned keys, bool& jumping, bool& falling, int& jumpingHeight, int& y);

#endif
