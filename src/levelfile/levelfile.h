// Level files and level packs: the text formats (docs/level-format.md), their strict bounded readers, and the errors they report.
#ifndef LEVELFILE_H
#define LEVELFILE_H

#include <cstddef>

// ---- Bounds: anything past them is refused, never read further ----

const int LEVELFILE_FORMAT = 1;            // the format version of level files and pack indexes
const long LEVELFILE_MAX_BYTES = 64 * 1024; // a level file or an index; the game's longest level takes 2 KB
const int LEVELFILE_MAX_LINE = 200;        // characters in one line, its end not counted
const int LEVELFILE_NAME_ROOM = 64;        // a picture's or a level file's name, its end included
const int LEVELFILE_MAX_PICTURES = 32;     // different pictures in one level
const int LEVELFILE_MAX_ROWS = 600;        // rows of a level: the object table's entries
const int LEVELFILE_MAX_SHELLERS = 599;    // shellers on one row
const int PACK_MAX_LEVELS = 32;            // levels in one pack
const int PACK_TEXT_ROOM = 65;             // a pack's name or author, its end included
// Words drawn in the game's font where a picture would say them, each its end
// included: they fit the card's and the end screen's panels at the smallest size.
const int CARD_TITLE_ROOM = 31;            // a level card's title
const int WORDS_LINE_ROOM = 51;            // a line under a card's title, the title's, an end screen's
const int PACK_MAX_END_LINES = 3;          // lines of a pack's end screen
const char CARD_FOR_WORDS[] = "data/art/card.png";  // the card a level's words are drawn on
const int LEVELFILE_ERROR_ROOM = 200;      // one error's text
const int LEVELFILE_MAX_ERRORS = 64;       // errors kept; more are counted, not kept
const int LEVELFILE_PATH_ROOM = 512;       // a file's path as errors name it

// The ranges every number of a level must lie in.
const int LEVEL_MIN_X = -20000, LEVEL_MAX_X = 200000;  // rows and the kiwis, at scroll distance 0
const int LEVEL_MIN_Y = -2000, LEVEL_MAX_Y = 2000;     // rows and the player's start
const int LEVEL_MIN_END = 1, LEVEL_MAX_END = 200000;   // the scroll distance that completes the level
const int LEVEL_MIN_START_X = 0, LEVEL_MAX_START_X = 600;
const int LEVEL_MAX_CARD_TIME = 10000;                 // ms
const int LEVEL_SPEED_TABLES = 3;                      // the shellers walk as on level 1, 2 or 3

// ---- Errors: every one names its file and line ----

struct LevelError
{
    char file[LEVELFILE_PATH_ROOM];
    int line;                          // 0: the file as a whole
    char what[LEVELFILE_ERROR_ROOM];
};

struct LevelErrors
{
    int count;                         // errors found, kept or not
    LevelError error[LEVELFILE_MAX_ERRORS];
};

void ClearLevelErrors(LevelErrors& errors);
// Adds one error, printf-style; past LEVELFILE_MAX_ERRORS it is only counted.
void AddLevelError(LevelErrors& errors, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Prints each error as "FILE:LINE: what" (or "FILE: what"), after `prefix`, one a line.
void PrintLevelErrors(const LevelErrors& errors, const char* prefix);

// ---- A level file, as read ----

struct LevelFileRow
{
    int x, y;
    int picture;      // index into LevelFile::picture
    int shellers;
    bool withLine;    // placed as a packed line (AddPlatformWithLine)
    int line;         // where the row is written
};

struct LevelFile
{
    // Every picture the level names, each once, as written: "data/art/NAME.png"
    // for the game's own, "NAME.png" for one beside the level file.
    char picture[LEVELFILE_MAX_PICTURES][LEVELFILE_NAME_ROOM];
    int pictureLine[LEVELFILE_MAX_PICTURES];  // the first line that names it
    int pictures;

    int card, sky;            // picture indexes; a card drawn from words is CARD_FOR_WORDS
    char cardTitle[CARD_TITLE_ROOM];  // the card's words ("" for none): a card picture wins over them
    char cardLine[WORDS_LINE_ROOM];
    int end;
    int startX, startY;
    bool startTop;            // startY is the player's top edge ("top"), else its feet ("feet")
    int cardTime;             // ms
    int speeds;               // 1-3
    bool hasKiwis;
    int kiwisX;
    int endLine, startLine;   // where they are written, for the checks that need the pictures

    int rows;
    LevelFileRow row[LEVELFILE_MAX_ROWS];
    int entries;              // object table entries the rows take: each row and its shellers
};

// Reads a level file's text (`size` bytes, not terminated). Every error goes
// into `errors` under the name `file`; returns true when there was none.
// Checks the text alone: the pictures are looked at by ReadLevelPack.
bool ParseLevelText(const char* text, size_t size, const char* file, LevelFile& level, LevelErrors& errors);

// ---- A pack's index, as read ----

struct PackIndex
{
    char name[PACK_TEXT_ROOM];
    char author[PACK_TEXT_ROOM];
    char titleLine[WORDS_LINE_ROOM];                 // under the pack's name on the title ("" for none)
    char endLine[PACK_MAX_END_LINES][WORDS_LINE_ROOM];  // the end screen's words
    int endLines;
    int levels;
    char level[PACK_MAX_LEVELS][LEVELFILE_NAME_ROOM];  // level file names, in playing order
    int levelLine[PACK_MAX_LEVELS];
};

// Reads a pack's index text, as ParseLevelText reads a level's.
bool ParsePackIndex(const char* text, size_t size, const char* file, PackIndex& index, LevelErrors& errors);

// True when `name` may name a file of a pack: 1 to 63 of A-Z a-z 0-9 . _ -,
// not starting with a dot, ending in `suffix`.
bool IsPackFileName(const char* name, const char* suffix);

#endif
