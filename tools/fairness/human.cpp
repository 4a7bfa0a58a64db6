// The human model: it sees the screen as it was some frames ago, plans short lines of held keys on its picture of the game, and presses them with jitter.
#include "human.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "game/rules.h"
#include "globals.h"
#include "keyscript.h"
#include "model.h"
#include "play.h"

namespace {

const int DEPTH = 3;         // blocks a line chooses before it settles into its last keys
const int HORIZON = 40;      // frames a line is followed from where it starts
const int SETTLE = 60;       // frames more it may take to come down onto a platform
const int DRAWS = 8;         // imagined jitter draws a surviving line is tried with
const int CANDIDATES = 30;   // surviving lines tried against jitter, the furthest first
const int STALL = 500;       // frames without getting further before a trial counts as stuck (10 s at full speed)

// A line of play: a few blocks of keys, then keys held to the end of the horizon.
struct Line
{
    std::vector<unsigned> blocks;
    unsigned rest = 0;
    bool reflex = false;  // past its blocks, it jumps by reflex at an edge
};

struct Judged
{
    Line line;
    bool survived = false;
    int alive = 0;       // frames it lived
    int progress = 0;    // location where it ended
    int robust = 0;      // imagined jitter draws it survived, each weighted by how likely its first shift is
    bool blind = false;  // it falls where the player has not seen yet: nobody knows
};

// A fall this close to the edge of what was seen may yet find a platform there.
const int UNSEEN_REACH = 200;
// A way on into the unknown counts as this much less progress than a way it
// can see through: less than standing a block of `block` frames costs, so
// that it never waits for a sight that standing cannot bring.
int BlindCost(int block) { return SCROLL_STEP * block / 2; }

// The keys a line holds on every frame from the decision on: the keys already
// in force for `lead` frames, then the blocks of `block` frames, then its last keys.
std::vector<unsigned> Frames(const Line& line, unsigned before, int lead, int block)
{
    std::vector<unsigned> keys(lead, before);
    for (unsigned b : line.blocks)
        keys.insert(keys.end(), block, b);
    keys.resize(lead + HORIZON + SETTLE, line.rest);
    return keys;
}

// The first frame past a line's chosen blocks.
int Free(const Line& line, int lead, int block)
{
    return line.reflex ? lead + block * (int)line.blocks.size() : 1 << 30;
}

// The same keys with every change moved as the hands move it (DrawShift), in
// order; the first change by `first`, the draw's own shift for the key it is
// about to press. The first change may come as early as frame 0, the
// decision's own frame, as the hands' may; each later one at least a frame
// after the one before.
std::vector<unsigned> Shaken(const std::vector<unsigned>& keys, const HumanTiming& hands, int first,
                             std::mt19937& random)
{
    std::vector<unsigned> out(keys.size());
    int from = 0;
    bool changed = false;
    unsigned held = keys[0];
    for (size_t i = 1; i <= keys.size(); i++) {
        if (i < keys.size() && keys[i] == keys[i - 1])
            continue;
        int at = (int)keys.size();
        if (i < keys.size() && changed)
            at = std::clamp((int)i + DrawShift(hands, random), from + 1, (int)keys.size());
        else if (i < keys.size())
            at = std::clamp((int)i + first, 0, (int)keys.size());
        changed = true;
        std::fill(out.begin() + from, out.begin() + at, held);
        from = at;
        if (i < keys.size())
            held = keys[i];
    }
    return out;
}

// True when walking right from `s` leaves the ground within `frames` frames.
bool EdgeAhead(const ModelPlayer& p, const ModelState& s, int frames, unsigned always)
{
    ModelState n = s;
    for (int f = 0; f < frames; f++)
        if (Step(p, n, HOLD_RIGHT | always) != STEP_ALIVE || n.jumping || n.falling)
            return true;
    return false;
}

// True when a platform it has seen starts ahead of world x `from`, or lies
// above `feet` (the height it stood at) and reaches ahead of `from`: one that
// a jump from under it comes up through. A fall that misses it is a miss, not
// a leap into the unknown.
bool SeenPlatformAhead(const ModelState& s, int from, int feet)
{
    for (const Thing& t : s.things) {
        int left = t.x + s.location;
        if (t.platform && left < s.sightEnd && (left > from || (t.y < feet && left + t.w > from)))
            return true;
    }
    return false;
}

// Follows keys on the model from `start`; a line survives if it lives through
// the horizon and then comes down safely, or reaches the end of the level.
// Past its chosen blocks (from frame `free` on), a line that walks on jumps
// by reflex at an edge, `margin` frames before the ground ends. `block` is
// the frames of a held block, which a way into the unknown costs half of.
Judged Follow(const ModelPlayer& p, ModelState s, const std::vector<unsigned>& keys, int lead, int free, int margin,
              int end, int block)
{
    // Progress is where the line is on average over the horizon, the same
    // span for every line, so that going now beats going later even where
    // both end up at the same place; after the horizon the line only has to
    // come down safely.
    Judged j;
    int stoodAt = s.location + p.px;  // world x where it last stood...
    int stoodY = s.py + p.ph;         // ...and the height of its feet there
    long long sum = 0;
    int counted = 0;
    for (size_t f = 0; f < keys.size(); f++) {
        unsigned k = keys[f];
        if ((int)f >= free && (k & HOLD_RIGHT) && !s.jumping && !s.falling &&
            EdgeAhead(p, s, std::max(1, margin), k & HOLD_C))
            k |= HOLD_UP;
        StepOutcome outcome = Step(p, s, k);
        if (outcome == STEP_FELL && s.location + p.px + p.pw + UNSEEN_REACH > s.sightEnd &&
            !SeenPlatformAhead(s, stoodAt, stoodY)) {
            // Into the unknown: it may land on what it cannot see yet, and it
            // will see more before it gets there: a way on like any other.
            j.blind = true;
            break;
        }
        if (outcome != STEP_ALIVE) {
            j.alive = (int)f;
            j.progress = counted ? (int)(sum / counted) : s.location;
            return j;
        }
        if (s.location >= end) {
            // Done: for the rest of the horizon it counts as walking on past
            // the end, so that finishing sooner is always further. (Counted
            // as standing at the end, a last step short of it scored the
            // same as the step, and the model stood there for good.)
            for (int at = s.location; counted < lead + HORIZON; counted++, at += SCROLL_STEP)
                sum += at;
            break;
        }
        if (!s.jumping && !s.falling) {
            stoodAt = s.location + p.px;
            stoodY = s.py + p.ph;
        }
        if (counted < lead + HORIZON) {
            sum += s.location;
            counted++;
        }
        if ((int)f + 1 >= lead + HORIZON && !s.jumping && !s.falling)
            break;
    }
    j.progress = (int)(sum / std::max(1, counted)) - (j.blind ? BlindCost(block) : 0);
    j.survived = true;
    j.alive = (int)keys.size();
    return j;
}

// The keys worth trying in each state: up only acts from the ground, down only on a rising jump.
std::vector<unsigned> Choices(const ModelState& s)
{
    if (!s.jumping && !s.falling)
        return {HOLD_RIGHT, HOLD_RIGHT | HOLD_UP, 0, HOLD_UP, HOLD_LEFT};
    if (s.jumping)
        return {HOLD_RIGHT, HOLD_RIGHT | HOLD_DOWN, 0, HOLD_LEFT};
    return {HOLD_RIGHT, 0, HOLD_LEFT};
}

class Planner
{
public:
    Planner(const ModelPlayer& p, int end, unsigned always, int margin, int block)
        : p(p), end(end), always(always), margin(margin), block(block) {}

    // Every line of DEPTH blocks, each followed by walking on (with or without
    // a reflex jump at an edge) or by standing,
    // from the state at the decision, `lead` frames before the first block.
    std::vector<Judged> Lines(const ModelState& start, unsigned before, int lead)
    {
        lines.clear();
        ModelState s = start;
        for (int f = 0; f < lead; f++)
            if (Step(p, s, before) != STEP_ALIVE) {
                // Too late for anything: whatever it does now, it dies.
                Judged j;
                j.line.blocks = {before};
                lines.push_back(j);
                return lines;
            }
        Line prefix;
        Grow(start, s, before, lead, prefix);
        return lines;
    }

private:
    void Grow(const ModelState& start, const ModelState& s, unsigned before, int lead, Line& prefix)
    {
        if ((int)prefix.blocks.size() == DEPTH) {
            for (int way = 0; way < 3; way++) {
                Line line = prefix;
                line.rest = (way < 2 ? (unsigned)HOLD_RIGHT : 0u) | always;
                line.reflex = way == 1;
                Judged j = Follow(p, start, Frames(line, before, lead, block), lead, Free(line, lead, block), margin,
                                  end, block);
                j.line = line;
                lines.push_back(j);
            }
            return;
        }
        for (unsigned keys : Choices(s)) {
            keys |= always;
            ModelState n = s;
            bool alive = true;
            for (int f = 0; f < block && alive; f++)
                alive = Step(p, n, keys) == STEP_ALIVE;
            prefix.blocks.push_back(keys);
            if (alive && n.location < end) {
                Grow(start, n, before, lead, prefix);
            } else {
                Line line = prefix;
                line.rest = keys;
                Judged j = Follow(p, start, Frames(line, before, lead, block), lead, Free(line, lead, block), margin,
                                  end, block);
                j.line = line;
                lines.push_back(j);
            }
            prefix.blocks.pop_back();
        }
    }

    ModelPlayer p;
    int end;
    unsigned always;
    int margin;
    int block;
    std::vector<Judged> lines;
};

// Picks the line to play: of those that survive and get on at most a block's
// walk less far than the furthest (so that it takes off a block early, or
// waits a block, where that is safer), the one that survives most imagined
// jitter draws, then the furthest; if none survives, the one that lives
// longest. Lines that end standing still count only when no line that walks
// on survives: standing is always safe, and a player who only ever stands
// finishes nothing.
Line Choose(std::vector<Judged>& lines, const ModelPlayer& p, const ModelState& start, unsigned before, int lead,
            int end, const HumanTiming& hands, std::mt19937& imagine)
{
    bool walkOnSurvives = false;
    for (const Judged& j : lines)
        walkOnSurvives = walkOnSurvives || (j.survived && (j.line.rest & HOLD_RIGHT));
    if (walkOnSurvives)
        for (Judged& j : lines)
            j.survived = j.survived && (j.line.rest & HOLD_RIGHT);
    std::sort(lines.begin(), lines.end(), [](const Judged& a, const Judged& b) {
        if (a.survived != b.survived) return a.survived;
        if (a.survived) return a.progress > b.progress;
        if (a.alive != b.alive) return a.alive > b.alive;
        return a.progress > b.progress;
    });
    const int jitter = hands.reach, block = hands.hold;
    if (!lines[0].survived || jitter == 0)
        return lines[0].line;
    Judged* best = nullptr;
    const int furthest = lines[0].progress;
    for (int c = 0; c < CANDIDATES && c < (int)lines.size() && lines[c].survived &&
                    lines[c].progress > furthest - SCROLL_STEP * block;
         c++) {
        Judged& j = lines[c];
        std::vector<unsigned> keys = Frames(j.line, before, lead, block);
        int full = 0;  // the weight of all its draws
        for (int d = 0; d < DRAWS; d++) {
            // The key it is about to press matters most: its draws take every
            // shift in turn, so that no line looks safe for want of an unlucky draw.
            // The reflex, meant a reach early, lands as the hands land it;
            // its margin is drawn before the keys are shaken, in this order,
            // so that a trial's draws do not depend on how a compiler orders
            // a call's arguments.
            // Each counts as much as its shift of that key is likely: the
            // outermost shifts less where the span only reaches into them.
            int first = d % (2 * jitter + 1) - jitter;
            int weight = first == jitter || first == -jitter ? hands.edgeNum : hands.edgeDen;
            full += weight;
            int margin = 1 + jitter + DrawShift(hands, imagine);
            std::vector<unsigned> shaken = Shaken(keys, hands, first, imagine);
            if (Follow(p, start, shaken, lead, Free(j.line, lead, block), margin, end, block).survived)
                j.robust += weight;
        }
        if (!best || j.robust > best->robust)
            best = &j;
        if (j.robust == full)
            break;
    }
    return best->line;
}

// Of the frames the hands may land a line's first key change on (-reach..reach
// from its moment), how many the line survives with its later keys on time.
int PressWindow(const ModelPlayer& p, const ModelState& start, const Line& line, unsigned before, int lead, int end,
                const HumanTiming& hands)
{
    const HumanTiming steady;  // later changes land on time
    std::mt19937 unused;       // Shaken draws nothing for them
    std::vector<unsigned> keys = Frames(line, before, lead, hands.hold);
    int window = 0;
    for (int first = -hands.reach; first <= hands.reach; first++)
        window += Follow(p, start, Shaken(keys, steady, first, unused), lead, Free(line, lead, hands.hold),
                         1 + hands.reach, end, hands.hold)
                      .survived;
    return window;
}

// Where a platform entry lies, for reports: its layout row and world position.
std::string DescribePlatform(int entry)
{
    char text[80];
    snprintf(text, sizeof text, "row %d (x %d, y %d)", rowOf[entry], object[entry].GetX() + location,
             object[entry].GetY());
    return text;
}

// The platform the player stands on now, or -1.
int PlatformUnderPlayer()
{
    int bottom = player.GetY() + player.GetHeight();
    for (int i = 0; i < numObjects; i++) {
        const zve_Object& o = object[i];
        if (o.GetStatus() == STATUS_PLATFORM && o.GetY() == bottom && o.GetX() <= player.GetX() + player.GetWidth() + SCROLL_STEP &&
            o.GetX() + o.GetWidth() + SCROLL_STEP >= player.GetX())
            return i;
    }
    return -1;
}

// The first platform to the right of `entry` in the world, or -1.
int NextPlatform(int entry)
{
    int best = -1;
    for (int i = 0; i < numObjects; i++)
        if (object[i].GetStatus() == STATUS_PLATFORM && object[i].GetX() > object[entry].GetX() &&
            (best < 0 || object[i].GetX() < object[best].GetX()))
            best = i;
    return best;
}

std::string DescribeDeath(int lastPlatform)
{
    if (killer >= 0)
        return "sheller on " + DescribePlatform(platformOf[killer]);
    if (lastPlatform < 0)
        return "fall before the first platform";
    int next = NextPlatform(lastPlatform);
    return "fall between " + DescribePlatform(lastPlatform) + " and " +
           (next < 0 ? std::string("the end") : DescribePlatform(next));
}

// What the player sees at the start of a frame. With c held a sheller changes
// nothing for the player (a stomp does not bounce it), so the picture leaves
// them out: the same choices, and the search no longer walks every sheller
// against every platform.
ModelState See(bool withC)
{
    ModelState s = SeeGame();
    if (withC)
        std::erase_if(s.things, [](const Thing& t) { return !t.platform; });
    return s;
}

}  // namespace

HumanTiming TimingAt(const HumanOptions& o)
{
    // A frame lasts 2000 / speed ms, so t ms are t * speed / 2000 frames.
    const long long whole = 2000;
    auto nearest = [&](int ms) { return (int)(((long long)ms * o.speed + whole / 2) / whole); };
    HumanTiming t;
    t.reaction = nearest(o.reactionMs);
    t.hold = std::max(1, nearest(o.holdMs));
    // The span is w = spread * speed / 2000 frames wide, centred on the middle
    // of the frame meant: it reaches into frames up to `reach` away, the
    // largest k with k - 1/2 < w / 2, and covers (w + 1) / 2 - reach of the
    // outermost ones.
    const long long w = (long long)o.spreadMs * o.speed;  // in 1/2000 of a frame
    t.reach = (int)((w + whole + 2 * whole - 1) / (2 * whole)) - 1;
    if (t.reach > 0) {
        t.edgeNum = (int)(w + whole - 2 * whole * t.reach);
        t.edgeDen = (int)(2 * whole);
    }
    return t;
}

int DrawShift(const HumanTiming& t, std::mt19937& random)
{
    // Uniform over the frames the span reaches into, the outermost two kept
    // only as often as the span covers them. A span of a whole, odd number of
    // frames takes one draw: every shift alike.
    std::uniform_int_distribution<int> shift(-t.reach, t.reach);
    for (;;) {
        int s = shift(random);
        if (s != t.reach && s != -t.reach)
            return s;
        if (t.edgeNum >= t.edgeDen || std::uniform_int_distribution<int>(0, t.edgeDen - 1)(random) < t.edgeNum)
            return s;
    }
}

HumanTrial PlayHuman(int number, unsigned seed, int trial, const HumanOptions& o, long long budget)
{
    HumanTrial result;
    BuildLevel(number, seed);
    searching = true;  // a death ends the trial: no need to rebuild the level
    const int end = levelEnd;
    const int limit = 3 * ((end + SCROLL_STEP - 1) / SCROLL_STEP);
    const unsigned always = o.withC ? (unsigned)HOLD_C : 0u;
    const ModelPlayer me = SeePlayer();

    // Streams of the trial's own: the hands' jitter, and the jitter it imagines.
    std::seed_seq motorSeed{number, (int)seed, trial, 1};
    std::seed_seq imagineSeed{number, (int)seed, trial, 2};
    std::mt19937 motor(motorSeed), imagine(imagineSeed);
    const HumanTiming hands = TimingAt(o);
    const int block = hands.hold;

    std::vector<ModelState> seen;      // what the screen showed at the start of each frame
    std::vector<unsigned> intended;    // the keys it meant to hold on each frame
    std::vector<unsigned> blockKeys;   // each decided block's keys...
    std::vector<int> pressedAt;        // ...and the frame its change really happened
    // Its reflex at an edge is meant to come a reach early.
    Planner planner(me, end, always, 1 + hands.reach, block);
    int lastPlatform = -1;
    int furthest = 0, furthestAt = 0;  // a player who gets no further for STALL frames has given up

    const long long workBefore = modelWork;
    for (int f = 0; f < limit; f++) {
        if (budget > 0 && modelWork - workBefore >= budget) {
            result.outOfBudget = true;
            break;
        }
        seen.push_back(See(o.withC));
        if (f % block == 0) {
            // Decide the block that starts a reach from now, from the game as
            // it was a reaction ago and the keys meant since.
            int from = std::max(0, f - hands.reaction);
            ModelState now = seen[from];
            for (int g = from; g < f; g++)
                Step(me, now, intended[g]);
            int lead = hands.reach;
            unsigned before = intended.empty() ? always : intended.back();
            intended.resize(f + lead, before);
            std::vector<Judged> lines = planner.Lines(now, before, lead);
            Line line = Choose(lines, me, now, before, lead, end, hands, imagine);
            unsigned keys = line.blocks[0];
            if (keys != before) {
                result.lastWindow = PressWindow(me, now, line, before, lead, end, hands);
                result.presses++;
                result.exactPresses += result.lastWindow == 1;
            }
            intended.insert(intended.end(), block, keys);
            int at = f + lead;
            if (keys != before)
                at += DrawShift(hands, motor);
            if (!pressedAt.empty())
                at = std::max(at, pressedAt.back() + 1);
            blockKeys.push_back(keys);
            pressedAt.push_back(at);
        }
        unsigned keys = always;
        for (int k = (int)blockKeys.size() - 1; k >= 0; k--)
            if (pressedAt[k] <= f) {
                keys = blockKeys[k];
                break;
            }

        result.frames = f + 1;
        result.keys.push_back(keys);
        if (!Frame(keys)) {
            result.death = DescribeDeath(lastPlatform);
            result.deathX = location + player.GetX();
            break;
        }
        if (mode == MODE_INTRO) {
            result.finished = true;
            break;
        }
        if (location > furthest) {
            furthest = location;
            furthestAt = f;
        }
        if (f - furthestAt > STALL) {
            result.death = "stuck: no way on that it dares to take";
            result.deathX = location + player.GetX();
            break;
        }
        if (!falling) {
            int under = PlatformUnderPlayer();
            if (under >= 0)
                lastPlatform = under;
        }
    }
    if (!result.finished && result.death.empty() && !result.outOfBudget) {
        result.death = "stuck: out of time";
        result.deathX = location + player.GetX();
    }
    searching = false;
    return result;
}
