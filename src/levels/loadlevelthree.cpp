// Level three: a drop from above the sky, scattered ledges and a last line of shellers.
#include "levels/levels.h"

static const LayoutRow layout[] = {
    {.x = 150, .y = 0, .image = "data/art/startstopper.png"},
    {.x = 0, .y = 53, .image = "data/art/lvl3_g1.png"},
    {.x = 785, .y = 245, .image = "data/art/lvl3_g2.png"},
    {.x = 1440, .y = 460, .image = "data/art/lvl3_g2.png"},
    {.x = 1880, .y = 460, .image = "data/art/lvl3_g2.png"},
    {.x = 2000, .y = 300, .image = "data/art/lvl3_g2.png"},
    {.x = 2300, .y = 200, .image = "data/art/lvl3_g2.png"},
    {.x = 2513, .y = 394, .image = "data/art/lvl3_g3.png", .shellers = 6},
    {.x = 3240, .y = 240, .image = "data/art/lvl3_g3.png", .shellers = 3},
    {.x = 3985, .y = 100, .image = "data/art/lvl3_g3.png", .shellers = 3},
    {.x = 4710, .y = -3, .image = "data/art/lvl3_g3.png"},
    {.x = 5984, .y = 470, .image = "data/art/lvl3_g3.png", .shellers = 2},
    {.x = 6820, .y = 380, .image = "data/art/lvl3_g4.png", .shellers = 40, .withLine = true},
    {.x = 11198, .y = 380, .image = "data/art/lvl3_g4.png", .withLine = true},
};

static const LevelDescription levelThree = {
    .card = "data/art/lvl3.png",
    .end = 11143,
    .playerX = 265,
    .playerY = -320,  // the player starts above the top of the screen and drops in
    .fixedTop = true,
    .hasKiwis = true,
    .sky = "data/art/sky-right_all-2.png",
    .minCardTime = 2000,
    .rows = layout,
    .numRows = sizeof layout / sizeof layout[0],
};

void LoadLevelThree()
{
    LoadLevelFrom(levelThree);
}
