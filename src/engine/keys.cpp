// Keys given to the game's inputs, and SDL 1.2's names of the keys, kept here so that they answer before SDL starts.
#include "engine/keys.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

// The defaults, in the order of zve_demoKeys.
int zve_inputKeys[ZVE_BINDABLE_INPUTS][ZVE_KEYS_PER_INPUT] = {
    {SDLK_RIGHT, 0}, {SDLK_LEFT, 0}, {SDLK_UP, 0}, {SDLK_DOWN, 0},
    {SDLK_p, 0},     {SDLK_m, 0},    {SDLK_c, 0},  {SDLK_RETURN, 0},
};
void (*zve_displayChanged)(void) = NULL;

namespace {

// SDL 1.2's names of the keys that are not a letter, a digit, a printable
// character, "world N", a keypad digit or a function key. (sdl12-compat
// names the semicolon ");", a slip of its table; both runtimes read ";" here.)
struct Named
{
    int key;
    const char* name;
};
const Named NAMES[] = {
    {SDLK_BACKSPACE, "backspace"}, {SDLK_TAB, "tab"}, {SDLK_CLEAR, "clear"}, {SDLK_RETURN, "return"},
    {SDLK_PAUSE, "pause"}, {SDLK_ESCAPE, "escape"}, {SDLK_SPACE, "space"}, {SDLK_DELETE, "delete"},
    {SDLK_KP_PERIOD, "[.]"}, {SDLK_KP_DIVIDE, "[/]"}, {SDLK_KP_MULTIPLY, "[*]"}, {SDLK_KP_MINUS, "[-]"},
    {SDLK_KP_PLUS, "[+]"}, {SDLK_KP_ENTER, "enter"}, {SDLK_KP_EQUALS, "equals"}, {SDLK_UP, "up"},
    {SDLK_DOWN, "down"}, {SDLK_RIGHT, "right"}, {SDLK_LEFT, "left"}, {SDLK_INSERT, "insert"},
    {SDLK_HOME, "home"}, {SDLK_END, "end"}, {SDLK_PAGEUP, "page up"}, {SDLK_PAGEDOWN, "page down"},
    {SDLK_NUMLOCK, "numlock"}, {SDLK_CAPSLOCK, "caps lock"}, {SDLK_SCROLLOCK, "scroll lock"},
    {SDLK_RSHIFT, "right shift"}, {SDLK_LSHIFT, "left shift"}, {SDLK_RCTRL, "right ctrl"},
    {SDLK_LCTRL, "left ctrl"}, {SDLK_RALT, "right alt"}, {SDLK_LALT, "left alt"}, {SDLK_RMETA, "right meta"},
    {SDLK_LMETA, "left meta"}, {SDLK_LSUPER, "left super"}, {SDLK_RSUPER, "right super"},
    {SDLK_MODE, "alt gr"}, {SDLK_COMPOSE, "compose"}, {SDLK_HELP, "help"}, {SDLK_PRINT, "print screen"},
    {SDLK_SYSREQ, "sys req"}, {SDLK_BREAK, "break"}, {SDLK_MENU, "menu"}, {SDLK_POWER, "power"},
    {SDLK_EURO, "euro"}, {SDLK_UNDO, "undo"},
};

// The printable characters SDL 1.2 has a key for, named by themselves.
const char PRINTABLE[] = "!\"#$&'()*+,-./0123456789:;<=>?@[\\]^_`abcdefghijklmnopqrstuvwxyz";

// Room for the names made on demand: "world 95", "[9]", "f15".
char made[SDLK_LAST][10];

}  // namespace

void zve_DefaultKeys()
{
    for (int i = 0; i < ZVE_BINDABLE_INPUTS; i++) {
        zve_inputKeys[i][0] = zve_demoKeys[i];
        for (int k = 1; k < ZVE_KEYS_PER_INPUT; k++)
            zve_inputKeys[i][k] = 0;
    }
}

bool zve_KeysAreDefault()
{
    for (int i = 0; i < ZVE_BINDABLE_INPUTS; i++) {
        if (zve_inputKeys[i][0] != zve_demoKeys[i])
            return false;
        for (int k = 1; k < ZVE_KEYS_PER_INPUT; k++)
            if (zve_inputKeys[i][k] != 0)
                return false;
    }
    return true;
}

int zve_InputOf(int key)
{
    for (int i = 0; i < ZVE_DEMO_KEYS; i++)
        if (zve_demoKeys[i] == key)
            return i;
    return -1;
}

int zve_InputHolding(int key)
{
    if (key == 0)
        return -1;
    for (int i = 0; i < ZVE_BINDABLE_INPUTS; i++)
        for (int k = 0; k < ZVE_KEYS_PER_INPUT; k++)
            if (zve_inputKeys[i][k] == key)
                return i;
    return -1;
}

const char* zve_KeyName(int key)
{
    if (key <= 0 || key >= SDLK_LAST)
        return NULL;
    for (const Named& n : NAMES)
        if (n.key == key)
            return n.name;
    if (key < 128 && key != ' ' && strchr(PRINTABLE, key) != NULL) {
        made[key][0] = (char)key;
        made[key][1] = '\0';
        return made[key];
    }
    if (key >= SDLK_WORLD_0 && key <= SDLK_WORLD_95)
        snprintf(made[key], sizeof made[key], "world %d", key - SDLK_WORLD_0);
    else if (key >= SDLK_KP0 && key <= SDLK_KP9)
        snprintf(made[key], sizeof made[key], "[%d]", key - SDLK_KP0);
    else if (key >= SDLK_F1 && key <= SDLK_F15)
        snprintf(made[key], sizeof made[key], "f%d", key - SDLK_F1 + 1);
    else
        return NULL;
    return made[key];
}

int zve_KeyByName(const char* name)
{
    if (name == NULL || name[0] == '\0')
        return 0;
    for (int key = 1; key < SDLK_LAST; key++) {
        const char* known = zve_KeyName(key);
        if (known != NULL && strcmp(known, name) == 0)
            return key;
    }
    return 0;
}

namespace {

// A name made comparable: small letters, without blanks, '_' or '-'; false when too long.
bool Squeezed(const char* name, char* out, size_t room)
{
    size_t n = 0;
    for (; *name != '\0'; name++) {
        char c = *name;
        if (c == ' ' || c == '_' || c == '-' || c == '\t')
            continue;
        if (n + 1 >= room)
            return false;
        out[n++] = c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
    }
    out[n] = '\0';
    return true;
}

// The edits (a character put in, left out, changed, or two swapped) from a to
// b, or more than `most` when there are more.
int Slips(const char* a, const char* b, int most)
{
    const int ROOM = 40;
    int la = (int)strlen(a), lb = (int)strlen(b);
    if (la >= ROOM || lb >= ROOM || la - lb > most || lb - la > most)
        return most + 1;
    static int d[ROOM][ROOM];
    for (int i = 0; i <= la; i++)
        d[i][0] = i;
    for (int j = 0; j <= lb; j++)
        d[0][j] = j;
    for (int i = 1; i <= la; i++)
        for (int j = 1; j <= lb; j++) {
            int best = d[i - 1][j - 1] + (a[i - 1] != b[j - 1]);
            if (d[i - 1][j] + 1 < best)
                best = d[i - 1][j] + 1;
            if (d[i][j - 1] + 1 < best)
                best = d[i][j - 1] + 1;
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1] && d[i - 2][j - 2] + 1 < best)
                best = d[i - 2][j - 2] + 1;
            d[i][j] = best;
        }
    return d[la][lb];
}

}  // namespace

const char* zve_KeyNameLike(const char* name)
{
    char given[40], known[40];
    if (name == NULL || !Squeezed(name, given, sizeof given) || given[0] == '\0')
        return NULL;
    // "lshift", "rctrl": the left and right keys by their first letter.
    char sided[48] = "";
    if ((given[0] == 'l' || given[0] == 'r') && given[1] != '\0')
        snprintf(sided, sizeof sided, "%s%s", given[0] == 'l' ? "left" : "right", given + 1);
    int givenLength = (int)strlen(given);
    // Slips allowed: one in a short name, two in a longer one.
    int most = givenLength <= 2 ? 0 : givenLength <= 5 ? 1 : 2;
    const char* bySlips = NULL;
    int fewest = most + 1;
    const char* startsWith = NULL;   // the longest known name the given one starts with
    size_t startsLength = 0;
    const char* startOf = NULL;      // the shortest known name that starts with the given one
    size_t startOfLength = 0;
    for (int key = 1; key < SDLK_LAST; key++) {
        const char* candidate = zve_KeyName(key);
        // ("-" and "_" squeeze to nothing: they are never offered for another name.)
        if (candidate == NULL || key == SDLK_ESCAPE || !Squeezed(candidate, known, sizeof known) || known[0] == '\0')
            continue;
        if (strcmp(given, known) == 0 || (sided[0] != '\0' && strcmp(sided, known) == 0))
            return candidate;
        int slips = Slips(given, known, most);
        if (slips < fewest) {
            fewest = slips;
            bySlips = candidate;
        }
        size_t length = strlen(known);
        if (length >= 2 && length < (size_t)givenLength && strncmp(given, known, length) == 0 &&
            length > startsLength) {
            startsWith = candidate;
            startsLength = length;
        }
        if (givenLength >= 2 && length > (size_t)givenLength && strncmp(given, known, givenLength) == 0 &&
            (startOf == NULL || length < startOfLength)) {
            startOf = candidate;
            startOfLength = length;
        }
    }
    if (bySlips != NULL)
        return bySlips;
    return startsWith != NULL ? startsWith : startOf;
}
