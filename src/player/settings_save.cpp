// The settings file's save: the kept lines with the settings' values now, written whole through a temporary file.
#include "player/settings.h"

#include <cstdio>
#include <cstring>

#include "player/settings_lines.h"
#include "player/wholefile.h"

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
        if (SettingLine(s, index, text, sizeof text) && !Append(out, room, used, text))
            return -1;
    }
    for (int index = 0; index < SETTINGS_ALL_NAMES; index++)
        if (!written[index] && SettingLine(s, index, text, sizeof text) && !Append(out, room, used, text))
            return -1;
    return used;
}

bool SaveSettingsFile(const char* path, const Settings& s)
{
    char why[4400];
    long size = FormatSettings(s, saveBuffer, sizeof saveBuffer);
    bool ok = size >= 0;
    if (!ok)
        snprintf(why, sizeof why, "too much to write");
    ok = ok && MakeFolderOf(path, why, sizeof why) && WriteWhole(path, saveBuffer, size, -1, why, sizeof why);
    if (!ok) {
        fprintf(stderr, "zarvell2: settings %s: not saved: %s; the game goes on as it is\n", path, why);
        return false;
    }
    return true;
}
