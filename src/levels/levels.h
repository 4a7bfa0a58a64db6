// Building the levels: the one entry point, the layout tables, placement, and the end screen.
#ifndef LEVELS_H
#define LEVELS_H

const int LEVELS = 3;     // the game's own levels; LoadLevel(LEVELS + 1) is then the end screen

// Builds level `number` (1 to PlayableLevels()) behind its card and returns
// when it is ready to play, or shows the end screen for PlayableLevels() + 1
// until Enter. Any other number does nothing. The game's start of a level, its
// restart after a death, and every tool that needs a level build through here.
void LoadLevel(int number);

// The levels played: the game's own three, or a pack's (`packLevels`).
int PlayableLevels();
// True when the level being played shows the kiwis' greeting: level three of
// the game's own, or a pack's level that asks for it.
bool LevelHasKiwis();

// One row of a level's layout: a platform and the shellers that stand on it.
struct LayoutRow
{
    int x;                  // top-left corner at scroll distance 0
    int y;
    const char* image;      // the platform's picture
    int shellers = 0;       // how many shellers to place on it
    bool withLine = false;  // place them as a packed line (AddPlatformWithLine)
};

// Everything that tells one level from another.
struct LevelDescription
{
    const char* card;           // picture shown while the level is built
    int end;                    // levelEnd: the scroll distance that completes the level
    int playerX;                // player's start x
    int playerY;                // player's start: its bottom edge, or its top edge if fixedTop
    bool fixedTop = false;      // playerY is the top edge, whatever the player's height
    bool hasKiwis = false;      // set up the kiwis greeting
    const char* sky;            // background while playing
    unsigned minCardTime;       // ms the card shows at least, counted from the start of the build
    const LayoutRow* rows;      // the layout, in placement order
    int numRows;
    int speeds = 0;             // the shellers walk as on level 1-3; 0: as on the level being played
    int kiwisX = 11400;         // the kiwis' x at scroll distance 0, when hasKiwis
    const char* cardTitle = nullptr;  // words drawn on the card in the game's font (a pack's), or none
    const char* cardLine = nullptr;   // a line under them, or none
};

// What a pack's end screen says in place of the game's own picture's words.
struct EndWords
{
    const char* name;                // the pack's name and author, under the panel
    const char* author;
    const char* line[3];             // the panel's lines (a pack's own, or a thanks of the game's)
    int lines;
};

// Plays `count` levels of a pack, in order, in place of the game's own, and
// its end screen with `end`'s words; null and 0 give the game's own back. The
// descriptions and the words must outlive their play.
void PlayLevels(const LevelDescription* levels, int count, const EndWords* end = nullptr);

// Builds a level behind its card: empties the object table, sets up the player,
// the sky (and kiwis), places every row, then waits out the card's minimum
// time, during which Escape (or the window's close button) ends the game with status 1.
void LoadLevelFrom(const LevelDescription& description);

void LoadLevelOne();
void LoadLevelTwo();
void LoadLevelThree();

// The closing picture, in a loop of its own until Enter; leaves level 0 and
// MODE_TITLE. Escape (or the window's close button) ends the game with status 1.
void LoadLevelEnd();

// The player as every level starts it: its two walking frames each way,
// facing right, animation delay 10. The caller places it.
void SetUpPlayer();

// Makes `background` show one full-screen picture at (0, 0), read afresh from
// its file into the slot of the picture before, which it frees.
void SetBackground(const char* picture);

// Appends a platform and `count` shellers to the object table, with walking
// speeds drawn for the current `level`. AddPlatform spreads the shellers 1.2
// widths apart near the left of the world; AddPlatformWithLine packs them in a
// line from two widths in.
void AddPlatform(int x, int y, const char* file, int count);
void AddPlatformWithLine(int x, int y, const char* file, int count);
// Places one layout row as the two above do, its shellers walking at the
// speeds of level `speeds` (1-3; any other number: they stand).
void PlaceRow(const LayoutRow& row, int speeds);

#endif
