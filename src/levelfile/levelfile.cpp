// Level files and pack indexes: the strict readers of their text, line by line, every word and number checked.
#include "levelfile/levelfile.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/tools.h"

// Only the count is set back to zero; the old entries stay in the array but are unreachable, since
// adding, printing and the readers' checks all go by `count`.
void ClearLevelErrors(LevelErrors& errors)
{
    errors.count = 0;
}

// Keeps at most LEVELFILE_MAX_ERRORS entries but counts every error. PrintLevelErrors can then say
// how many were dropped, and a reader that compares `count` with its value on entry still sees
// errors added past the cap.
void AddLevelError(LevelErrors& errors, const char* file, int line, const char* format, ...)
{
    if (errors.count < LEVELFILE_MAX_ERRORS) {
        LevelError& e = errors.error[errors.count];
        // The file name and the formatted text are cut to fit their fields, never overrun.
        snprintf(e.file, sizeof e.file, "%s", file);
        e.line = line;
        va_list args;
        va_start(args, format);
        vsnprintf(e.what, sizeof e.what, format, args);
        va_end(args);
    }
    // Counted even when not stored, so `count` can exceed the array's size; every reader of
    // `error` bounds itself by the cap.
    errors.count++;
}

void PrintLevelErrors(const LevelErrors& errors, const char* prefix)
{
    int kept = errors.count < LEVELFILE_MAX_ERRORS ? errors.count : LEVELFILE_MAX_ERRORS;
    for (int i = 0; i < kept; i++) {
        const LevelError& e = errors.error[i];
        if (e.line > 0)
            fprintf(stderr, "%s%s:%d: %s\n", prefix, e.file, e.line, e.what);
        else
            fprintf(stderr, "%s%s: %s\n", prefix, e.file, e.what);
    }
    // For example, with three errors past the cap, the last line printed is "3 more errors".
    if (errors.count > kept)
        fprintf(stderr, "%s%d more errors\n", prefix, errors.count - kept);
}

// A name is accepted only when it is not empty, is shorter than LEVELFILE_NAME_ROOM, does not
// start with a dot, has at least one character before `suffix` and ends with it. So with ".level",
// "a.level" passes while ".level" and "x.levelx" fail. Only letters, digits, '.', '_' and '-' are
// allowed, so a name holds no '/' and cannot name a file outside its directory.
bool IsPackFileName(const char* name, const char* suffix)
{
    size_t n = strlen(name), s = strlen(suffix);
    if (n == 0 || n >= (size_t)LEVELFILE_NAME_ROOM || name[0] == '.' || n <= s || strcmp(name + n - s, suffix) != 0)
        return false;
    for (size_t i = 0; i < n; i++) {
        char c = name[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

namespace {

// The prefix of the game's own picture names; `sizeof GAME_ART - 1` is its length without the
// terminator.
const char GAME_ART[] = "data/art/";
// A line with more words than this is reported and skipped rather than read.
const int MAX_WORDS = 8;

// One line cut into words, its comment dropped.
struct Line
{
    int number;
    // Cut in place: the spaces after each word become '\0', and `word` points into this buffer, so
    // it is overwritten by the next line read.
    char text[LEVELFILE_MAX_LINE + 1];
    int words;
    const char* word[MAX_WORDS];
    // A copy kept apart from `text`, because cutting `text` into words writes terminators over its
    // inner spaces.
    char restText[LEVELFILE_MAX_LINE + 1];
    const char* rest;   // the text after the first word, its spaces skipped (a name or an author)
};

// Walks a text line by line. Lines that are not plain text are reported and
// skipped; a byte-order mark or a carriage return stops the whole file, since
// every line after would say the same.
struct LineReader
{
    const char* text;
    // `at` is the read position in `text`. `number` is the count of lines seen so far, so it is 1
    // while the first line is being read.
    size_t size, at;
    int number;
    const char* file;
    LevelErrors* errors;
    // Set on a byte-order mark or a carriage return; once set, Next returns false for good.
    bool stopped;

    bool Next(Line& line);
};

// Returns true with the next line that holds at least one word. Blank and comment-only lines are
// skipped silently; over-long lines, non-plain lines and lines with too many words are reported
// and skipped. Returns false at the end of the text or once stopped.
bool LineReader::Next(Line& line)
{
    // The byte-order mark is looked for only before the first line, when `number` is still 0.
    // Setting `stopped` ends the loop below at once.
    if (number == 0 && size >= 3 && (unsigned char)text[0] == 0xEF && (unsigned char)text[1] == 0xBB &&
        (unsigned char)text[2] == 0xBF) {
        AddLevelError(*errors, file, 1, "it starts with a byte-order mark: save it as plain text without one");
        stopped = true;
    }
    while (!stopped && at < size) {
        size_t start = at;
        // A line ends at '\n' or at the end of the text, so a last line without a newline is still
        // read.
        while (at < size && text[at] != '\n')
            at++;
        size_t length = at - start;
        if (at < size)
            at++;
        number++;
        const char* s = text + start;
        // A single carriage return stops the whole file, since in a CRLF file every later line
        // would raise the same error.
        if (length > 0 && s[length - 1] == '\r') {
            AddLevelError(*errors, file, number,
                          "the line ends in a carriage return: save the file with Unix line ends (LF, not CRLF)");
            stopped = true;
            return false;
        }
        // Checked before copying, because `text` has room for LEVELFILE_MAX_LINE characters plus
        // the terminator.
        if (length > (size_t)LEVELFILE_MAX_LINE) {
            AddLevelError(*errors, file, number, "the line is %zu characters long; a line is at most %d", length,
                          LEVELFILE_MAX_LINE);
            continue;
        }
        bool plain = true;
        for (size_t i = 0; i < length && plain; i++) {
            unsigned char c = (unsigned char)s[i];
            // Tabs are allowed; any other byte below 0x20 or above 0x7e, including every non-ASCII
            // byte, makes the line not plain. Only the first such byte is reported.
            if (c != '\t' && (c < 0x20 || c > 0x7e)) {
                AddLevelError(*errors, file, number,
                              "the line holds byte 0x%02X, which is not plain text (printable ASCII, spaces, tabs)", c);
                plain = false;
            }
        }
        if (!plain)
            continue;
        memcpy(line.text, s, length);
        line.text[length] = '\0';
        // Everything from '#' on is a comment, so no word, name or author can hold a '#'.
        char* hash = strchr(line.text, '#');
        if (hash != NULL)
            *hash = '\0';
        line.number = number;
        line.words = 0;
        // The text after the first word, inner spaces kept: a pack's name or author.
        const char* q = line.text;
        // The rest is taken before the words are cut, since cutting puts '\0' over the spaces it
        // needs.
        while (*q == ' ' || *q == '\t')
            q++;
        while (*q != '\0' && *q != ' ' && *q != '\t')
            q++;
        while (*q == ' ' || *q == '\t')
            q++;
        snprintf(line.restText, sizeof line.restText, "%s", q);
        line.rest = line.restText;
        char* p = line.text;
        bool tooMany = false;
        for (;;) {
            while (*p == ' ' || *p == '\t')
                p++;
            if (*p == '\0')
                break;
            // Reached only on a ninth word; the line is then reported rather than returned half
            // read.
            if (line.words == MAX_WORDS) {
                tooMany = true;
                break;
            }
            // Each word ends where its first space or tab is overwritten with '\0', and the scan
            // goes on after it.
            line.word[line.words++] = p;
            while (*p != '\0' && *p != ' ' && *p != '\t')
                p++;
            if (*p == '\0')
                break;
            *p++ = '\0';
        }
        if (line.words == 0)
            continue;
        if (tooMany) {
            AddLevelError(*errors, file, number, "the line holds more than %d words", MAX_WORDS);
            continue;
        }
        return true;
    }
    return false;
}

// A whole number of at most seven digits, optionally negative, within [low, high].
bool Number(const char* word, int low, int high, int& value)
{
    long long v;
    if (!zve_ParseWhole(word, strlen(word), 7, true, low, high, v))
        return false;
    value = (int)v;
    return true;
}

// Reads `word` as a number in range, or reports what is wrong with it.
bool Value(const Line& line, const char* word, const char* what, int low, int high, int& value, const char* file,
           LevelErrors& errors)
{
    if (Number(word, low, high, value))
        return true;
    AddLevelError(errors, file, line.number, "%s is '%s', not a whole number from %d to %d", what, word, low, high);
    return false;
}

// A picture name as a level writes it: the game's own, or the pack's own beside the level file.
bool IsPictureName(const char* name)
{
    // For example, "data/art/sky.png" is checked as the pack-style name "sky.png", and the whole
    // name must still fit in LEVELFILE_NAME_ROOM.
    size_t art = sizeof GAME_ART - 1;
    if (strncmp(name, GAME_ART, art) == 0)
        return strlen(name) < (size_t)LEVELFILE_NAME_ROOM && IsPackFileName(name + art, ".png");
    return IsPackFileName(name, ".png");
}

// The index of picture `name` in the level's list, added if new; -1 after an error.
int Picture(LevelFile& level, const Line& line, const char* name, const char* file, LevelErrors& errors)
{
    if (!IsPictureName(name)) {
        AddLevelError(errors, file, line.number,
                      "'%s' is not a picture name: the game's own are data/art/NAME.png, the pack's own NAME.png "
                      "(letters, digits, . _ -) beside the level file",
                      name);
        return -1;
    }
    // The same name given twice, for instance as a row's picture and as the sky, gets the same
    // index, so each picture is counted once.
    for (int i = 0; i < level.pictures; i++)
        if (strcmp(level.picture[i], name) == 0)
            return i;
    if (level.pictures == LEVELFILE_MAX_PICTURES) {
        AddLevelError(errors, file, line.number, "a level names at most %d different pictures", LEVELFILE_MAX_PICTURES);
        return -1;
    }
    snprintf(level.picture[level.pictures], LEVELFILE_NAME_ROOM, "%s", name);
    // The line that first named the picture, for errors reported about the picture later.
    level.pictureLine[level.pictures] = line.number;
    // Returns the new index, then grows the list.
    return level.pictures++;
}

// The first line that is not blank or a comment: "KIND 1".
bool FormatLine(LineReader& reader, Line& line, const char* kind)
{
    // When the reader stopped on a byte-order mark or a carriage return, its error is already
    // added; otherwise the file held no word at all.
    if (!reader.Next(line)) {
        if (!reader.stopped)
            AddLevelError(*reader.errors, reader.file, 0, "it is empty: its first line is '%s %d'", kind,
                          LEVELFILE_FORMAT);
        return false;
    }
    if (line.words != 2 || strcmp(line.word[0], kind) != 0) {
        AddLevelError(*reader.errors, reader.file, line.number, "the first line must be '%s %d'", kind,
                      LEVELFILE_FORMAT);
        return false;
    }
    int version;
    // With `low` and `high` both set to LEVELFILE_FORMAT, this accepts exactly one version.
    if (!Number(line.word[1], LEVELFILE_FORMAT, LEVELFILE_FORMAT, version)) {
        AddLevelError(*reader.errors, reader.file, line.number, "it is in format '%s'; this game reads format %d",
                      line.word[1], LEVELFILE_FORMAT);
        return false;
    }
    return true;
}

// Copies the words after a line's first word, its trailing spaces dropped and
// tabs made spaces, into `to` (room for `room` with the end). False, with the
// error added, when there are none or more than fit.
bool Words(const Line& line, const char* what, char* to, int room, const char* file, LevelErrors& errors)
{
    // Leading spaces were already skipped when `rest` was built; here only the trailing ones are
    // dropped.
    size_t n = strlen(line.rest);
    while (n > 0 && (line.rest[n - 1] == ' ' || line.rest[n - 1] == '\t'))
        n--;
    // `room` includes the terminator, so a room of 32 takes 1 to 31 characters, as the message
    // says.
    if (n == 0 || n >= (size_t)room) {
        AddLevelError(errors, file, line.number, "%s is %zu characters long, not 1 to %d", what, n, room - 1);
        return false;
    }
    memcpy(to, line.rest, n);
    to[n] = '\0';
    for (size_t i = 0; i < n; i++)
        if (to[i] == '\t')
            to[i] = ' ';
    return true;
}

// The values a level gives once each, and the line that gave each.
enum Key { KEY_CARD, KEY_SKY, KEY_END, KEY_START, KEY_CARD_TIME, KEY_SPEEDS, KEY_KIWIS, KEY_CARD_TITLE,
           // KEYS is the count of keys; KEY_NAMES, KEY_NEEDED, KEY_WORDS and KEY_USAGE are indexed
           // by Key and must keep this order.
           KEY_CARD_LINE, KEYS };
const char* const KEY_NAMES[KEYS] = {"card", "sky", "end", "start", "card-time", "speeds", "kiwis",
                                     "card-title", "card-line"};
// card or card-title: one of them is needed (below).
const bool KEY_NEEDED[KEYS] = {false, true, true, true, true, true, false, false, false};
// Counts include the key word itself: "start X Y feet" is 4 words.
const int KEY_WORDS[KEYS] = {2, 2, 2, 4, 2, 2, 2, 0, 0};   // 0: words, the rest of the line
const char* const KEY_USAGE[KEYS] = {"card PICTURE", "sky PICTURE", "end DISTANCE", "start X Y feet|top",
                                     "card-time MS", "speeds 1|2|3", "kiwis X", "card-title WORDS",
                                     "card-line WORDS"};

// Reads "row X Y PICTURE [SHELLERS [apart|line]]", with no shellers and 'apart' when these are
// left out. Every field is checked before giving up, so one line reports all of its faults.
bool Row(LevelFile& level, const Line& line, const char* file, LevelErrors& errors)
{
    if (line.words < 4 || line.words > 6) {
        AddLevelError(errors, file, line.number, "a row is 'row X Y PICTURE [SHELLERS [apart|line]]'");
        return false;
    }
    LevelFileRow r = {0, 0, -1, 0, false, line.number};
    // Each check runs before `&& ok`, so a failed earlier field does not skip the later checks.
    bool ok = Value(line, line.word[1], "x", LEVEL_MIN_X, LEVEL_MAX_X, r.x, file, errors);
    ok = Value(line, line.word[2], "y", LEVEL_MIN_Y, LEVEL_MAX_Y, r.y, file, errors) && ok;
    r.picture = Picture(level, line, line.word[3], file, errors);
    ok = r.picture >= 0 && ok;
    if (line.words >= 5)
        ok = Value(line, line.word[4], "the shellers", 0, LEVELFILE_MAX_SHELLERS, r.shellers, file, errors) && ok;
    if (line.words == 6) {
        if (strcmp(line.word[5], "line") == 0) {
            r.withLine = true;
        } else if (strcmp(line.word[5], "apart") != 0) {
            AddLevelError(errors, file, line.number, "the placement is '%s', not 'apart' or 'line'", line.word[5]);
            ok = false;
        }
    }
    if (!ok)
        return false;
    // Each row and each sheller takes one entry: with 10 entries so far, a row with 3 shellers
    // takes the level to 14. Since each row adds at least one entry, `rows` never exceeds
    // `entries`.
    if (level.entries + 1 + r.shellers > LEVELFILE_MAX_ROWS) {
        AddLevelError(errors, file, line.number,
                      "this row takes the level to %d entries, past the object table's %d (each row and each "
                      "sheller is one)",
                      level.entries + 1 + r.shellers, LEVELFILE_MAX_ROWS);
        return false;
    }
    level.entries += 1 + r.shellers;
    // A row is kept only when every field read and the entries fit.
    level.row[level.rows++] = r;
    return true;
}

bool KeyLine(LevelFile& level, Key key, const Line& line, const char* file, LevelErrors& errors)
{
    // Card words take the rest of the line, so their word count is not checked.
    if (key == KEY_CARD_TITLE)
        return Words(line, "the card's title", level.cardTitle, CARD_TITLE_ROOM, file, errors);
    if (key == KEY_CARD_LINE)
        return Words(line, "the card's line", level.cardLine, WORDS_LINE_ROOM, file, errors);
    if (line.words != KEY_WORDS[key]) {
        AddLevelError(errors, file, line.number, "'%s' takes the form '%s'", KEY_NAMES[key], KEY_USAGE[key]);
        return false;
    }
    const char* w = line.word[1];
    switch (key) {
    case KEY_CARD: return (level.card = Picture(level, line, w, file, errors)) >= 0;
    case KEY_SKY: return (level.sky = Picture(level, line, w, file, errors)) >= 0;
    case KEY_END:
        // The line is kept even when the value fails, like `startLine` below.
        level.endLine = line.number;
        return Value(line, w, "the end", LEVEL_MIN_END, LEVEL_MAX_END, level.end, file, errors);
    case KEY_START: {
        level.startLine = line.number;
        bool ok = Value(line, w, "the start's x", LEVEL_MIN_START_X, LEVEL_MAX_START_X, level.startX, file, errors);
        ok = Value(line, line.word[2], "the start's y", LEVEL_MIN_Y, LEVEL_MAX_Y, level.startY, file, errors) && ok;
        if (strcmp(line.word[3], "top") == 0) {
            level.startTop = true;
        } else if (strcmp(line.word[3], "feet") == 0) {
            level.startTop = false;
        } else {
            AddLevelError(errors, file, line.number, "the start's y is the player's '%s', not 'feet' or 'top'",
                          line.word[3]);
            ok = false;
        }
        return ok;
    }
    case KEY_CARD_TIME:
        return Value(line, w, "the card's time", 0, LEVEL_MAX_CARD_TIME, level.cardTime, file, errors);
    case KEY_SPEEDS: return Value(line, w, "the speed table", 1, LEVEL_SPEED_TABLES, level.speeds, file, errors);
    case KEY_KIWIS:
        // Set before the value is checked, so a failed kiwis line still marks the level as having
        // kiwis.
        level.hasKiwis = true;
        return Value(line, w, "the kiwis' x", LEVEL_MIN_X, LEVEL_MAX_X, level.kiwisX, file, errors);
    default: return false;
    }
}

}  // namespace

// Sets `level` to its defaults, checks the format line, then reads each line as a row (any number
// of them) or a key (once each), and finally reports missing keys. Returns true only when no error
// was added during this call, so one LevelErrors can gather errors from many files.
bool ParseLevelText(const char* text, size_t size, const char* file, LevelFile& level, LevelErrors& errors)
{
    int before = errors.count;
    level.pictures = 0;
    level.card = level.sky = -1;
    level.cardTitle[0] = level.cardLine[0] = '\0';
    level.end = level.startX = level.startY = level.cardTime = 0;
    level.startTop = false;
    level.speeds = 1;
    level.hasKiwis = false;
    level.kiwisX = 0;
    level.endLine = level.startLine = 0;
    level.rows = level.entries = 0;

    LineReader reader = {text, size, 0, 0, file, &errors, false};
    // Kept static, so its large buffers are not on the stack; every call uses this one Line.
    static Line line;
    if (!FormatLine(reader, line, "zarvell2-level"))
        return false;
    // Holds the line that gave each key; 0 means not given, since lines are numbered from 1.
    int given[KEYS] = {0};
    while (reader.Next(line)) {
        const char* first = line.word[0];
        if (strcmp(first, "row") == 0) {
            Row(level, line, file, errors);
            continue;
        }
        int key = 0;
        while (key < KEYS && strcmp(first, KEY_NAMES[key]) != 0)
            key++;
        if (key == KEYS) {
            AddLevelError(errors, file, line.number,
                          "'%s' is not a word of level files: a line starts with card, card-title, card-line, sky, "
                          "end, start, card-time, speeds, kiwis or row",
                          first);
            continue;
        }
        if (given[key] != 0) {
            AddLevelError(errors, file, line.number, "'%s' is given twice (first on line %d)", KEY_NAMES[key],
                          given[key]);
            continue;
        }
        given[key] = line.number;
        // Marked as given before its value is read, so a key whose value failed is not also
        // reported as missing.
        KeyLine(level, (Key)key, line, file, errors);
    }
    // A stopped file returns here, without the missing-key errors that would only repeat what its
    // stop left unread.
    if (reader.stopped)
        return false;
    for (int key = 0; key < KEYS; key++)
        if (KEY_NEEDED[key] && given[key] == 0)
            AddLevelError(errors, file, 0, "it has no '%s' line ('%s')", KEY_NAMES[key], KEY_USAGE[key]);
    if (given[KEY_CARD] == 0 && given[KEY_CARD_TITLE] == 0)
        AddLevelError(errors, file, 0, "it has no card: give 'card PICTURE' or 'card-title WORDS'");
    // A title without a card picture makes CARD_FOR_WORDS the level's card. It is credited to the
    // title's line, so an error about that picture names it.
    if (given[KEY_CARD] == 0 && given[KEY_CARD_TITLE] != 0) {
        // The words' card is a picture of the level's like any other: looked
        // at, and counted in the pack's memory, as the card it stands for.
        line.number = given[KEY_CARD_TITLE];
        level.card = Picture(level, line, CARD_FOR_WORDS, file, errors);
    }
    if (given[KEY_CARD_LINE] != 0 && given[KEY_CARD_TITLE] == 0)
        AddLevelError(errors, file, given[KEY_CARD_LINE], "a card's line goes under its title: give 'card-title WORDS' too");
    // "No row" is added only when nothing else went wrong, since after other errors the rows may
    // simply have failed.
    if (level.rows == 0 && errors.count == before)
        AddLevelError(errors, file, 0, "it has no row: a level needs at least one platform");
    return errors.count == before;
}

// Reads a pack index in the same way: name, author and title-line once each, end-lines up to
// PACK_MAX_END_LINES, and level names in playing order. As with levels, it returns true only when
// this call added no error.
bool ParsePackIndex(const char* text, size_t size, const char* file, PackIndex& index, LevelErrors& errors)
{
    int before = errors.count;
    index.name[0] = index.author[0] = index.titleLine[0] = '\0';
    index.endLines = 0;
    index.levels = 0;
    LineReader reader = {text, size, 0, 0, file, &errors, false};
    static Line line;
    if (!FormatLine(reader, line, "zarvell2-pack"))
        return false;
    int nameLine = 0, authorLine = 0, titleLine = 0;
    while (reader.Next(line)) {
        const char* first = line.word[0];
        bool isName = strcmp(first, "name") == 0, isAuthor = strcmp(first, "author") == 0,
             isTitle = strcmp(first, "title-line") == 0;
        if (isName || isAuthor || isTitle) {
            // A reference to the matching first-line record, so the duplicate check and its
            // recording below serve all three keys.
            int& given = isName ? nameLine : isAuthor ? authorLine : titleLine;
            if (given != 0) {
                AddLevelError(errors, file, line.number, "'%s' is given twice (first on line %d)", first, given);
                continue;
            }
            given = line.number;
            if (isTitle)
                Words(line, "the title's line", index.titleLine, WORDS_LINE_ROOM, file, errors);
            else
                Words(line, isName ? "the pack's name" : "the pack's author", isName ? index.name : index.author,
                      PACK_TEXT_ROOM, file, errors);
        } else if (strcmp(first, "end-line") == 0) {
            // Extra end lines past the cap are reported one by one and dropped.
            if (index.endLines == PACK_MAX_END_LINES) {
                AddLevelError(errors, file, line.number, "the end screen holds at most %d lines", PACK_MAX_END_LINES);
                continue;
            }
            // An end line is counted only when its words were read, so a failed one leaves no gap.
            if (Words(line, "an end screen's line", index.endLine[index.endLines], WORDS_LINE_ROOM, file, errors))
                index.endLines++;
        } else if (strcmp(first, "level") == 0) {
            // Exactly one name, which ends in ".level" and passes the pack file-name rules.
            if (line.words != 2 || !IsPackFileName(line.word[1], ".level")) {
                AddLevelError(errors, file, line.number,
                              "a level is 'level NAME.level', a file beside the index (letters, digits, . _ -)");
                continue;
            }
            if (index.levels == PACK_MAX_LEVELS) {
                AddLevelError(errors, file, line.number, "a pack holds at most %d levels", PACK_MAX_LEVELS);
                continue;
            }
            index.levelLine[index.levels] = line.number;
            // Levels are kept in the order listed; the same file may be listed more than once.
            snprintf(index.level[index.levels++], LEVELFILE_NAME_ROOM, "%s", line.word[1]);
        } else {
            AddLevelError(errors, file, line.number,
                          "'%s' is not a word of pack indexes: a line starts with name, author, title-line, "
                          "end-line or level",
                          first);
        }
    }
    // As with levels, a stopped index skips the missing-line errors.
    if (reader.stopped)
        return false;
    if (nameLine == 0)
        AddLevelError(errors, file, 0, "it has no 'name' line");
    if (authorLine == 0)
        AddLevelError(errors, file, 0, "it has no 'author' line");
    if (index.levels == 0)
        AddLevelError(errors, file, 0, "it has no 'level' line: a pack plays at least one level");
    return errors.count == before;
}
