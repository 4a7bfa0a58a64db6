// A level built the way a player first meets it, and the watch on its deaths.
#include "levelstart.h"

#include <cstdlib>

#include "game/zarvell2.h"
#include "globals.h"
#include "keyscript.h"
#include "levels/levels.h"

namespace {

// State shared by WatchDeaths and SeeDeath: WatchDeaths sets the flag and the hook, and
// WatchDeaths and ClearDeaths reset the count.
bool rebuildOnDeath = true;
void (*deathHook)(void) = nullptr;
int deaths = 0;

// WatchDeaths installs this as restartLevel. It counts the death first and calls the hook before
// any rebuild, so the hook sees the game as it was at the moment of death.
void SeeDeath()
{
    deaths++;
    if (deathHook)
        deathHook();
    if (rebuildOnDeath)
        RestartCurrentLevel();
}

}  // namespace

void StartLevelFresh(int number, unsigned seed)
{
    // Seeding before LoadLevel makes the same number and seed build the same level.
    srand(seed);
    HoldKeys(0);
    level = number;
    mode = MODE_LEVEL;
    falling = true;
    jumping = false;
    jumpingHeight = 0;
    playMusic = false;
    LoadLevel(number);
}

void WatchDeaths(bool rebuild, void (*onDeath)(void))
{
    rebuildOnDeath = rebuild;
    deathHook = onDeath;
    deaths = 0;
    restartLevel = SeeDeath;
}

void StopWatchingDeaths()
{
    // The count is left alone, so DeathsSeen still reports after the watch ends.
    restartLevel = RestartCurrentLevel;
    deathHook = nullptr;
}

int DeathsSeen() { return deaths; }
void ClearDeaths() { deaths = 0; }
