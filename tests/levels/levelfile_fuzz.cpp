// libFuzzer target: the level file and pack index readers on any bytes accept or refuse, within their bounds, and what they accept holds only values in range.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "levelfile/levelfile.h"

namespace {

LevelFile level;
PackIndex pack;
LevelErrors errors;

// Every error names its file and says in one line what is wrong.
void CheckErrors(int before)
{
    int kept = errors.count < LEVELFILE_MAX_ERRORS ? errors.count : LEVELFILE_MAX_ERRORS;
    for (int i = before < kept ? before : kept; i < kept; i++) {
        const LevelError& e = errors.error[i];
        if (strcmp(e.file, "fuzz") != 0 || e.line < 0 || e.what[0] == '\0' || strchr(e.what, '\n') != NULL)
            abort();
    }
}

bool InRange(int v, int low, int high)
{
    return v >= low && v <= high;
}

void CheckLevel()
{
    if (level.pictures < 1 || level.pictures > LEVELFILE_MAX_PICTURES || level.rows < 1 ||
        level.rows > LEVELFILE_MAX_ROWS || level.entries > LEVELFILE_MAX_ROWS)
        abort();
    if (!InRange(level.card, 0, level.pictures - 1) || !InRange(level.sky, 0, level.pictures - 1) ||
        !InRange(level.end, LEVEL_MIN_END, LEVEL_MAX_END) || !InRange(level.startX, LEVEL_MIN_START_X, LEVEL_MAX_START_X) ||
        !InRange(level.startY, LEVEL_MIN_Y, LEVEL_MAX_Y) || !InRange(level.cardTime, 0, LEVEL_MAX_CARD_TIME) ||
        !InRange(level.speeds, 1, LEVEL_SPEED_TABLES))
        abort();
    int entries = 0;
    for (int r = 0; r < level.rows; r++) {
        const LevelFileRow& row = level.row[r];
        if (!InRange(row.x, LEVEL_MIN_X, LEVEL_MAX_X) || !InRange(row.y, LEVEL_MIN_Y, LEVEL_MAX_Y) ||
            !InRange(row.picture, 0, level.pictures - 1) || !InRange(row.shellers, 0, LEVELFILE_MAX_SHELLERS))
            abort();
        entries += 1 + row.shellers;
    }
    if (entries != level.entries)
        abort();
    // A picture is the game's own or one beside the level file, never a path elsewhere.
    for (int p = 0; p < level.pictures; p++) {
        const char* name = level.picture[p];
        if (strncmp(name, "data/art/", 9) == 0)
            name += 9;
        if (name[0] == '.' || name[0] == '\0' || strchr(name, '/') != NULL ||
            strnlen(level.picture[p], LEVELFILE_NAME_ROOM) == (size_t)LEVELFILE_NAME_ROOM)
            abort();
    }
}

void CheckIndex()
{
    if (pack.levels < 1 || pack.levels > PACK_MAX_LEVELS || pack.name[0] == '\0' || pack.author[0] == '\0')
        abort();
    for (int n = 0; n < pack.levels; n++)
        if (!IsPackFileName(pack.level[n], ".level"))
            abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = (const char*)data;
    ClearLevelErrors(errors);
    bool read = ParseLevelText(text, size, "fuzz", level, errors);
    if (read != (errors.count == 0))
        abort();
    if (read)
        CheckLevel();
    CheckErrors(0);

    int before = errors.count;
    read = ParsePackIndex(text, size, "fuzz", pack, errors);
    if (read != (errors.count == before))
        abort();
    if (read)
        CheckIndex();
    CheckErrors(before);
    return 0;
}
