// Level packs on disk: files read whole within their limits, pictures looked at, levels checked and made playable.
#include "levelfile/pack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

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

// Adds a picture file's bytes to the hash, within PACK_MAX_PICTURE_BYTES;
// false, with what is wrong in `why` (LEVELFILE_ERROR_ROOM), when it cannot.
bool HashPicture(const char* path, const char* name, Uint64& hash, char* why)
{
    LevelErrors own;
    ClearLevelErrors(own);
    long size;
    int fd = OpenLimited(path, path, PACK_MAX_PICTURE_BYTES, size, own);
    if (fd < 0) {
        snprintf(why, LEVELFILE_ERROR_ROOM, "%s", own.error[0].what);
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
    char why[LEVELFILE_ERROR_ROOM];   // what is wrong with it, when it is not usable
};
PictureInfo info[PACK_MAX_PATHS];

// For each level, the pack's table index of each picture it names (-1: not usable).
int pictureOf[PACK_MAX_LEVELS][LEVELFILE_MAX_PICTURES];
// The levels whose every picture was found usable, and so can be counted and built.
bool looked[PACK_MAX_LEVELS];

// Marks picture `i` unusable for the reason given, printf-style.
void Unusable(int i, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Unusable(int i, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vsnprintf(info[i].why, sizeof info[i].why, format, args);
    va_end(args);
    info[i].usable = false;
}

// The path of picture `name` of a level in `folder`, found or added in the
// pack's table, its header looked at (never decoded here: the pack's memory
// budget is checked first): its index, or -1 after an error. A picture found
// unusable once is named as such at every level that names it.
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
    int i = 0;
    while (i < pack.paths && strcmp(pack.path[i], path) != 0)
        i++;
    if (i == pack.paths) {
        if (pack.paths == PACK_MAX_PATHS) {
            AddLevelError(errors, shown, line, "a pack uses at most %d different pictures", PACK_MAX_PATHS);
            return -1;
        }
        pack.paths++;
        snprintf(pack.path[i], LEVELFILE_PATH_ROOM, "%s", path);
        PictureInfo& p = info[i];
        p.usable = true;
        const char* wrong = zve_CheckPicture(path, p.width, p.height);
        if (wrong != NULL)
            Unusable(i, "%s", wrong);
        else if (own && !HashPicture(path, name, pack.hash, p.why))
            p.usable = false;
    }
    if (!info[i].usable) {
        AddLevelError(errors, shown, line, "picture '%s': %s", name, info[i].why);
        return -1;
    }
    return i;
}

// Checks a parsed level against its pictures and fills its description.
void Describe(LevelPack& pack, int n, const char* shown, LevelErrors& errors)
{
    const LevelFile& f = pack.file[n];
    int before = errors.count;
    int* path = pictureOf[n];
    for (int i = 0; i < f.pictures; i++)
        path[i] = PicturePath(pack, f.picture[i], shown, f.pictureLine[i], errors);
    if (errors.count != before)
        return;
    looked[n] = true;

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
    // A card picture the maker gives wins over the words.
    if (f.cardTitle[0] != '\0' && strcmp(f.picture[f.card], CARD_FOR_WORDS) == 0) {
        d.cardTitle = f.cardTitle;
        d.cardLine = f.cardLine[0] != '\0' ? f.cardLine : nullptr;
    }
}

// ---- What a pack's pictures take in memory while it is played ----
//
// Counted from the pictures' headers alone, at 4 bytes a pixel (a picture in
// the display's format takes at most that), for every copy the game holds at
// once:
// - the kept pictures (zve_ReadPicture): one copy of every picture read;
// - the object table: each entry converts a copy of its own of its
//   platform's picture, and holds it until a later level puts another
//   picture there, so an entry counts the largest that any level puts there;
//   an entry that ever holds a sheller holds the shellers' pictures too;
// - the background: the card, then the sky, one at a time.
// A picture being read takes one more copy for a moment; the budget leaves
// room for it (docs/level-format.md).

const Uint64 BYTES_PER_PIXEL = 4;

Uint64 Bytes(int picture)
{
    return (Uint64)info[picture].width * info[picture].height * BYTES_PER_PIXEL;
}

// One of the game's own pictures, 0 when it cannot be read (nothing is held then).
Uint64 OwnPictureBytes(const char* path)
{
    Uint32 w = 0, h = 0;
    return zve_CheckPicture(path, w, h) == NULL ? (Uint64)w * h * BYTES_PER_PIXEL : 0;
}

// The most one sheller's entry holds: walking left, walking right, and the largest of its dead pictures.
Uint64 ShellerBytes()
{
    Uint64 dead = 0;
    char path[] = "data/art/sheller-dead-0.png";
    for (char c = '1'; c <= '5'; c++) {
        path[sizeof "data/art/sheller-dead-" - 1] = c;
        Uint64 b = OwnPictureBytes(path);
        dead = b > dead ? b : dead;
    }
    return OwnPictureBytes("data/art/sheller-left_walking-1.png") +
           OwnPictureBytes("data/art/sheller-right_walking-1.png") + dead;
}

// "64 MiB", "1.2 MiB", "39 KiB": a number of bytes, rounded up.
const char* Amount(Uint64 bytes, char* text, size_t room)
{
    const Uint64 MiB = 1u << 20;
    if (bytes >= 10 * MiB)
        snprintf(text, room, "%llu MiB", (unsigned long long)((bytes + MiB - 1) / MiB));
    else if (bytes >= MiB) {
        unsigned long long tenths = (bytes * 10 + MiB - 1) / MiB;
        snprintf(text, room, "%llu.%llu MiB", tenths / 10, tenths % 10);
    } else
        snprintf(text, room, "%llu KiB", (unsigned long long)((bytes + 1023) / 1024));
    return text;
}

// The first level and picture (of that level's list) that name table picture `i`.
bool FirstNamed(const LevelPack& pack, int i, int& level, int& picture)
{
    for (level = 0; level < pack.index.levels; level++)
        if (looked[level])
            for (picture = 0; picture < pack.file[level].pictures; picture++)
                if (pictureOf[level][picture] == i)
                    return true;
    return false;
}

// Counts what the pack's pictures take in play (above) into
// pack.pictureMemory. Over PACK_MAX_PICTURE_MEMORY: an error at `shown` that
// names the budget, one for each of the pictures that take the most, where
// each is first named, and false.
bool WithinBudget(LevelPack& pack, const char* shown, char levelPath[][LEVELFILE_PATH_ROOM], LevelErrors& errors)
{
    static int copies[PACK_MAX_PATHS];
    static int entryPicture[LEVELFILE_MAX_ROWS];  // the largest platform picture put there, -1 for none
    static bool entrySheller[LEVELFILE_MAX_ROWS];
    for (int i = 0; i < pack.paths; i++)
        copies[i] = info[i].usable ? 1 : 0;  // the kept copy
    for (int e = 0; e < LEVELFILE_MAX_ROWS; e++) {
        entryPicture[e] = -1;
        entrySheller[e] = false;
    }
    int background = -1;
    for (int n = 0; n < pack.index.levels; n++) {
        if (!looked[n])
            continue;
        const LevelFile& f = pack.file[n];
        // Entries in the order PlaceRow fills them: each platform, then its shellers.
        int e = 0;
        for (int r = 0; r < f.rows && e < LEVELFILE_MAX_ROWS; r++) {
            int p = pictureOf[n][f.row[r].picture];
            if (entryPicture[e] < 0 || Bytes(p) > Bytes(entryPicture[e]))
                entryPicture[e] = p;
            e++;
            for (int k = 0; k < f.row[r].shellers && e < LEVELFILE_MAX_ROWS; k++)
                entrySheller[e++] = true;
        }
        for (int p : {pictureOf[n][f.card], pictureOf[n][f.sky]})
            if (background < 0 || Bytes(p) > Bytes(background))
                background = p;
    }
    Uint64 total = 0;
    const Uint64 sheller = ShellerBytes();
    for (int e = 0; e < LEVELFILE_MAX_ROWS; e++) {
        if (entryPicture[e] >= 0)
            copies[entryPicture[e]]++;
        if (entrySheller[e])
            total += sheller;
    }
    if (background >= 0)
        copies[background]++;
    for (int i = 0; i < pack.paths; i++)
        total += copies[i] * Bytes(i);
    pack.pictureMemory = total;
    if (total <= PACK_MAX_PICTURE_MEMORY)
        return true;

    char amount[32], budget[32];
    AddLevelError(errors, shown, 0,
                  "its pictures would take %s of memory in play, over a pack's budget of %s (4 bytes a pixel, "
                  "for every copy held at once); those that take the most follow",
                  Amount(total, amount, sizeof amount), Amount(PACK_MAX_PICTURE_MEMORY, budget, sizeof budget));
    // The three that take the most, the larger picture first where they take alike.
    static bool named[PACK_MAX_PATHS];
    for (int i = 0; i < pack.paths; i++)
        named[i] = copies[i] == 0;
    for (int listed = 0; listed < 3; listed++) {
        int most = -1;
        for (int i = 0; i < pack.paths; i++) {
            if (named[i])
                continue;
            Uint64 take = copies[i] * Bytes(i), mostTake = most < 0 ? 0 : copies[most] * Bytes(most);
            if (most < 0 || take > mostTake || (take == mostTake && Bytes(i) > Bytes(most)))
                most = i;
        }
        int level, picture;
        if (most < 0 || !FirstNamed(pack, most, level, picture))
            break;
        named[most] = true;
        char one[32];
        AddLevelError(errors, levelPath[level], pack.file[level].pictureLine[picture],
                      "picture '%s': %lu x %lu pixels, %s, held %d time%s at once: %s",
                      pack.file[level].picture[picture], (unsigned long)info[most].width,
                      (unsigned long)info[most].height, Amount(Bytes(most), one, sizeof one), copies[most],
                      copies[most] == 1 ? "" : "s", Amount(copies[most] * Bytes(most), amount, sizeof amount));
    }
    return false;
}

// Decodes every usable picture once, one at a time and without keeping it: a
// PNG cut short or damaged inside would otherwise show as a missing picture
// in play. One that does not decode is named at every level that names it.
void DecodeEach(LevelPack& pack, char levelPath[][LEVELFILE_PATH_ROOM], LevelErrors& errors)
{
    for (int i = 0; i < pack.paths; i++) {
        if (!info[i].usable)
            continue;
        SDL_Surface* decoded = zve_ReadPictureOnce(pack.path[i]);
        if (decoded != NULL) {
            SDL_FreeSurface(decoded);
            continue;
        }
        Unusable(i, "it cannot be decoded as a PNG picture");
        for (int n = 0; n < pack.index.levels; n++)
            for (int k = 0; looked[n] && k < pack.file[n].pictures; k++)
                if (pictureOf[n][k] == i)
                    AddLevelError(errors, levelPath[n], pack.file[n].pictureLine[k], "picture '%s': %s",
                                  pack.file[n].picture[k], info[i].why);
    }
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
    pack.pictureMemory = 0;
    for (bool& l : looked)
        l = false;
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
    // Every picture is looked at and the pack within its budget before any is decoded.
    if (WithinBudget(pack, path, levelPath, errors))
        DecodeEach(pack, levelPath, errors);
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
    // The end screen says the pack's own words, or thanks for playing it:
    // never the game's own lands and kiwis.
    static EndWords end;
    const PackIndex& index = levelPack.index;
    end = EndWords{.name = index.name, .author = index.author, .line = {}, .lines = 0};
    if (index.endLines > 0) {
        for (int i = 0; i < index.endLines; i++)
            end.line[end.lines++] = index.endLine[i];
    } else {
        end.line[end.lines++] = "You finished the pack";
        end.line[end.lines++] = index.name;
        end.line[end.lines++] = "Thanks for playing!";
    }
    PlayLevels(levelPack.description, levelPack.index.levels, &end);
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
