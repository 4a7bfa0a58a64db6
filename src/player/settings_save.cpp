// The settings file's save: the game's changes merged into the file as it is on disk, under its lock, written whole.
#include "player/settings.h"

#include <errno.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "files/readfile.h"
#include "files/wholefile.h"
#include "player/settings_lines.h"

static char saveBuffer[SETTINGS_MAX_LINES * (SETTINGS_MAX_LINE + 1) + SETTINGS_ALL_NAMES * 2 * (SETTINGS_MAX_LINE + 1) +
                       512];

void KeysText(const Settings& s, int i, char* out, size_t room)
{
    out[0] = '\0';
    size_t used = 0;
    for (int k = 0; k < ZVE_KEYS_PER_INPUT; k++) {
        const char* name = zve_KeyName(s.key[i][k]);
        if (name == NULL)
            continue;
        int n = snprintf(out + used, room - used, "%s%s", used > 0 ? " or " : "", name);
        if (n < 0 || (size_t)n >= room - used)
            return;
        used += n;
    }
}

// One known setting's line, "name = value", into out; false when `s` leaves it unset.
static bool SettingLine(const Settings& s, int index, char* out, size_t room)
{
    if (index < ZVE_BINDABLE_INPUTS) {
        char keys[2 * (SETTINGS_MAX_LINE + 1)];
        KeysText(s, index, keys, sizeof keys);
        snprintf(out, room, "%s = %s", settingsInputNames[index], keys);
        return true;
    }
    switch (index - ZVE_BINDABLE_INPUTS) {
    case 0:
        if (s.padJump == SETTINGS_UNSET)
            return false;
        snprintf(out, room, "%s = %d", PAD_JUMP, s.padJump);
        return true;
    case 1:
        if (s.padStart == SETTINGS_UNSET)
            return false;
        snprintf(out, room, "%s = %d", PAD_START, s.padStart);
        return true;
    case 2:
        if (s.display == SETTINGS_UNSET)
            return false;
        snprintf(out, room, "%s = %s", DISPLAY, s.display ? FULL_SCREEN : WINDOW);
        return true;
    case 3:
        if (s.scale == SETTINGS_UNSET)
            return false;
        snprintf(out, room, "%s = %d", SCALE, s.scale);
        return true;
    case 4:
        if (s.speed == SETTINGS_UNSET)
            return false;
        snprintf(out, room, "%s = %d", SPEED, s.speed);
        return true;
    default:
        if (s.timer == SETTINGS_UNSET)
            return false;
        snprintf(out, room, "%s = %s", TIMER, s.timer ? ON : OFF);
        return true;
    }
}

// A changed setting's line in place of `old`, one of the file's: the comment
// after the old value stays, as far as it fits in a line a read takes whole.
static void SettingLineKeepingComment(const Settings& s, int index, const char* old, char* out, size_t room)
{
    SettingLine(s, index, out, room);
    const char* comment = TrailingComment(old);
    if (comment == NULL)
        return;
    size_t used = strlen(out);
    size_t limit = room - 1 < (size_t)SETTINGS_MAX_LINE ? room - 1 : (size_t)SETTINGS_MAX_LINE;
    size_t n = strlen(comment);
    if (used + n > limit) {
        n = limit > used ? limit - used : 0;
        // Not in the middle of a character of UTF-8.
        while (n > 0 && ((unsigned char)comment[n] & 0xc0) == 0x80)
            n--;
        // Cut down to blanks alone, it is no comment.
        if (memchr(comment, '#', n) == NULL)
            n = 0;
    }
    memcpy(out + used, comment, n);
    out[used + n] = '\0';
}

static bool Append(char* out, long room, long& used, const char* text)
{
    long n = (long)strlen(text);
    if (used + n + 1 > room)
        return false;
    memcpy(out + used, text, n);
    used += n;
    out[used++] = '\n';
    return true;
}

// The known setting a kept line gives, or -1 for a comment or a line the game does not know.
static int KnownSettingOf(const char* line)
{
    char name[SETTINGS_MAX_LINE + 1], value[SETTINGS_MAX_LINE + 1];
    if (line[0] == '#' || !SplitSettingLine(line, name, value))
        return -1;
    return SettingIndex(name);
}

long FormatSettings(const Settings& s, char* out, long room)
{
    long used = 0;
    if (s.byteOrderMark) {
        if (room < 3)
            return -1;
        memcpy(out, "\xef\xbb\xbf", 3);
        used = 3;
    }
    char text[2 * (SETTINGS_MAX_LINE + 1) + 32];
    // The file is read up to SETTINGS_MAX_LINES lines: with the settings it
    // adds, the last of the player's own lines that no longer fit are left
    // out, rather than settings that a next read would not reach.
    int settingLines = 0;
    for (int index = 0; index < SETTINGS_ALL_NAMES; index++)
        settingLines += SettingLine(s, index, text, sizeof text);
    int ownRoom = SETTINGS_MAX_LINES - settingLines;
    if (s.lines == 0 && !Append(out, room, used,
                                "# Zarvell 2's settings, written by the game when you change them; it keeps your own "
                                "lines.\n# Keys by their names, one or two an action: jump = space or up"))
        return -1;
    bool written[SETTINGS_ALL_NAMES] = {};
    for (int l = 0; l < s.lines; l++) {
        const char* line = s.line[l];
        int index = KnownSettingOf(line);
        if (index < 0) {
            if (ownRoom-- > 0 && !Append(out, room, used, line))
                return -1;
            continue;
        }
        if (written[index])
            continue;
        written[index] = true;
        if (!SettingLine(s, index, text, sizeof text))
            continue;
        SettingLineKeepingComment(s, index, line, text, sizeof text);
        if (!Append(out, room, used, text))
            return -1;
    }
    for (int index = 0; index < SETTINGS_ALL_NAMES; index++)
        if (!written[index] && SettingLine(s, index, text, sizeof text) && !Append(out, room, used, text))
            return -1;
    return used;
}

namespace {

// The save's output, gathered in a buffer and written in large pieces.
struct Output
{
    int fd;
    char bytes[65536];
    long used;
    bool ok;
    char why[300];
};

void Put(Output& o, const void* bytes, long n)
{
    const char* b = (const char*)bytes;
    while (o.ok && n > 0) {
        if (o.used == (long)sizeof o.bytes) {
            o.ok = WriteAll(o.fd, o.bytes, o.used, o.why, sizeof o.why);
            o.used = 0;
        }
        long take = n < (long)sizeof o.bytes - o.used ? n : (long)sizeof o.bytes - o.used;
        memcpy(o.bytes + o.used, b, take);
        o.used += take;
        b += take;
        n -= take;
    }
}

void PutLine(Output& o, const char* text)
{
    Put(o, text, (long)strlen(text));
    Put(o, "\n", 1);
}

// A line of the file on disk, when it is short enough to be a setting (a
// setting's line is at most SETTINGS_MAX_LINE bytes, and "\r" before its end).
struct LineHead
{
    char text[SETTINGS_MAX_LINE + 2];
    long length;          // its end aside
    bool byteOrderMark;   // the file's first line began with one (not in `text`)
};

// The text of a line of the file short enough to be a setting, into `line`,
// without the "\r" of a "\r\n" end; null when it cannot be one (too long, or
// holding a zero byte).
const char* LineOf(const LineHead& h, char line[SETTINGS_MAX_LINE + 2])
{
    long n = h.length;
    memcpy(line, h.text, n);
    if (n > 0 && line[n - 1] == '\r')
        n--;   // a line ended "\r\n" is the same setting
    if (n > SETTINGS_MAX_LINE || memchr(line, '\0', n) != NULL)
        return NULL;
    line[n] = '\0';
    return line;
}

// The known setting a line of the file gives, or -1: a comment, an unknown name.
int SettingOfLine(const LineHead& h)
{
    char line[SETTINGS_MAX_LINE + 2];
    const char* text = LineOf(h, line);
    return text != NULL ? KnownSettingOf(text) : -1;
}

// Goes through the lines of the file `fd` from its start. For each line short
// enough to be a setting, `decide(h, number)` says whether the caller writes
// it itself (true) or it is copied as it is to `o` (when `o` is given); a
// longer line is always copied. Then `after(number, ended)` is called, with
// `ended` false for a last line without an end. False when it cannot be read.
template <typename Decide, typename After>
bool ForEachLine(int fd, Output* o, Decide decide, After after)
{
    static char chunk[65536];
    static LineHead h;
    if (lseek(fd, 0, SEEK_SET) != 0)
        return false;
    h.length = 0;
    h.byteOrderMark = false;
    bool long_ = false;   // the line is too long for a setting: its bytes went straight out
    long number = 1;
    long mark = 0;        // bytes of a byte-order mark seen at the file's start
    bool any = false;     // bytes of the line being gone through
    auto endLine = [&](bool ended) {
        if (!long_ && !decide(h, number) && o != NULL) {
            if (number == 1 && h.byteOrderMark)
                Put(*o, "\xef\xbb\xbf", 3);
            Put(*o, h.text, h.length);
            if (ended)
                Put(*o, "\n", 1);
        } else if (long_ && ended && o != NULL) {
            Put(*o, "\n", 1);
        }
        after(number, ended);
        number++;
        h.length = 0;
        long_ = false;
        any = false;
    };
    for (;;) {
        long got = ReadFull(fd, chunk, sizeof chunk);
        if (got < 0)
            return false;
        for (long i = 0; i < got; i++) {
            char b = chunk[i];
            if (number == 1 && mark < 3 && !any) {
                if (b == "\xef\xbb\xbf"[mark]) {
                    if (++mark == 3)
                        h.byteOrderMark = true;
                    continue;
                }
                // A mark begun and not finished is the line's own bytes.
                memcpy(h.text, "\xef\xbb\xbf", mark);
                h.length = mark;
                any = mark > 0;
                mark = 3;
            }
            if (b == '\n') {
                endLine(true);
                continue;
            }
            any = true;
            if (long_) {
                if (o != NULL)
                    Put(*o, &b, 1);
            } else if (h.length < (long)sizeof h.text) {
                h.text[h.length++] = b;
            } else {
                // Too long to be a setting: the player's own, kept as it is.
                long_ = true;
                if (o != NULL) {
                    if (number == 1 && h.byteOrderMark)
                        Put(*o, "\xef\xbb\xbf", 3);
                    Put(*o, h.text, h.length);
                    Put(*o, &b, 1);
                }
            }
        }
        if (got < (long)sizeof chunk)
            break;
    }
    if (number == 1 && mark > 0 && mark < 3) {
        memcpy(h.text, "\xef\xbb\xbf", mark);
        h.length = mark;
        any = true;
    }
    if (any || (number == 1 && h.byteOrderMark))
        endLine(false);
    return true;
}

}  // namespace

bool SaveSettingsFile(const char* path, const Settings& now, const Settings* before)
{
    static Output out;
    char why[4400];
    bool changed[SETTINGS_ALL_NAMES];
    int changes = 0;
    for (int index = 0; index < SETTINGS_ALL_NAMES; index++) {
        char a[2 * (SETTINGS_MAX_LINE + 1) + 32], b[2 * (SETTINGS_MAX_LINE + 1) + 32];
        bool hasA = SettingLine(now, index, a, sizeof a);
        bool hasB = before != NULL && SettingLine(*before, index, b, sizeof b);
        changed[index] = hasA && (!hasB || strcmp(a, b) != 0);
        changes += changed[index];
    }
    if (!MakeFolderOf(path, why, sizeof why)) {
        fprintf(stderr, "zarvell2: settings %s: not saved: %s; the game goes on as it is\n", path, why);
        return false;
    }
    // Another game may save too, and the player may edit the file while the
    // game runs: the game's changes go into the file as it is now, under its
    // lock, and every other line stays as it is on disk.
    int lock = LockFile(path);
    int in;
    long size;
    int look = OpenBounded(path, SETTINGS_MAX_BYTES, "a settings file", in, size, why, sizeof why);
    bool ok = look != FILE_REFUSED;
    static WholeFile w;
    ok = ok && BeginWhole(path, w, why, sizeof why);
    if (ok) {
        out.fd = w.fd;
        out.used = 0;
        out.ok = true;
        if (look == FILE_MISSING) {
            // A new file: every setting, so that the player sees the names.
            long n = FormatSettings(now, saveBuffer, sizeof saveBuffer);
            if (n < 0) {
                snprintf(out.why, sizeof out.why, "too much to write");
                out.ok = false;
            } else {
                Put(out, saveBuffer, n);
            }
        } else {
            // Where each changed setting first stands, within the lines a
            // read takes: the settings not found there go in before the
            // lines that a read would not reach, else at the end.
            long firstLine[SETTINGS_ALL_NAMES] = {};
            long lines = 0;
            ok = ForEachLine(
                in, NULL,
                [&](const LineHead& h, long number) {
                    int index = SettingOfLine(h);
                    if (index >= 0 && firstLine[index] == 0)
                        firstLine[index] = number;
                    return true;
                },
                [&](long number, bool) { lines = number; });
            long insertAfter = SETTINGS_MAX_LINES - changes;
            if (insertAfter > lines)
                insertAfter = lines;
            for (int index = 0; index < SETTINGS_ALL_NAMES; index++)
                if (firstLine[index] > insertAfter)
                    firstLine[index] = 0;
            auto insert = [&]() {
                char text[2 * (SETTINGS_MAX_LINE + 1) + 32];
                for (int index = 0; index < SETTINGS_ALL_NAMES; index++)
                    if (changed[index] && firstLine[index] == 0 && SettingLine(now, index, text, sizeof text))
                        PutLine(out, text);
            };
            if (insertAfter == 0)
                insert();
            ok = ok && ForEachLine(
                           in, &out,
                           [&](const LineHead& h, long number) {
                               int index = SettingOfLine(h);
                               if (index < 0 || !changed[index])
                                   return false;
                               // The game's value in the first line that gives
                               // it; later repeats, which a read would not use, go.
                               if (firstLine[index] == number) {
                                   char old[SETTINGS_MAX_LINE + 2];
                                   char text[2 * (SETTINGS_MAX_LINE + 1) + 32];
                                   if (number == 1 && h.byteOrderMark)
                                       Put(out, "\xef\xbb\xbf", 3);
                                   SettingLineKeepingComment(now, index, LineOf(h, old), text, sizeof text);
                                   PutLine(out, text);
                               }
                               return true;
                           },
                           [&](long number, bool ended) {
                               if (number != insertAfter)
                                   return;
                               if (!ended)
                                   Put(out, "\n", 1);
                               insert();
                           });
        }
        if (ok && out.ok && out.used > 0)
            out.ok = WriteAll(out.fd, out.bytes, out.used, out.why, sizeof out.why);
        if (!out.ok) {
            snprintf(why, sizeof why, "%s", out.why);
            ok = false;
        } else if (!ok) {
            snprintf(why, sizeof why, "it cannot be read (%s)", strerror(errno));
        }
        // The old file is read whole by now, and closed before the new one
        // takes its name: Windows renames nothing over a file held open.
        if (in >= 0)
            close(in);
        in = -1;
        ok = ok ? FinishWhole(w, why, sizeof why) : (AbandonWhole(w), false);
    }
    if (in >= 0)
        close(in);
    UnlockFile(lock);
    if (!ok) {
        fprintf(stderr, "zarvell2: settings %s: not saved: %s; the game goes on as it is\n", path, why);
        return false;
    }
    return true;
}
