// Saving and restoring the state of level play.
#include "snapshot.h"

#include "globals.h"

void TakeSnapshot(Snapshot& s)
{
    // Only the first numObjects table entries are kept; the vector is resized each time, so
    // reusing a snapshot is fine.
    s.entries.resize(numObjects);
    for (int i = 0; i < numObjects; i++) {
        const zve_Object& o = object[i];
        s.entries[i] = {o.GetX(), o.GetY(), o.GetType(), o.airborne};
    }
    // These objects are copied whole, sharing their pictures with the game's objects.
    s.player = ::player;
    s.background = ::background;
    s.kiwis = ::kiwis;
    s.numObjects = ::numObjects;
    s.location = ::location;
    s.levelEnd = ::levelEnd;
    s.level = ::level;
    s.mode = ::mode;
    s.jumpingHeight = ::jumpingHeight;
    s.falling = ::falling;
    s.jumping = ::jumping;
    s.playMusic = ::playMusic;
}

// Entries are written back before ::numObjects is restored, so the table must still hold at least
// s.numObjects entries, as it does while no level has been built since TakeSnapshot.
void PutSnapshot(const Snapshot& s)
{
    for (int i = 0; i < s.numObjects; i++) {
        zve_Object& o = object[i];
        const EntryState& e = s.entries[i];
        o.SetPos(e.x, e.y);
        o.SetType(e.type);
        o.airborne = e.airborne;
    }
    ::player = s.player;
    ::background = s.background;
    ::kiwis = s.kiwis;
    ::numObjects = s.numObjects;
    ::location = s.location;
    ::levelEnd = s.levelEnd;
    ::level = s.level;
    ::mode = s.mode;
    ::jumpingHeight = s.jumpingHeight;
    ::falling = s.falling;
    ::jumping = s.jumping;
    ::playMusic = s.playMusic;
}

// An entry has more than one picture in a set when its last frame index there is above 0; the
// first such entry ends the scan. An empty table passes.
bool OnePicturePerSet()
{
    for (int i = 0; i < numObjects; i++)
        for (int set = 0; set < ZVE_SETS; set++)
            if (object[i].GetLastFrame(set) > 0)
                return false;
    return true;
}
