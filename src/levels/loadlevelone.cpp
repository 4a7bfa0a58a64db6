// Level one: a long walk over low ground and steps, 26 platforms, 110 shellers.
#include "levels/levels.h"

// Rows are placed in this order by LoadLevelFrom through PlaceRow, one object entry for each
// platform and one for each sheller. Here that makes 26 platforms plus 110 shellers, 136 entries.
// No row sets withLine, so every sheller is spread apart: its x is px + w·k·1.2, where k counts 1,
// 2, … within its row. That x is kept only while it is below the platform's own width. Otherwise
// the sheller starts at the platform's left edge.
static const LayoutRow layout[] = {
    {.x = 140, .y = 0, .image = "data/art/startstopper.png"},
    {.x = 0, .y = 405, .image = "data/art/lvl1_g1.png"},
    {.x = 510, .y = 405, .image = "data/art/lvl1_g2.png", .shellers = 10},
    {.x = 1546, .y = 342, .image = "data/art/lvl1_g3.png", .shellers = 3},
    {.x = 2128, .y = 342, .image = "data/art/lvl1_g3.png", .shellers = 4},
    {.x = 2627, .y = 432, .image = "data/art/lvl1_g4.png"},
    {.x = 2932, .y = 432, .image = "data/art/lvl1_g3.png", .shellers = 5},
    {.x = 3432, .y = 432, .image = "data/art/lvl1_g3.png", .shellers = 10},
    {.x = 3640, .y = 293, .image = "data/art/lvl1_g3.png", .shellers = 2},
    {.x = 4037, .y = 144, .image = "data/art/lvl1_g3.png", .shellers = 3},
    {.x = 4421, .y = 445, .image = "data/art/lvl1_g3.png", .shellers = 8},
    {.x = 4811, .y = 370, .image = "data/art/lvl1_g5.png", .shellers = 2},
    {.x = 5300, .y = 408, .image = "data/art/lvl1_g6.png"},
    {.x = 5635, .y = 408, .image = "data/art/lvl1_g6.png"},
    {.x = 5948, .y = 450, .image = "data/art/lvl1_g7.png", .shellers = 9},
    {.x = 6330, .y = 403, .image = "data/art/lvl1_g8.png"},
    {.x = 6443, .y = 356, .image = "data/art/lvl1_g8.png"},
    {.x = 6530, .y = 294, .image = "data/art/lvl1_g9.png", .shellers = 20},
    {.x = 7029, .y = 466, .image = "data/art/lvl1_g3.png", .shellers = 5},
    {.x = 7555, .y = 421, .image = "data/art/lvl1_g3.png", .shellers = 6},
    {.x = 7932, .y = 366, .image = "data/art/lvl1_g3.png", .shellers = 6},
    {.x = 8294, .y = 261, .image = "data/art/lvl1_g3.png", .shellers = 7},
    {.x = 8751, .y = 221, .image = "data/art/lvl1_g3.png", .shellers = 3},
    {.x = 9131, .y = 176, .image = "data/art/lvl1_g3.png", .shellers = 7},
    {.x = 9521, .y = 466, .image = "data/art/lvl1_g10.png"},
    {.x = 9900, .y = 394, .image = "data/art/sign.png"},
};

// fixedTop is unset, so playerY is the bottom edge: the player is set at (150, 405 − its height).
// speeds is 0, so shellers walk at the speeds of the current level.
static const LevelDescription levelOne = {
    .card = "data/art/lvl1.png",
    .end = 9700,
    .playerX = 150,
    .playerY = 405,  // the player's feet on the first ground piece
    .sky = "data/art/sky-right_all-1.png",
    .minCardTime = 500,
    .rows = layout,
    .numRows = sizeof layout / sizeof layout[0],
};

void LoadLevelOne()
{
    // Reached through LoadLevel(1) when no pack is in play.
    LoadLevelFrom(levelOne);
}
