// A player's picture of level play, stepped with the game's own rules over plain boxes.
#include "model.h"

#include "engine/tools.h"
#include "game/rules.h"
#include "globals.h"
#include "keyscript.h"
#include "player_step.h"

namespace {

// Overlap of two boxes, with the arguments in Collision's x, x, y, y, w, w, h, h order.
bool Touch(const Thing& a, const Thing& b)
{
    return Collision(a.x, b.x, a.y, b.y, a.w, b.w, a.h, b.h);
}

// A sheller against every known platform, in table order: turn at either end,
// land when falling.
void MeetPlatforms(Thing& s, const std::vector<Thing>& things)
{
    // Charges every table entry, platform or not, so the cost depends only on the table's size and
    // not on how many entries pass the x test.
    modelWork += (long long)things.size();
    for (const Thing& q : things) {
        // Every test below needs the two boxes to meet across x: most
        // platforms are far off, and this is the hot loop of every search.
        if (!q.platform || s.x > q.x + q.w || q.x > s.x + s.w)
            continue;
        // A sheller walking left whose left edge sticks out past the platform's left end, while
        // touching it, turns right. The next test does the same at the right end.
        if (s.x < q.x && s.type == TYPE_LEFT && Touch(s, q))
            s.type = TYPE_RIGHT;
        if (s.x + s.w > q.x + q.w && s.type == TYPE_RIGHT && Touch(s, q))
            s.type = TYPE_LEFT;
        // It lands only when the 20-pixel strip at its feet meets the platform and the body above
        // that strip does not, that is, when it comes from above. It then snaps to the platform's
        // top.
        if (s.airborne && Collision(s.x, q.x, s.y + s.h - 20, q.y, s.w, q.w, 20, q.h) &&
            !Collision(s.x, q.x, s.y, q.y, s.w, q.w, s.h - 20, q.h)) {
            s.y = q.y - s.h;
            s.airborne = false;
        }
    }
}

}  // namespace

long long modelWork = 0;  // declared in model.h, counted here and in Step

StepOutcome Step(const ModelPlayer& p, ModelState& s, unsigned keys, int* hit)
{
    // One unit for the step plus one per known thing; MeetPlatforms adds the rest for each moving
    // sheller.
    modelWork += 1 + (long long)s.things.size();
    int walk = PlayerKeysStep(keys, s.jumping, s.falling, s.jumpingHeight, s.py);

    bool canLeft = true, canRight = true;
    s.standingOn = -1;
    for (size_t i = 0; i < s.things.size(); i++) {
        Thing& t = s.things[i];
        // Things outside the active range neither block, carry nor move, as in the game.
        if (!IsActive(t.x))
            continue;
        if (t.platform) {
            if (s.falling && PlayerLands(p.px, s.py, p.pw, p.ph, t.x, t.y, t.w, t.h)) {
                s.py = t.y - p.ph;
                s.falling = false;
                s.standingOn = (int)i;
            }
            // Because of the else, a platform that blocks leftward is never also tested for
            // blocking rightward.
            if (BlocksLeft(p.px, s.py, p.ph, t.x, t.y, t.w, t.h))
                canLeft = false;
            else if (BlocksRight(p.px, s.py, p.pw, p.ph, t.x, t.y, t.w, t.h))
                canRight = false;
            continue;
        }
        if (t.type == TYPE_DEAD)
            continue;
        // Every live sheller starts the frame airborne. MeetPlatforms clears this if it lands, and
        // the loop below drops those still airborne by FALL_STEP.
        t.airborne = true;
        t.x += t.type == TYPE_RIGHT ? t.speed : -t.speed;
        if (Collision(p.px, t.x, s.py, t.y, p.pw, t.w, p.ph, t.h)) {
            // Touching with the sheller's stomp line below the player's feet kills the sheller and
            // leaves the player unharmed.
            if (t.y + t.h * STOMP_LINE > s.py + p.ph) {
                t.type = TYPE_DEAD;
                continue;
            }
            if (!(keys & HOLD_C)) {
                if (hit)
                    *hit = (int)i;
                return STEP_HIT;
            }
        }
        MeetPlatforms(t, s.things);
    }

    int scroll = 0;
    // Walking right moves the world left by SCROLL_STEP, so location grows by SCROLL_STEP.
    if (walk == 1 && canRight)
        scroll = -SCROLL_STEP;
    else if (walk == -1 && canLeft)
        scroll = SCROLL_STEP;
    for (Thing& t : s.things) {
        if (t.airborne && t.type != TYPE_DEAD)
            t.y += FALL_STEP;
        t.x += scroll;
    }
    s.location -= scroll;
    if (s.falling) {
        s.py += FALL_STEP;
        if (s.py > DEATH_DEPTH)
            return STEP_FELL;
    }
    return STEP_ALIVE;
}

// With `everything`, it keeps every platform and skips all shellers. Otherwise it keeps only
// active entries, of which platforms and enemies not yet dead pass. sightEnd is set only in the
// second case, so a full-level picture keeps the unlimited default.
ModelState SeeGame(bool everything)
{
    ModelState s;
    for (int i = 0; i < numObjects; i++) {
        const zve_Object& o = object[i];
        bool platform = o.GetStatus() == STATUS_PLATFORM;
        if (everything ? !platform : !IsActive(o.GetX()))
            continue;
        if (!platform && (o.GetStatus() != STATUS_ENEMY || o.GetType() == TYPE_DEAD))
            continue;
        s.things.push_back({o.GetX(), o.GetY(), o.GetWidth(), o.GetHeight(), platform, o.GetType(),
                            o.GetMoveSpeed(), o.airborne, i});
    }
    s.py = player.GetY();
    s.jumping = jumping;
    s.falling = falling;
    s.jumpingHeight = jumpingHeight;
    s.location = location;
    if (!everything)
        s.sightEnd = location + ACTIVE_RIGHT;
    return s;
}

ModelPlayer SeePlayer()
{
    return {player.GetX(), player.GetWidth(), player.GetHeight()};
}
