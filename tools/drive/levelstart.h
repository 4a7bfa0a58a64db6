// A level built the way a player first meets it, and the deaths seen in it, for tests, benchmarks and tools.
#ifndef LEVELSTART_H
#define LEVELSTART_H

// Seeds rand with `seed`, puts the game in level play on level `number` (1-3)
// with the player's vertical state and the music as at program start, no key
// held, and builds the level through the game's LoadLevel.
void StartLevelFresh(int number, unsigned seed);

// Deaths. Level play reports every death through the restartLevel hook; this
// watch puts its own there. Each death is counted, `onDeath` (if any) is
// called at the moment of death, and then, with `rebuild`, the level is built
// again as the game does. Without `rebuild` a death changes nothing: a search
// that keeps saved states must not see their pictures freed by a rebuild.
void WatchDeaths(bool rebuild, void (*onDeath)(void) = nullptr);
// Puts the game's own restart back.
void StopWatchingDeaths();
// Deaths seen since the watch began or was last cleared.
int DeathsSeen();
void ClearDeaths();

#endif
