// The fairness report's hold on the game: its clock, its watch on deaths, level builds, frames and saved states.
#include "play.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/zvengine.h"
#include "fake_clock.h"
#include "game/rules.h"
#include "game/zarvell2.h"
#include "headless.h"
#include "keyscript.h"
#include "levelstart.h"

bool searching = false;
bool died = false;
int killer = -1;
std::vector<int> rowOf, platformOf;
long long frameWork = 0;

namespace {

// ---- Deaths ----

// Notes what killed the player, at the moment of death: a live sheller it
// touches, or the fall.
void NoteDeath()
{
    if (died)
        return;
    died = true;
    killer = -1;
    if (player.GetY() > DEATH_DEPTH)
        return;
    for (int i = 0; i < numObjects; i++) {
        const zve_Object& o = object[i];
        if (o.GetStatus() == STATUS_ENEMY && o.GetType() != TYPE_DEAD && CollisionObjects(player, o)) {
            killer = i;
            return;
        }
    }
}

}  // namespace

void BuildLevel(int number, unsigned seed)
{
    searching = false;
    StartLevelFresh(number, seed);

    rowOf.assign(numObjects, 0);
    platformOf.assign(numObjects, 0);
    int row = 0, platform = 0;
    for (int i = 0; i < numObjects; i++) {
        if (object[i].GetStatus() == STATUS_PLATFORM) {
            row++;
            platform = i;
        }
        rowOf[i] = row;
        platformOf[i] = platform;
    }
}

bool Frame(unsigned keys)
{
    HoldKeys(keys);
    startTime = zve_GetTicks();
    died = false;
    // While searching, a death must change nothing: a restart would reload
    // every picture and free the surfaces that the saved states still point
    // at. So it is only noted, and the state that died is thrown away. A
    // replay restarts the level as the game does.
    WatchDeaths(!searching, NoteDeath);
    Level();
    // What the frame cost, in the proportions measured on levels from a bare
    // floor to a table full of shellers in sight.
    long long work = 150 + numObjects;
    for (int i = 0; i < numObjects; i++)
        if (IsActive(object[i].GetX()))
            work += object[i].GetStatus() == STATUS_ENEMY ? 8 + numObjects / 4 : 8;
    frameWork += work;
    return !died;
}

// ---- Saved states ----

bool SamePlayer(const GameState& s, const GameState& t)
{
    return s.location == t.location && s.player.GetY() == t.player.GetY() && s.jumping == t.jumping &&
           s.falling == t.falling && s.jumpingHeight == t.jumpingHeight;
}

int Shellers()
{
    int n = 0;
    for (int i = 0; i < numObjects; i++)
        n += object[i].GetStatus() == STATUS_ENEMY;
    return n;
}

int DeadShellers()
{
    int n = 0;
    for (int i = 0; i < numObjects; i++)
        if (object[i].GetStatus() == STATUS_ENEMY && object[i].GetType() == TYPE_DEAD)
            n++;
    return n;
}

ReplayResult Replay(int number, unsigned seed, const std::vector<unsigned>& keys)
{
    ReplayResult r;
    BuildLevel(number, seed);
    for (unsigned k : keys) {
        int before = location;
        r.frames++;
        if (!Frame(k)) {
            r.died = true;
            r.location = before;
            return r;
        }
        if (mode == MODE_INTRO) {
            r.finished = true;
            r.location = location;
            r.stomped = DeadShellers();
            return r;
        }
    }
    r.location = location;
    return r;
}

void StartEngine()
{
    StartHeadless("Zarvell 2 fairness");
    // A clock that never sleeps: a level card's wait passes at once.
    static FakeClock clock(1);
    clock.KeepDelays(false);
    // Drawing is most of a frame's work and the search never looks at the
    // picture: everything is drawn onto one pixel.
    zve_screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
}

