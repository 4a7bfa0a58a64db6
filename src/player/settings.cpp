// The settings file's strict reader: "name = value" lines, in bounded memory, every bad one reported once.
#include "player/settings.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "engine/tools.h"
#include "files/readfile.h"
#include "player/settings_lines.h"

const char* const settingsInputNames[ZVE_BINDABLE_INPUTS] = {
    "walk_right", "walk_left", "jump", "end_jump", "pause", "music", "harmless", "start",
};

int SettingIndex(const char* name)
{
    for (int i = 0; i < ZVE_BINDABLE_INPUTS; i++)
        if (strcmp(name, settingsInputNames[i]) == 0)
            return i;
    const char* const others[SETTINGS_OTHER_NAMES] = {PAD_JUMP, PAD_START, DISPLAY, SCALE, SPEED, TIMER};
    for (int i = 0; i < SETTINGS_OTHER_NAMES; i++)
        if (strcmp(name, others[i]) == 0)
            return ZVE_BINDABLE_INPUTS + i;
    return -1;
}

namespace {

bool Blank(char c)
{
    return c == ' ' || c == '\t';
}

// Copies text[from, to) without the blanks at either end.
void Trimmed(const char* from, const char* to, char* out, size_t room)
{
    while (from < to && Blank(*from))
        from++;
    while (to > from && Blank(to[-1]))
        to--;
    size_t n = (size_t)(to - from) < room - 1 ? (size_t)(to - from) : room - 1;
    memcpy(out, from, n);
    out[n] = '\0';
}

}  // namespace

const char* TrailingComment(const char* line)
{
    const char* equals = strchr(line, '=');
    if (equals == NULL)
        return NULL;
    const char* valueStart = equals + 1;
    while (Blank(*valueStart))
        valueStart++;
    for (const char* at = valueStart + 1; *at != '\0'; at++) {
        if (*at != '#' || !Blank(at[-1]))
            continue;
        const char* blanks = at;
        while (blanks > valueStart && Blank(blanks[-1]))
            blanks--;
        // "up or #": the '#' is the second key's name.
        if (blanks - valueStart >= 3 && memcmp(blanks - 3, " or", 3) == 0)
            continue;
        return blanks;
    }
    return NULL;
}

bool SplitSettingLine(const char* line, char* name, char* value)
{
    const char* equals = strchr(line, '=');
    if (equals == NULL)
        return false;
    const char* comment = TrailingComment(line);
    Trimmed(line, equals, name, SETTINGS_MAX_LINE + 1);
    Trimmed(equals + 1, comment != NULL ? comment : line + strlen(line), value, SETTINGS_MAX_LINE + 1);
    return true;
}

namespace {

// A whole number from lo to hi, written as digits alone.
bool Number(const char* text, int lo, int hi, int& n)
{
    long long v;
    if (!zve_ParseWhole(text, strlen(text), 3, false, lo, hi, v))
        return false;
    n = (int)v;
    return true;
}

// The state of a read: where it is, and which settings the file gave on which line.
struct Reading
{
    const char* name;
    int lineNumber;
    int givenOn[SETTINGS_ALL_NAMES];   // the line that gave each setting; 0 for none yet
    bool tooManyReported;
};

void Report(const Reading& r, Settings& s, const char* what, const char* done = "the line is left out")
{
    fprintf(stderr, "zarvell2: settings %s:%d: %s; %s\n", r.name, r.lineNumber, what, done);
    s.badLines++;
}

// The keys of an input, "KEY" or "KEY or KEY", into keys[]; false with `why` set otherwise.
bool ReadKeys(const char* value, int input, const Settings& s, const Reading& r, int keys[ZVE_KEYS_PER_INPUT],
              char* why, size_t room)
{
    for (int k = 0; k < ZVE_KEYS_PER_INPUT; k++)
        keys[k] = 0;
    if (value[0] == '\0') {
        snprintf(why, room, "%s is given no key", settingsInputNames[input]);
        return false;
    }
    const char* from = value;
    for (int k = 0;; k++) {
        const char* orAt = strstr(from, " or ");
        const char* to = orAt != NULL ? orAt : from + strlen(from);
        if (k == ZVE_KEYS_PER_INPUT) {
            snprintf(why, room, "%s takes at most %d keys", settingsInputNames[input], ZVE_KEYS_PER_INPUT);
            return false;
        }
        char keyName[SETTINGS_MAX_LINE + 1];
        Trimmed(from, to, keyName, sizeof keyName);
        int key = zve_KeyByName(keyName);
        if (key == 0) {
            const char* like = zve_KeyNameLike(keyName);
            if (like != NULL)
                snprintf(why, room, "'%s' is not a key's name (did you mean '%s'?)", keyName, like);
            else
                snprintf(why, room, "'%s' is not a key's name", keyName);
            return false;
        }
        if (key == SDLK_ESCAPE) {
            snprintf(why, room, "escape cannot be given to %s: it always quits the game", settingsInputNames[input]);
            return false;
        }
        for (int j = 0; j < k; j++)
            if (keys[j] == key) {
                snprintf(why, room, "'%s' is given twice", keyName);
                return false;
            }
        // Against the keys the file has given so far: an input it has not
        // given yet may be given another key further down (a swap).
        for (int other = 0; other < ZVE_BINDABLE_INPUTS; other++)
            for (int j = 0; j < ZVE_KEYS_PER_INPUT && other != input && r.givenOn[other] != 0; j++)
                if (s.key[other][j] == key) {
                    snprintf(why, room, "'%s' is already the key of %s", keyName, settingsInputNames[other]);
                    return false;
                }
        keys[k] = key;
        if (orAt == NULL)
            return true;
        from = orAt + 4;
    }
}

// One line of text, at most SETTINGS_MAX_LINE bytes, its end and any CR taken off.
void ReadLine(Reading& r, const char* line, Settings& s)
{
    char name[SETTINGS_MAX_LINE + 1], value[SETTINGS_MAX_LINE + 1];
    Trimmed(line, line + strlen(line), name, sizeof name);
    if (name[0] == '\0' || name[0] == '#')
        return;
    if (!SplitSettingLine(line, name, value)) {
        Report(r, s, "it is not a \"name = value\" line");
        return;
    }
    int index = SettingIndex(name);
    char why[SETTINGS_MAX_LINE * 2 + 100];
    if (index < 0) {
        snprintf(why, sizeof why, "'%s' is not a setting this game knows", name);
        Report(r, s, why, "the line is left alone, and kept in the file");
        return;
    }
    if (r.givenOn[index] != 0) {
        snprintf(why, sizeof why, "%s was given already on line %d", name, r.givenOn[index]);
        Report(r, s, why);
        return;
    }
    int n;
    if (index < ZVE_BINDABLE_INPUTS) {
        int keys[ZVE_KEYS_PER_INPUT];
        if (!ReadKeys(value, index, s, r, keys, why, sizeof why)) {
            Report(r, s, why);
            return;
        }
        memcpy(s.key[index], keys, sizeof keys);
    } else if (strcmp(name, PAD_JUMP) == 0 || strcmp(name, PAD_START) == 0) {
        bool jump = strcmp(name, PAD_JUMP) == 0;
        if (!Number(value, 0, SETTINGS_MAX_BUTTON, n)) {
            snprintf(why, sizeof why, "%s takes a button number from 0 to %d, not '%s'", name, SETTINGS_MAX_BUTTON,
                     value);
            Report(r, s, why);
            return;
        }
        int other = jump ? s.padStart : s.padJump;
        if (other == n) {
            snprintf(why, sizeof why, "button %d is already %s", n, jump ? PAD_START : PAD_JUMP);
            Report(r, s, why);
            return;
        }
        (jump ? s.padJump : s.padStart) = n;
    } else if (strcmp(name, DISPLAY) == 0) {
        if (strcmp(value, FULL_SCREEN) != 0 && strcmp(value, WINDOW) != 0) {
            snprintf(why, sizeof why, "display is \"%s\" or \"%s\", not '%s'", FULL_SCREEN, WINDOW, value);
            Report(r, s, why);
            return;
        }
        s.display = strcmp(value, FULL_SCREEN) == 0 ? 1 : 0;
    } else if (strcmp(name, SPEED) == 0) {
        if (!Number(value, SETTINGS_MIN_SPEED, SETTINGS_MAX_SPEED, n)) {
            snprintf(why, sizeof why, "speed takes a whole number from %d to %d (percent), not '%s'",
                     SETTINGS_MIN_SPEED, SETTINGS_MAX_SPEED, value);
            Report(r, s, why);
            return;
        }
        s.speed = n;
    } else if (strcmp(name, TIMER) == 0) {
        if (strcmp(value, ON) != 0 && strcmp(value, OFF) != 0) {
            snprintf(why, sizeof why, "timer is \"%s\" or \"%s\", not '%s'", ON, OFF, value);
            Report(r, s, why);
            return;
        }
        s.timer = strcmp(value, ON) == 0 ? 1 : 0;
    } else {
        if (!Number(value, 0, SETTINGS_MAX_SCALE, n)) {
            snprintf(why, sizeof why, "scale takes a whole number from 0 to %d, not '%s'", SETTINGS_MAX_SCALE, value);
            Report(r, s, why);
            return;
        }
        s.scale = n;
    }
    r.givenOn[index] = r.lineNumber;
}

// Lines as they come, a chunk of bytes at a time: the line being read is
// kept up to SETTINGS_MAX_LINE bytes and the rest of it only looked at.
struct Splitter
{
    Reading reading;
    char line[SETTINGS_MAX_LINE + 2];
    long length;           // bytes of the line so far, kept or not
    int badByte;           // the first byte that is not text, or -1
    long badColumn;
    long offset;           // bytes of the file so far
    bool stopped;          // too many lines: the rest is not read
};

void StartSplitter(Splitter& sp, const char* name, Settings& s)
{
    DefaultSettings(s);
    memset(&sp.reading, 0, sizeof sp.reading);
    sp.reading.name = name;
    sp.length = 0;
    sp.badByte = -1;
    sp.badColumn = 0;
    sp.offset = 0;
    sp.stopped = false;
}

void EndLine(Splitter& sp, Settings& s)
{
    Reading& r = sp.reading;
    r.lineNumber++;
    long length = sp.length;
    // A line ended by CR LF: the CR is its end, not a byte of it.
    if (length > 0 && sp.badByte == '\r' && sp.badColumn == length) {
        sp.badByte = -1;
        length--;
    }
    sp.length = 0;
    int badByte = sp.badByte;
    sp.badByte = -1;
    if (s.lines >= SETTINGS_MAX_LINES) {
        char why[120];
        snprintf(why, sizeof why, "the file has more than %d lines: this one and the rest", SETTINGS_MAX_LINES);
        Report(r, s, why);
        sp.stopped = true;
        return;
    }
    char why[120];
    if (badByte >= 0) {
        snprintf(why, sizeof why, "it is not text (byte 0x%02x in column %ld)", badByte,
                 sp.badColumn);
        Report(r, s, why);
        return;
    }
    if (length > SETTINGS_MAX_LINE) {
        snprintf(why, sizeof why, "it is %ld bytes long, more than %d", length, SETTINGS_MAX_LINE);
        Report(r, s, why);
        return;
    }
    // Kept, such a line would open a saved file that drops the line before it,
    // and read as a mark there.
    if (length >= 3 && memcmp(sp.line, "\xef\xbb\xbf", 3) == 0) {
        Report(r, s, "it starts with a byte-order mark, which only the file's start may have");
        return;
    }
    sp.line[length] = '\0';
    memcpy(s.line[s.lines], sp.line, length + 1);
    s.lines++;
    ReadLine(r, sp.line, s);
}

void Feed(Splitter& sp, const Uint8* bytes, size_t n, Settings& s)
{
    for (size_t i = 0; i < n && !sp.stopped; i++, sp.offset++) {
        Uint8 b = bytes[i];
        // A byte-order mark that opens the file is not part of the first line.
        static const char BOM[] = "\xef\xbb\xbf";
        if (sp.offset < 3 && sp.length == sp.offset && b == (Uint8)BOM[sp.offset] &&
            memcmp(sp.line, BOM, sp.offset) == 0) {
            sp.line[sp.length++] = (char)b;
            if (sp.offset == 2) {
                sp.length = 0;
                s.byteOrderMark = true;
            }
            continue;
        }
        if (b == '\n') {
            EndLine(sp, s);
            continue;
        }
        if (sp.length <= SETTINGS_MAX_LINE)
            sp.line[sp.length] = (char)b;
        sp.length++;
        bool text = (b >= 0x20 && b != 0x7f) || b == '\t';
        // A CR is text only as the last byte before the line's end, which EndLine sees.
        if (!text && (sp.badByte < 0 || (sp.badByte == '\r' && sp.badColumn == sp.length - 1))) {
            sp.badByte = b;
            sp.badColumn = sp.length;
        }
    }
}

// An input the file leaves out keeps its default key, unless the file gave
// that key to another input: that line is then left out after all, and the
// input it named is back to its own default, which may in turn be another's.
void KeepDefaultsOfInputsLeftOut(Reading& r, Settings& s)
{
    for (bool changed = true; changed;) {
        changed = false;
        for (int left = 0; left < ZVE_BINDABLE_INPUTS && !changed; left++) {
            if (r.givenOn[left] != 0)
                continue;
            for (int taker = 0; taker < ZVE_BINDABLE_INPUTS && !changed; taker++)
                for (int k = 0; k < ZVE_KEYS_PER_INPUT && !changed; k++)
                    if (taker != left && r.givenOn[taker] != 0 && s.key[taker][k] == zve_demoKeys[left]) {
                        char why[200];
                        snprintf(why, sizeof why, "'%s' is the key of %s, which the file gives no other",
                                 zve_KeyName(zve_demoKeys[left]), settingsInputNames[left]);
                        r.lineNumber = r.givenOn[taker];
                        Report(r, s, why);
                        r.givenOn[taker] = 0;
                        s.key[taker][0] = zve_demoKeys[taker];
                        for (int j = 1; j < ZVE_KEYS_PER_INPUT; j++)
                            s.key[taker][j] = 0;
                        changed = true;
                    }
        }
    }
}

void Finish(Splitter& sp, Settings& s)
{
    if (sp.length > 0 && !sp.stopped)
        EndLine(sp, s);
    KeepDefaultsOfInputsLeftOut(sp.reading, s);
}

Uint8 readBuffer[4096];

}  // namespace

void DefaultSettings(Settings& s)
{
    for (int i = 0; i < ZVE_BINDABLE_INPUTS; i++) {
        s.key[i][0] = zve_demoKeys[i];
        for (int k = 1; k < ZVE_KEYS_PER_INPUT; k++)
            s.key[i][k] = 0;
    }
    s.padJump = s.padStart = SETTINGS_UNSET;
    s.display = s.scale = SETTINGS_UNSET;
    s.speed = s.timer = SETTINGS_UNSET;
    s.byteOrderMark = false;
    s.lines = 0;
    s.badLines = 0;
}

void ReadSettingsText(const char* name, const Uint8* bytes, size_t size, Settings& s)
{
    static Splitter sp;
    StartSplitter(sp, name, s);
    Feed(sp, bytes, size, s);
    Finish(sp, s);
}

int ReadSettingsFile(const char* path, Settings& s)
{
    DefaultSettings(s);
    int fd;
    long size;
    char why[200];
    int look = OpenBounded(path, SETTINGS_MAX_BYTES, "a settings file", fd, size, why, sizeof why);
    if (look == FILE_MISSING)
        return SETTINGS_MISSING;
    if (look != FILE_OPENED) {
        fprintf(stderr, "zarvell2: settings %s: %s; the default settings are used and it is left as it is\n", path,
                why);
        return SETTINGS_LEFT_ASIDE;
    }
    static Splitter sp;
    StartSplitter(sp, path, s);
    long total = 0;
    for (;;) {
        ssize_t got = read(fd, readBuffer, sizeof readBuffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            fprintf(stderr, "zarvell2: settings %s: it cannot be read (%s); the default settings are used\n", path,
                    strerror(errno));
            close(fd);
            DefaultSettings(s);
            return SETTINGS_LEFT_ASIDE;
        }
        if (got == 0)
            break;
        total += got;
        // A file that grows while it is read stops at the limit.
        if (total > SETTINGS_MAX_BYTES)
            got -= total - SETTINGS_MAX_BYTES;
        Feed(sp, readBuffer, (size_t)got, s);
        if (total >= SETTINGS_MAX_BYTES)
            break;
    }
    Finish(sp, s);
    close(fd);
    return SETTINGS_READ;
}
