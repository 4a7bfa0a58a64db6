// The personal bests: the file read strictly in bounded memory, and each new best saved whole with its run's demo.
#include "player/bests.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/tools.h"
#include "files/folders.h"
#include "files/readfile.h"
#include "files/wholefile.h"

const char* const bestNames[2][BESTS_KINDS] = {
    {"level1", "level2", "level3", "game"},
    {"assisted-level1", "assisted-level2", "assisted-level3", "assisted-game"},
};

static const char BESTS_FIRST_LINE[] = "zarvell2 bests 1";

void DefaultBests(Bests& b)
{
    for (int a = 0; a < 2; a++)
        for (int k = 0; k < BESTS_KINDS; k++) {
            b.frames[a][k] = BESTS_NONE;
            b.dates[a][k] = BESTS_NO_DATE;
        }
}

namespace {

long LocalToday()
{
    time_t now = time(NULL);
    struct tm local;
    if (localtime_r(&now, &local) == NULL)
        return BESTS_NO_DATE;
    return (long)(local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

// The first and last years a best's day may have: none was set before the
// game was, and four digits hold the rest.
const long FIRST_YEAR = 2000, LAST_YEAR = 9999;

// A day that is on the calendar, as YYYYMMDD.
bool IsDate(long date)
{
    long year = date / 10000, month = date / 100 % 100, day = date % 100;
    if (year < FIRST_YEAR || year > LAST_YEAR || month < 1 || month > 12 || day < 1)
        return false;
    static const int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= DAYS[month - 1] + (month == 2 && leap ? 1 : 0);
}

// Reads exactly "YYYY-MM-DD" from `text` (`length` bytes) as YYYYMMDD; false
// for anything else, a day not on the calendar included.
bool ReadDate(const char* text, size_t length, long& date)
{
    if (length != 10 || text[4] != '-' || text[7] != '-')
        return false;
    long long year, month, day;
    if (!zve_ParseWhole(text, 4, 4, false, 0, 9999, year) || !zve_ParseWhole(text + 5, 2, 2, false, 0, 99, month) ||
        !zve_ParseWhole(text + 8, 2, 2, false, 0, 99, day))
        return false;
    date = (long)(year * 10000 + month * 100 + day);
    return IsDate(date);
}

}  // namespace

long (*bestsToday)(void) = LocalToday;

int FormatBestDate(long date, char* out, size_t room)
{
    int n = IsDate(date) ? snprintf(out, room, "%04ld-%02ld-%02ld", date / 10000, date / 100 % 100, date % 100)
                         : snprintf(out, room, "-");
    return n < 0 ? 0 : n;
}

// The best named `name`, as its assisted flag and kind; false for no such name.
static bool BestOfName(const char* name, size_t length, int& assisted, int& kind)
{
    for (int a = 0; a < 2; a++)
        for (int k = 0; k < BESTS_KINDS; k++)
            if (strlen(bestNames[a][k]) == length && memcmp(bestNames[a][k], name, length) == 0) {
                assisted = a;
                kind = k;
                return true;
            }
    return false;
}

// Reads one "name = frames" line (without its end) into `b`; false with `why` set.
static bool ReadBestLine(const char* line, size_t length, int number, Bests& b, bool seen[2][BESTS_KINDS],
                         char* why, size_t room)
{
    const char* equals = (const char*)memchr(line, '=', length);
    if (equals == NULL || equals == line || equals[-1] != ' ' || equals + 2 > line + length || equals[1] != ' ') {
        snprintf(why, room, "line %d: not \"name = frames\"", number);
        return false;
    }
    int assisted, kind;
    size_t nameLength = (size_t)(equals - 1 - line);
    if (!BestOfName(line, nameLength, assisted, kind)) {
        snprintf(why, room, "line %d: no best is called '%.*s'", number, (int)(nameLength < 40 ? nameLength : 40),
                 line);
        return false;
    }
    if (seen[assisted][kind]) {
        snprintf(why, room, "line %d: %s is given twice", number, bestNames[assisted][kind]);
        return false;
    }
    seen[assisted][kind] = true;
    const char* digits = equals + 2;
    // The day after one space; a line of a file written before days were kept has none.
    const char* space = (const char*)memchr(digits, ' ', (size_t)(line + length - digits));
    const char* figureEnd = space != NULL ? space : line + length;
    long date = BESTS_NO_DATE;
    if (space != NULL && !ReadDate(space + 1, (size_t)(line + length - space - 1), date)) {
        snprintf(why, room, "line %d: %s's day is not a date written YYYY-MM-DD", number, bestNames[assisted][kind]);
        return false;
    }
    size_t count = (size_t)(figureEnd - digits);
    long long frames = 0;
    // No leading zero: a figure is written one way only.
    bool good = count > 0 && digits[0] != '0' && zve_ParseWhole(digits, count, 8, false, 1, BESTS_MAX_FRAMES, frames);
    if (!good) {
        snprintf(why, room, "line %d: %s is not a number of frames from 1 to %ld", number, bestNames[assisted][kind],
                 BESTS_MAX_FRAMES);
        return false;
    }
    b.frames[assisted][kind] = (long)frames;
    b.dates[assisted][kind] = date;
    return true;
}

bool ReadBestsText(const Uint8* bytes, size_t size, Bests& b, char* why, size_t room)
{
    DefaultBests(b);
    const char* text = (const char*)bytes;
    bool seen[2][BESTS_KINDS] = {};
    size_t at = 0;
    bool ok = true;
    for (int number = 1; ok && at < size; number++) {
        const char* end = (const char*)memchr(text + at, '\n', size - at);
        if (end == NULL) {
            snprintf(why, room, "line %d: it ends before the line does", number);
            ok = false;
            break;
        }
        size_t length = (size_t)(end - (text + at));
        if (number == 1) {
            ok = length == sizeof BESTS_FIRST_LINE - 1 && memcmp(text, BESTS_FIRST_LINE, length) == 0;
            if (!ok)
                snprintf(why, room, "not a bests file of this game (its first line is not \"%s\")", BESTS_FIRST_LINE);
        } else {
            ok = ReadBestLine(text + at, length, number, b, seen, why, room);
        }
        at += length + 1;
    }
    if (ok && size == 0) {
        snprintf(why, room, "it is empty");
        ok = false;
    }
    if (!ok)
        DefaultBests(b);
    return ok;
}

static char bestsPath[4096 + 16];
static Uint8 readBuffer[BESTS_MAX_BYTES];

// Reads the file at `path` into `b`; BESTS_READ, BESTS_MISSING, or
// BESTS_LEFT_ASIDE with `why` set.
static int ReadBestsAt(const char* path, Bests& b, char* why, size_t room)
{
    DefaultBests(b);
    long size;
    int look = ReadBounded(path, readBuffer, BESTS_MAX_BYTES, "a bests file", size, why, room);
    if (look == FILE_MISSING)
        return BESTS_MISSING;
    if (look == FILE_OPENED && ReadBestsText(readBuffer, (size_t)size, b, why, room))
        return BESTS_READ;
    DefaultBests(b);
    return BESTS_LEFT_ASIDE;
}

int ReadBestsFile(const char* folder, Bests& b)
{
    snprintf(bestsPath, sizeof bestsPath, "%s/bests", folder);
    char why[200];
    int result = ReadBestsAt(bestsPath, b, why, sizeof why);
    if (result == BESTS_LEFT_ASIDE)
        fprintf(stderr, "zarvell2: bests %s: %s; it is left as it is until a new best\n", bestsPath, why);
    return result;
}

long FormatBests(const Bests& b, char* out, long room)
{
    long used = snprintf(out, room, "%s\n", BESTS_FIRST_LINE);
    if (used >= room)
        return -1;
    for (int a = 0; a < 2; a++)
        for (int k = 0; k < BESTS_KINDS; k++) {
            if (b.frames[a][k] == BESTS_NONE)
                continue;
            char date[16] = "";
            if (b.dates[a][k] != BESTS_NO_DATE) {
                date[0] = ' ';
                FormatBestDate(b.dates[a][k], date + 1, sizeof date - 1);
            }
            int n = snprintf(out + used, room - used, "%s = %ld%s\n", bestNames[a][k], b.frames[a][k], date);
            if (n < 0 || n >= room - used)
                return -1;
            used += n;
        }
    return used;
}

void MergeBests(Bests& into, const Bests& other)
{
    for (int a = 0; a < 2; a++)
        for (int k = 0; k < BESTS_KINDS; k++) {
            long theirs = other.frames[a][k];
            if (theirs != BESTS_NONE && (into.frames[a][k] == BESTS_NONE || theirs < into.frames[a][k])) {
                into.frames[a][k] = theirs;
                into.dates[a][k] = other.dates[a][k];
            }
        }
}

long MergeBestsTexts(const Uint8* a, size_t aSize, const Uint8* b, size_t bSize, char* out, long room)
{
    Bests fromA, fromB;
    char why[200];
    bool readA = ReadBestsText(a, aSize, fromA, why, sizeof why);
    bool readB = ReadBestsText(b, bSize, fromB, why, sizeof why);
    if (!readA && !readB)
        return -1;
    if (!readA)
        fromA = fromB;
    else if (readB)
        MergeBests(fromA, fromB);
    return FormatBests(fromA, out, room);
}

void BestDemoPath(const char* folder, int assisted, int kind, long frames, char* out, size_t room)
{
    snprintf(out, room, "%s/%s-%ld.demo", folder, bestNames[assisted][kind], frames);
}

int SaveBest(const char* folder, Bests& b, int assisted, int kind, long frames, const char* runDemo)
{
    static char text[BESTS_MAX_BYTES];
    char why[4400] = "";
    char demo[4096 + 64], oldDemo[4096 + 64], path[4096 + 16];
    snprintf(path, sizeof path, "%s/bests", folder);
    if (!MakeFolderOf(path, why, sizeof why)) {
        fprintf(stderr, "zarvell2: bests %s: the new best of %s is not kept: %s\n", path, bestNames[assisted][kind], why);
        return BEST_FAILED;
    }
    // Another game may be running: the file is read again, merged and
    // written under its lock, so that neither game loses the other's bests.
    int lock = LockFile(path);
    Bests onDisk;
    char readWhy[200];
    // A damaged or foreign file was left as it is until now: a new best replaces it.
    ReadBestsAt(path, onDisk, readWhy, sizeof readWhy);
    long old = onDisk.frames[assisted][kind];
    if (frames <= 0 || (old != BESTS_NONE && frames >= old)) {
        UnlockFile(lock);
        b = onDisk;
        return BEST_NOT_BETTER;
    }
    Bests next = onDisk;
    next.frames[assisted][kind] = frames;
    next.dates[assisted][kind] = bestsToday();
    BestDemoPath(folder, assisted, kind, frames, demo, sizeof demo);
    long size = FormatBests(next, text, sizeof text);
    // The demo first, then the file that names it: a crash between the two
    // leaves the old file, whose demo is still there, and a spare new demo.
    // The run's demo is finished and flushed: it is given the best's name
    // (a link where it can be), not copied, however long the run.
    int from = -1;
    long fromSize;
    bool ok = OpenBounded(runDemo, -1, "a demo", from, fromSize, why, sizeof why) == FILE_OPENED;
    if (from >= 0)
        close(from);
    if (!ok) {
        char reason[300];
        snprintf(reason, sizeof reason, "%s", why);
        snprintf(why, sizeof why, "the run's demo %s: %s", runDemo, reason);
    }
    bool demoKept = ok && KeepWhole(runDemo, demo, why, sizeof why);
    ok = demoKept && size >= 0 && WriteWhole(path, -1, 0, text, size, why, sizeof why);
    // The file still names the old figure: the new demo is named by nothing.
    if (demoKept && !ok)
        unlink(demo);
    if (!ok) {
        UnlockFile(lock);
        fprintf(stderr, "zarvell2: bests %s: the new best of %s is not kept: %s\n", path, bestNames[assisted][kind],
                why);
        b = onDisk;
        return BEST_FAILED;
    }
    // The file just written names the new figure of this kind alone: the
    // demo of the figure it replaced is named by nothing any more.
    if (old != BESTS_NONE && old != frames) {
        BestDemoPath(folder, assisted, kind, old, oldDemo, sizeof oldDemo);
        unlink(oldDemo);
    }
    UnlockFile(lock);
    b = next;
    return BEST_KEPT;
}

bool BestsFolder(char* out, size_t room)
{
    return PlayerFolder(FOLDER_DATA, out, room);
}
