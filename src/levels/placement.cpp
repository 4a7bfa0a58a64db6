// Placement: a platform and its shellers appended to the object table.
#include <cstdio>

#include "engine/tools.h"
#include "globals.h"
#include "levels/levels.h"

// How the shellers of one call find their starting x.
enum Spread { SPREAD_APART, SPREAD_LINE };

// Appends one object, or refuses with a message when the table is full.
// Returns the entry, or null when refused.
static zve_Object* NextEntry(const char* what)
{
    if (numObjects >= MAX_OBJECTS) {
        fprintf(stderr, "Object table full (%d entries): %s not placed\n", MAX_OBJECTS, what);
        return NULL;
    }
    return &object[numObjects];
}

// How fast a level's shellers walk: one draw from 1 to `selectorMax` picks the
// fast range when it comes up `fastPick`, else the slow range of the row's kind.
struct ShellerSpeeds
{
    int selectorMax, fastPick;
    int fastMin, fastMax;
    int slowMin, slowMax;   // rows placed with AddPlatform
    int lineMin, lineMax;   // rows placed with AddPlatformWithLine
};

// Levels one to three. A minimum of 0 counts as 1: no sheller stands still.
static const ShellerSpeeds SPEEDS[LEVELS] = {
    {.selectorMax = 10, .fastPick = 6, .fastMin = 4, .fastMax = 8,
     .slowMin = 0, .slowMax = 4, .lineMin = 0, .lineMax = 4},
    {.selectorMax = 3, .fastPick = 2, .fastMin = 4, .fastMax = 14,
     .slowMin = 2, .slowMax = 9, .lineMin = 2, .lineMax = 9},
    {.selectorMax = 3, .fastPick = 2, .fastMin = 10, .fastMax = 18,
     .slowMin = 5, .slowMax = 10, .lineMin = 3, .lineMax = 10},
};

// A walking speed from a level's ranges. The selector comes first, then the
// speed: every sheller takes exactly two draws here.
static int ShellerSpeed(const ShellerSpeeds& speeds, Spread spread)
{
    if (RandomNumber(1, speeds.selectorMax) == speeds.fastPick)
        return RandomNumber(speeds.fastMin, speeds.fastMax);
    if (spread == SPREAD_LINE)
        return RandomNumber(speeds.lineMin, speeds.lineMax);
    return RandomNumber(speeds.slowMin, speeds.slowMax);
}

static void Place(int x, int y, const char* file, int count, Spread spread, int speeds)
{
    zve_Object* platform = NextEntry(file);
    if (platform == NULL)
        return;
    int p = numObjects;
    platform->SetExists(true);
    platform->SetStatus(STATUS_PLATFORM);
    platform->LoadFrame(0, file);
    platform->SetType(TYPE_RIGHT);
    platform->SetPos(x, y);
    numObjects++;

    while (count > 0) {
        zve_Object* sheller = NextEntry("a sheller");
        if (sheller == NULL)
            return;
        sheller->SetExists(true);
        sheller->SetStatus(STATUS_ENEMY);
        sheller->LoadFrame(0, "data/art/sheller-left_walking-1.png");
        sheller->LoadFrame(1, "data//art/sheller-right_walking-1.png");

        char dead[] = "data//art/sheller-dead-0.png";
        dead[sizeof "data//art/sheller-dead-" - 1] = (char)('0' + RandomNumber(1, 5));
        sheller->LoadFrame(TYPE_DEAD, dead);

        sheller->SetType(RandomNumber(1, 2) == 1 ? TYPE_RIGHT : TYPE_LEFT);
        sheller->SetMovementType(MOVE_PATROL);
        // Only levels one to three have speeds; placed for any other, they stand.
        bool known = speeds >= 1 && speeds <= LEVELS;
        sheller->SetMoveSpeed(known ? ShellerSpeed(SPEEDS[speeds - 1], spread) : 0);

        int k = numObjects - p;
        int w = sheller->GetWidth();
        int h = sheller->GetHeight();
        int px = platform->GetX();
        int sx;
        if (spread == SPREAD_LINE) {
            sx = px + w * k + w;
        } else {
            // Compared with the platform's width, not its right edge: past the
            // first screen every sheller of a call starts at the left edge.
            double c = px + w * k * 1.2;
            sx = platform->GetWidth() > c ? (int)c : px;
        }
        sheller->SetPos(sx, platform->GetY() - h);

        numObjects++;
        count--;
    }
}

void AddPlatform(int x, int y, const char* file, int count)
{
    Place(x, y, file, count, SPREAD_APART, level);
}

void AddPlatformWithLine(int x, int y, const char* file, int count)
{
    Place(x, y, file, count, SPREAD_LINE, level);
}

void PlaceRow(const LayoutRow& row, int speeds)
{
    Place(row.x, row.y, row.image, row.shellers, row.withLine ? SPREAD_LINE : SPREAD_APART, speeds);
}
