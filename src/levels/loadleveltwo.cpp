// Level two: high ledges, then two long lines of shellers to get past, 158 entries.
#include "levels/levels.h"

// The two withLine rows pack 50 and 55 shellers at px + w·k + w, with k counting from 1. The first
// one stands two sheller widths in. The 14 rows and 144 shellers fill 158 entries.
static const LayoutRow layout[] = {
    {.x = 211, .y = 234, .image = "data/art/lvl2_g1.png"},
    {.x = 1013, .y = 234, .image = "data/art/lvl2_g1.png", .shellers = 6},
    {.x = 1990, .y = 380, .image = "data/art/lvl2_g2.png", .shellers = 10},
    {.x = 3212, .y = 410, .image = "data/art/lvl2_g3.png", .shellers = 3},
    {.x = 3712, .y = 328, .image = "data/art/lvl2_g4.png", .shellers = 3},
    {.x = 4238, .y = 418, .image = "data/art/lvl2_g4.png", .shellers = 3},
    {.x = 4646, .y = 335, .image = "data/art/lvl2_g4.png", .shellers = 3},
    {.x = 5055, .y = 467, .image = "data/art/lvl2_g4.png", .shellers = 5},
    {.x = 5650, .y = 467, .image = "data/art/lvl2_g4.png", .shellers = 3},
    {.x = 6030, .y = 360, .image = "data/art/lvl2_g4.png", .shellers = 3},
    {.x = 6468, .y = 398, .image = "data/art/lvl2_g5.png", .shellers = 50, .withLine = true},
    {.x = 11009, .y = 398, .image = "data/art/lvl2_g5.png", .shellers = 55, .withLine = true},
    {.x = 15629, .y = 398, .image = "data/art/lvl2_g5.png"},
    {.x = 15900, .y = 326, .image = "data/art/sign.png"},
};

// Without fixedTop, SetPos gets y = 211 − the player's height. The card shows for at least 2000
// ms, counted from the start of the build.
static const LevelDescription levelTwo = {
    .card = "data/art/lvl2.png",
    .end = 15670,
    .playerX = 250,
    .playerY = 211,  // the player's feet 23 px above the first ledge
    .sky = "data/art/sky-right_all-1.png",
    .minCardTime = 2000,
    .rows = layout,
    .numRows = sizeof layout / sizeof layout[0],
};

void LoadLevelTwo()
{
    // Reached through LoadLevel(2) when no pack is in play.
    LoadLevelFrom(levelTwo);
}
