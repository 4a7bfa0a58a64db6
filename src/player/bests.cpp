// The personal bests: the file read strictly in bounded memory, and each new best saved whole with its run's demo.
#include "player/bests.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "player/wholefile.h"

const char* const bestNames[2][BESTS_KINDS] = {
    {"level1", "level2", "level3", "game"},
    {"assisted-level1", "assisted-level2", "assisted-level3", "assisted-game"},
};

static const char BESTS_FIRST_LINE[] = "zarvell2 bests 1";

void DefaultBests(Bests& b)
{
    for (int a = 0; a < 2; a++)
        for (int k = 0; k < BESTS_KINDS; k++)
            b.frames[a][k] = BESTS_NONE;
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
    size_t count = (size_t)(line + length - digits);
    long frames = 0;
    bool good = count > 0 && count <= 8 && digits[0] != '0';
    for (size_t i = 0; good && i < count; i++) {
        good = digits[i] >= '0' && digits[i] <= '9';
        frames = frames * 10 + (digits[i] - '0');
    }
    if (!good || frames < 1 || frames > BESTS_MAX_FRAMES) {
        snprintf(why, room, "line %d: %s is not a number of frames from 1 to %ld", number, bestNames[assisted][kind],
                 BESTS_MAX_FRAMES);
        return false;
    }
    b.frames[assisted][kind] = frames;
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
static Uint8 readBuffer[BESTS_MAX_BYTES + 1];

int ReadBestsFile(const char* folder, Bests& b)
{
    DefaultBests(b);
    snprintf(bestsPath, sizeof bestsPath, "%s/bests", folder);
    char why[200];
    struct stat st;
    if (stat(bestsPath, &st) != 0) {
        if (errno == ENOENT)
            return BESTS_MISSING;
        snprintf(why, sizeof why, "it cannot be read (%s)", strerror(errno));
    } else if (!S_ISREG(st.st_mode)) {
        snprintf(why, sizeof why, "it is not a regular file");
    } else {
        // Not blocking: a FIFO put in the file's place since the look above is not waited on.
        int fd = open(bestsPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        long total = 0;
        bool read_ok = fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        snprintf(why, sizeof why, "it cannot be read (%s)", fd < 0 ? strerror(errno) : "not a regular file");
        // One byte more than the limit is asked for, to see a file that is larger.
        while (read_ok && total <= BESTS_MAX_BYTES) {
            ssize_t got = read(fd, readBuffer + total, sizeof readBuffer - total);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                snprintf(why, sizeof why, "it cannot be read (%s)", strerror(errno));
                read_ok = false;
            }
            if (got <= 0)
                break;
            total += got;
        }
        if (fd >= 0)
            close(fd);
        if (read_ok && total > BESTS_MAX_BYTES) {
            snprintf(why, sizeof why, "it is larger than a bests file can be (%ld bytes)", BESTS_MAX_BYTES);
            read_ok = false;
        }
        if (read_ok && ReadBestsText(readBuffer, (size_t)total, b, why, sizeof why))
            return BESTS_READ;
    }
    fprintf(stderr, "zarvell2: bests %s: %s; it is left as it is until a new best\n", bestsPath, why);
    DefaultBests(b);
    return BESTS_LEFT_ASIDE;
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
            int n = snprintf(out + used, room - used, "%s = %ld\n", bestNames[a][k], b.frames[a][k]);
            if (n < 0 || n >= room - used)
                return -1;
            used += n;
        }
    return used;
}

void BestDemoPath(const char* folder, int assisted, int kind, long frames, char* out, size_t room)
{
    snprintf(out, room, "%s/%s-%ld.demo", folder, bestNames[assisted][kind], frames);
}

bool SaveBest(const char* folder, const Bests& b, int assisted, int kind, long oldFrames, const char* runDemo)
{
    static char text[BESTS_MAX_BYTES];
    char why[4400] = "";
    char demo[4096 + 64], oldDemo[4096 + 64], path[4096 + 16];
    BestDemoPath(folder, assisted, kind, b.frames[assisted][kind], demo, sizeof demo);
    snprintf(path, sizeof path, "%s/bests", folder);
    long size = FormatBests(b, text, sizeof text);
    bool ok = MakeFolderOf(path, why, sizeof why);
    int from = -1;
    if (ok) {
        from = open(runDemo, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat st;
        if (from < 0 || fstat(from, &st) != 0 || !S_ISREG(st.st_mode)) {
            snprintf(why, sizeof why, "the run's demo %s cannot be read (%s)", runDemo,
                     from < 0 ? strerror(errno) : "not a regular file");
            ok = false;
        }
    }
    // The demo first, then the file that names it: a crash between the two
    // leaves the old file, whose demo is still there, and a spare new demo.
    ok = ok && WriteWhole(demo, NULL, 0, from, why, sizeof why);
    if (from >= 0)
        close(from);
    ok = ok && size >= 0 && WriteWhole(path, text, size, -1, why, sizeof why);
    if (!ok) {
        fprintf(stderr, "zarvell2: bests %s: the new best of %s is not kept: %s\n", path, bestNames[assisted][kind],
                why);
        return false;
    }
    if (oldFrames != BESTS_NONE && oldFrames != b.frames[assisted][kind]) {
        BestDemoPath(folder, assisted, kind, oldFrames, oldDemo, sizeof oldDemo);
        unlink(oldDemo);
    }
    return true;
}

bool BestsFolder(char* out, size_t room)
{
    // A relative XDG_DATA_HOME is to be ignored, as the XDG rules say.
    const char* data = getenv("XDG_DATA_HOME");
    if (data != NULL && data[0] == '/') {
        snprintf(out, room, "%s/zarvell2", data);
        return true;
    }
    const char* home = getenv("HOME");
    if (home != NULL && home[0] != '\0') {
        snprintf(out, room, "%s/.local/share/zarvell2", home);
        return true;
    }
    out[0] = '\0';
    return false;
}
