// Take-off windows: the way through a level followed jump by jump on the model, every take-off frame tried.
#include "windows.h"

#include <cstdio>

#include "game/rules.h"
#include "globals.h"
#include "keyscript.h"
#include "model.h"
#include "play.h"

namespace {

const int AIR_LIMIT = 200;  // frames a jump may take to come down
const int CUTS = 19;        // down on rise frame 1..18 cuts a jump short; 19 is the full jump

// Standing means on a platform, neither rising nor falling.
bool Standing(const ModelState& s) { return !s.jumping && !s.falling && s.standingOn >= 0; }

// Where a jump or a walk off an edge came down: a platform (index in things),
// END for the level's end in the air, or DIED.
enum { DIED = -1, END = -2 };

// Plays the model from s, with right and c held, until a death, the level end or standing on a
// platform, and leaves s there; cut -1 presses no up (a fall or a walk off an edge), 0 presses up
// on the first frame only, and k > 0 adds down on frame k. Still in the air after AIR_LIMIT frames
// counts as DIED.
int ComeDown(const ModelPlayer& p, ModelState& s, int end, int cut)
{
    for (int f = 0; f < AIR_LIMIT; f++) {
        unsigned keys = HOLD_RIGHT | HOLD_C;
        if (f == 0 && cut >= 0)
            keys |= HOLD_UP;
        if (cut > 0 && f == cut)
            keys |= HOLD_DOWN;
        if (Step(p, s, keys) != STEP_ALIVE)
            return DIED;
        if (s.location >= end)
            return END;
        // The first frame never counts as a landing, even if the player still stands after it.
        if (f > 0 && Standing(s))
            return s.standingOn;
    }
    return DIED;
}

struct Tried
{
    std::vector<int> reached;       // platforms a jump from this frame comes down on
    std::vector<bool> onlyWithCut;  // ... and only with a cut
    std::vector<ModelState> landed; // ... the state on landing there (the first way found)
};

// Tries the full jump first, then every cut from 18 down to 1, keeping only the first way found to
// each place, so onlyWithCut is true for a platform just when the uncut jump does not come down
// there.
Tried TryFrame(const ModelPlayer& p, const ModelState& s, int end)
{
    Tried t;
    for (int cut = CUTS; cut >= 1; cut--) {
        ModelState n = s;
        int where = ComeDown(p, n, end, cut == CUTS ? 0 : cut);
        if (where == DIED)
            continue;
        bool known = false;
        for (int r : t.reached)
            known = known || r == where;
        if (known)
            continue;
        t.reached.push_back(where);
        t.onlyWithCut.push_back(cut != CUTS);
        t.landed.push_back(n);
    }
    return t;
}

}  // namespace

LevelWindows FindWindows(int number, long long budget)
{
    BuildLevel(number, 1);
    LevelWindows out = FollowWay(SeePlayer(), SeeGame(true), levelEnd, budget);
    out.level = number;
    return out;
}

// worldX is taken once from the start state, so places along the level compare the same way
// whatever the scroll later becomes. Each platform is walked frame by frame, a jump tried on every
// frame, then the next platform and the longest run of take-off frames are chosen and the walk
// resumes from the landing.
LevelWindows FollowWay(const ModelPlayer& p, ModelState s, int end, long long budget)
{
    LevelWindows out;
    const long long workBefore = modelWork;
    std::vector<int> worldX;
    for (const Thing& t : s.things)
        worldX.push_back(t.x + s.location);

    // Come down onto the first platform.
    int where = ComeDown(p, s, end, -1);
    char text[200];
    while (where >= 0) {
        int from = where;
        // Walk right along the platform, trying a jump on every frame.
        std::vector<Tried> tried;
        std::vector<ModelState> states;
        bool wall = false, walkedOff = false;
        int walkedTo = DIED;
        ModelState walkOn;
        while (true) {
            // Checked before each walked frame, so the work done can pass the budget by at most
            // one frame's tries and step.
            if (budget > 0 && modelWork - workBefore >= budget) {
                snprintf(text, sizeof text, "followed to x %d, then its budget of work was spent",
                         s.location + p.px);
                out.stuck = text;
                out.outOfBudget = true;
                return out;
            }
            states.push_back(s);
            tried.push_back(TryFrame(p, s, end));
            ModelState n = s;
            int before = n.location;
            // A death on walking counts as walking off with nothing reached, since walkedTo stays
            // DIED.
            if (Step(p, n, HOLD_RIGHT | HOLD_C) != STEP_ALIVE) {
                walkedOff = true;
                break;
            }
            if (n.location >= end) {
                out.reachesEnd = true;
                return out;
            }
            // Having left the ground, the fall is followed with no up, to see where walking on
            // leads.
            if (!Standing(n)) {
                walkedOff = true;
                walkedTo = ComeDown(p, n, end, -1);
                walkOn = n;
                break;
            }
            if (n.standingOn != from) {
                walkedTo = n.standingOn;
                walkOn = n;
                break;
            }
            // No progress means a wall: this is the last frame tried, and the player could wait
            // here.
            if (n.location == before) {
                wall = true;
                break;
            }
            s = n;
        }
        if (walkedTo == END) {
            out.reachesEnd = true;
            return out;
        }
        // The next platform: the nearest ahead that a jump from here reaches.
        int next = DIED;
        // The nearest platform ahead by world x wins, so landings at x 900 and 1200 pick 900; the
        // level end is taken only when no platform ahead is reached.
        for (const Tried& t : tried)
            for (int r : t.reached) {
                if (r == END && next == DIED)
                    next = END;
                if (r >= 0 && worldX[r] > worldX[from] && (next < 0 || worldX[r] < worldX[next]))
                    next = r;
            }
        // Ties go to walking: its platform is taken when it is ahead and no farther than the
        // nearest jump target.
        if (walkedTo >= 0 && worldX[walkedTo] > worldX[from] && (next < 0 || worldX[walkedTo] <= worldX[next])) {
            // Walking on gets there: no jump needed.
            where = walkedTo;
            s = walkOn;
            (void)walkedOff;
            continue;
        }
        if (next == DIED) {
            snprintf(text, sizeof text, "no jump from the platform at x %d, y %d reaches a platform ahead", worldX[from],
                     s.things[from].y);
            out.stuck = text;
            return out;
        }
        // The longest run of frames from which the jump makes it.
        int bestStart = -1, bestLength = 0;
        // Finds runs of consecutive frames whose jump reaches next; with ">=" the last of equally
        // long runs wins, so a pattern yes, yes, no, yes, yes picks frames 3 and 4.
        for (int i = 0; i < (int)tried.size();) {
            auto reaches = [&](int k) {
                for (int r : tried[k].reached)
                    if (r == next)
                        return true;
                return false;
            };
            if (!reaches(i)) {
                i++;
                continue;
            }
            int j = i;
            while (j < (int)tried.size() && reaches(j))
                j++;
            if (j - i >= bestLength) {
                bestStart = i;
                bestLength = j - i;
            }
            i = j;
        }
        TakeOff jump;
        jump.fromEntry = s.things[from].entry;
        jump.toEntry = next >= 0 ? s.things[next].entry : -1;
        jump.firstX = states[bestStart].location + p.px;
        jump.lastX = states[bestStart + bestLength - 1].location + p.px;
        jump.frames = bestLength;
        // A wall window only if the run lasts up to the frame where the player stopped.
        jump.wall = wall && bestStart + bestLength == (int)tried.size();
        jump.needsDown = false;
        ModelState landing;
        bool haveLanding = false;
        // The landing kept is the one with the smallest location among the window's frames, the
        // least far along the next platform.
        for (int k = bestStart; k < bestStart + bestLength; k++)
            for (size_t r = 0; r < tried[k].reached.size(); r++)
                if (tried[k].reached[r] == next) {
                    jump.needsDown = jump.needsDown || tried[k].onlyWithCut[r];
                    if (!haveLanding || tried[k].landed[r].location < landing.location) {
                        landing = tried[k].landed[r];
                        haveLanding = true;
                    }
                }
        out.jumps.push_back(jump);
        if (next == END) {
            out.reachesEnd = true;
            return out;
        }
        where = next;
        s = landing;
    }
    // Reached only when the first come-down from the start gives no platform.
    out.stuck = "fell before reaching a platform";
    return out;
}

// Walls do not count; -1 when there are no jumps or every one is a wall.
int SmallestWindow(const LevelWindows& w)
{
    int least = -1;
    for (const TakeOff& j : w.jumps)
        if (!j.wall && (least < 0 || j.frames < least))
            least = j.frames;
    return least;
}

bool PrintWindows(const std::vector<int>& levels)
{
    bool allFound = true;
    for (int number : levels) {
        // No budget is passed, so the way is never cut short for its work; the rows and places
        // printed come from the level as FindWindows built it, with seed 1.
        LevelWindows w = FindWindows(number);
        for (const TakeOff& j : w.jumps) {
            if (j.wall)
                printf("window %d x=%d unlimited\n", number, j.firstX);
            else
                printf("window %d x=%d %d\n", number, j.firstX, j.frames);
            char to[80] = "the end";
            if (j.toEntry >= 0)
                snprintf(to, sizeof to, "row %d (x %d, y %d)", rowOf[j.toEntry], object[j.toEntry].GetX() + location,
                         object[j.toEntry].GetY());
            printf("    row %d (x %d, y %d) to %s: take-off from x %d to %d%s%s\n", rowOf[j.fromEntry],
                   object[j.fromEntry].GetX() + location, object[j.fromEntry].GetY(), to, j.firstX, j.lastX,
                   j.needsDown ? ", some only as a hop cut short by down" : "",
                   j.wall ? ", then against a wall: up works on any frame while stopped there" : "");
        }
        if (!w.reachesEnd) {
            printf("level %d: the way is lost: %s\n", number, w.stuck.c_str());
            allFound = false;
        }
        // Printed even for a lost way, over the jumps that were found.
        int least = SmallestWindow(w);
        if (least < 0)
            printf("min-window %d unlimited\n", number);
        else
            printf("min-window %d %d\n", number, least);
    }
    return allFound;
}
