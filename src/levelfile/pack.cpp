// Level packs on disk: files read whole within their limits, pictures looked at, levels checked and made playable.
#include "levelfile/pack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/picture.h"
#include "engine/tools.h"
#include "files/readfile.h"
#include "globals.h"

LevelPack levelPack;

namespace {

const char PLAYER_PICTURE[] = "data/art/zarvell-right_all-1.png";  // the player's size, as SetUpPlayer gives it
const int PLAYER_FEET = 20;   // the bottom strip of the player that lands on a platform
void Hash(Uint64& hash, const void* bytes, size_t n)
{
    hash = zve_Fnv64(hash, bytes, n);
}

// A file's name and size go into the hash before its bytes, so that moving
// bytes from one file to the next changes it too.
void HashHead(Uint64& hash, const char* name, long long size)
{
    Hash(hash, name, strlen(name) + 1);
    Uint8 s[8];
    for (int i = 0; i < 8; i++)
        s[i] = (Uint8)(size >> (8 * i));
    Hash(hash, s, sizeof s);
}

// Opens `path` for reading if it is a regular file of at most `limit` bytes;
// -1 after an error naming `shown`. It never waits on a FIFO.
int OpenLimited(const char* path, const char* shown, long limit, long& size, LevelErrors& errors)
{
    int fd;
    char why[200];
    if (OpenBounded(path, limit, "such a file", fd, size, why, sizeof why) != FILE_OPENED) {
        AddLevelError(errors, shown, 0, "%s", why);
        return -1;
    }
    return fd;
}

// Reads a level file or an index whole into `text`, which has room for
// LEVELFILE_MAX_BYTES; its length, or -1 after an error.
long ReadText(const char* path, const char* shown, char* text, LevelErrors& errors)
{
    long size;
    int fd = OpenLimited(path, shown, LEVELFILE_MAX_BYTES, size, errors);
    if (fd < 0)
        return -1;
    long have = 0;
    while (have < size) {
        ssize_t got = read(fd, text + have, size - have);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            AddLevelError(errors, shown, 0, "it cannot be read (%s)", strerror(errno));
            close(fd);
            return -1;
        }
        if (got == 0)
            break;  // it shrank since: what is there is what is read
        have += got;
    }
    close(fd);
    return have;
}

// Adds a picture file's bytes to the hash, within PACK_MAX_PICTURE_BYTES.
bool HashPicture(const char* path, const char* name, Uint64& hash, const char* shown, int line, LevelErrors& errors)
{
    LevelErrors own;
    ClearLevelErrors(own);
    long size;
    int fd = OpenLimited(path, shown, PACK_MAX_PICTURE_BYTES, size, own);
    if (fd < 0) {
        AddLevelError(errors, shown, line, "picture '%s': %s", name, own.error[0].what);
        return false;
    }
    HashHead(hash, name, size);
    static unsigned char buffer[65536];
    long left = size;
    while (left > 0) {
        ssize_t got = read(fd, buffer, left < (long)sizeof buffer ? left : (long)sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        Hash(hash, buffer, (size_t)got);
        left -= got;
    }
    close(fd);
    return true;
}

// A picture the pack uses, looked at once.
struct PictureInfo
{
    Uint32 width, height;
    bool usable;
};
PictureInfo info[PACK_MAX_PATHS];

// The path of picture `name` of a level in `folder`, found or added in the
// pack's table: its index, or -1 after an error.
int PicturePath(LevelPack& pack, const char* name, const char* shown, int line, LevelErrors& errors)
{
    char path[LEVELFILE_PATH_ROOM];
    bool own = strncmp(name, "data/art/", 9) != 0;
    int n = own ? snprintf(path, sizeof path, "%s/%s", pack.folder, name) : snprintf(path, sizeof path, "%s", name);
    if (n < 0 || n >= (int)sizeof path) {
        AddLevelError(errors, shown, line, "picture '%s': its path is longer than %d characters", name,
                      LEVELFILE_PATH_ROOM - 1);
        return -1;
    }
    for (int i = 0; i < pack.paths; i++)
        if (strcmp(pack.path[i], path) == 0) {
            if (!info[i].usable)
                return -1;  // already reported where first named
            return i;
        }
    if (pack.paths == PACK_MAX_PATHS) {
        AddLevelError(errors, shown, line, "a pack uses at most %d different pictures", PACK_MAX_PATHS);
        return -1;
    }
    int i = pack.paths++;
    snprintf(pack.path[i], LEVELFILE_PATH_ROOM, "%s", path);
    PictureInfo& p = info[i];
    p.usable = false;
    const char* wrong = zve_CheckPicture(path, p.width, p.height);
    if (wrong != NULL) {
        AddLevelError(errors, shown, line, "picture '%s': %s", name, wrong);
        return -1;
    }
    if (own && !HashPicture(path, name, pack.hash, shown, line, errors))
        return -1;
    // Decoded once, within the limits just checked: a PNG cut short or
    // damaged inside would otherwise show as a missing picture in play.
    SDL_Surface* decoded = zve_ReadPicture(path);
    if (decoded == NULL) {
        AddLevelError(errors, shown, line, "picture '%s': it cannot be decoded as a PNG picture", name);
        return -1;
    }
    SDL_FreeSurface(decoded);
    p.usable = true;
    return i;
}

// Checks a parsed level against its pictures and fills its description.
void Describe(LevelPack& pack, int n, const char* shown, LevelErrors& errors)
{
    const LevelFile& f = pack.file[n];
    int before = errors.count;
    int path[LEVELFILE_MAX_PICTURES];
    for (int i = 0; i < f.pictures; i++)
        path[i] = PicturePath(pack, f.picture[i], shown, f.pictureLine[i], errors);
    if (errors.count != before)
        return;

    Uint32 pw = 0, ph = 0;
    if (zve_CheckPicture(PLAYER_PICTURE, pw, ph) != NULL) {
        AddLevelError(errors, PLAYER_PICTURE, 0, "the player's picture cannot be read: run the game from its folder");
        return;
    }
    // The player's start must stand over a platform, or it falls out of the level at once.
    int top = f.startTop ? f.startY : f.startY - (int)ph;
    int bottom = top + (int)ph;
    bool standing = false;
    for (int r = 0; r < f.rows && !standing; r++) {
        const PictureInfo& p = info[path[f.row[r].picture]];
        int x = f.row[r].x, y = f.row[r].y;
        standing = x < f.startX + (int)pw && x + (int)p.width > f.startX && y >= bottom - PLAYER_FEET;
    }
    if (!standing)
        AddLevelError(errors, shown, f.startLine,
                      "the start (x %d, feet at y %d) is in the air: no platform lies under the player", f.startX,
                      bottom);
    // The level ends when the player's left edge reaches startX + end in the world.
    int endX = f.startX + f.end;
    bool reached = false;
    for (int r = 0; r < f.rows && !reached; r++) {
        const PictureInfo& p = info[path[f.row[r].picture]];
        reached = f.row[r].x < endX + (int)pw && f.row[r].x + (int)p.width > endX;
    }
    if (!reached)
        AddLevelError(errors, shown, f.endLine,
                      "no platform reaches the end: the player stands at x %d when the level ends, over nothing", endX);
    if (errors.count != before)
        return;

    LevelDescription& d = pack.description[n];
    for (int r = 0; r < f.rows; r++) {
        const LevelFileRow& row = f.row[r];
        pack.rows[n][r] = LayoutRow{.x = row.x, .y = row.y, .image = pack.path[path[row.picture]],
                                    .shellers = row.shellers, .withLine = row.withLine};
    }
    d = LevelDescription{.card = pack.path[path[f.card]], .end = f.end, .playerX = f.startX, .playerY = f.startY,
                         .fixedTop = f.startTop, .hasKiwis = f.hasKiwis, .sky = pack.path[path[f.sky]],
                         .minCardTime = (unsigned)f.cardTime, .rows = pack.rows[n], .numRows = f.rows,
                         .speeds = f.speeds, .kiwisX = f.hasKiwis ? f.kiwisX : 0};
}

// Joins a folder and a name into `out`; false when it does not fit.
bool Join(char* out, const char* folder, const char* name)
{
    int n = snprintf(out, LEVELFILE_PATH_ROOM, "%s/%s", folder, name);
    return n >= 0 && n < LEVELFILE_PATH_ROOM;
}

}  // namespace

bool ReadLevelPack(const char* path, LevelPack& pack, LevelErrors& errors)
{
    int before = errors.count;
    static char text[LEVELFILE_MAX_BYTES];
    pack.paths = 0;
    pack.hash = ZVE_FNV64_START;
    pack.index.levels = 0;
    char levelPath[PACK_MAX_LEVELS][LEVELFILE_PATH_ROOM];

    if (strlen(path) >= (size_t)LEVELFILE_PATH_ROOM - LEVELFILE_NAME_ROOM - 2) {
        AddLevelError(errors, path, 0, "its path is longer than %d characters",
                      LEVELFILE_PATH_ROOM - LEVELFILE_NAME_ROOM - 3);
        return false;
    }
    struct stat st;
    if (stat(path, &st) != 0) {
        AddLevelError(errors, path, 0, "it cannot be opened (%s)", strerror(errno));
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        snprintf(pack.folder, sizeof pack.folder, "%s", path);
        char index[LEVELFILE_PATH_ROOM];
        Join(index, path, PACK_INDEX);
        long size = ReadText(index, index, text, errors);
        if (size < 0)
            return false;
        HashHead(pack.hash, PACK_INDEX, size);
        Hash(pack.hash, text, (size_t)size);
        if (!ParsePackIndex(text, (size_t)size, index, pack.index, errors))
            return false;
        for (int n = 0; n < pack.index.levels; n++)
            Join(levelPath[n], path, pack.index.level[n]);
    } else {
        // One level file: a pack of one, named after the file, in the file's folder.
        const char* slash = strrchr(path, '/');
        const char* base = slash != NULL ? slash + 1 : path;
        if (slash == NULL)
            snprintf(pack.folder, sizeof pack.folder, ".");
        else if (slash == path)
            snprintf(pack.folder, sizeof pack.folder, "/");
        else
            snprintf(pack.folder, sizeof pack.folder, "%.*s", (int)(slash - path), path);
        // Named after the file, in the printable characters that demos keep.
        snprintf(pack.index.name, sizeof pack.index.name, "%.*s", PACK_TEXT_ROOM - 1, base);
        for (char* c = pack.index.name; *c != '\0'; c++)
            if (*c < ' ' || *c > '~')
                *c = '?';
        snprintf(pack.index.author, sizeof pack.index.author, "-");
        snprintf(pack.index.level[0], LEVELFILE_NAME_ROOM, "%.*s", LEVELFILE_NAME_ROOM - 1, base);
        pack.index.levelLine[0] = 0;
        pack.index.levels = 1;
        snprintf(levelPath[0], LEVELFILE_PATH_ROOM, "%s", path);
    }

    for (int n = 0; n < pack.index.levels; n++) {
        long size = ReadText(levelPath[n], levelPath[n], text, errors);
        if (size < 0)
            continue;
        HashHead(pack.hash, pack.index.level[n], size);
        Hash(pack.hash, text, (size_t)size);
        if (ParseLevelText(text, (size_t)size, levelPath[n], pack.file[n], errors))
            Describe(pack, n, levelPath[n], errors);
    }
    return errors.count == before;
}

bool UseLevelPack(const char* path)
{
    static LevelErrors errors;
    ClearLevelErrors(errors);
    if (!ReadLevelPack(path, levelPack, errors)) {
        PrintLevelErrors(errors, "zarvell2: ");
        PlayLevels(NULL, 0);
        return false;
    }
    PlayLevels(levelPack.description, levelPack.index.levels);
    return true;
}

bool PackInPlay(const char*& name, Uint64& hash)
{
    if (packLevels == NULL || packLevels != levelPack.description)
        return false;
    name = levelPack.index.name;
    hash = levelPack.hash;
    return true;
}
