// Saving the state of level play and putting it back, so that a tool can play the same frames again or try another way.
#ifndef DRIVE_SNAPSHOT_H
#define DRIVE_SNAPSHOT_H

#include <vector>

#include "engine/zve_object.h"

// What level play changes in a table entry; the rest (status, movement,
// speed, pictures) it only reads. An entry's box follows from its type alone
// when each of its animation sets holds one picture (OnePicturePerSet), so
// its drawing counters need not be kept.
struct EntryState
{
    int x, y, type;
    bool airborne;
};

// Everything level play reads or writes. The player, the sky and the kiwis
// are copied whole: they share their pictures with the game's objects, so a
// snapshot is good only as long as no level is built meanwhile.
struct Snapshot
{
    std::vector<EntryState> entries;
    zve_Object player, background, kiwis;
    int numObjects = 0, location = 0, levelEnd = 0, level = 0, mode = 0, jumpingHeight = 0;
    bool falling = false, jumping = false, playMusic = false;
};

void TakeSnapshot(Snapshot& s);
void PutSnapshot(const Snapshot& s);

// True when every animation set of every entry holds at most one picture,
// which a snapshot relies on.
bool OnePicturePerSet();

#endif
