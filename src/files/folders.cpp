// The player's folders: where the game keeps settings, bests and its own working files for each player.
#include "files/folders.h"

#include <stdlib.h>

#include <cstdio>

bool PlayerFolder(int kind, char* out, size_t room)
{
    static const char* const variable[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"};
    static const char* const underHome[] = {".config", ".local/share", ".local/state"};
    if (kind < FOLDER_CONFIG || kind > FOLDER_STATE) {
        out[0] = '\0';
        return false;
    }
    const char* xdg = getenv(variable[kind]);
    if (xdg != NULL && xdg[0] == '/' && (size_t)snprintf(out, room, "%s/zarvell2", xdg) < room)
        return true;
    const char* home = getenv("HOME");
    if (home != NULL && home[0] != '\0' && (size_t)snprintf(out, room, "%s/%s/zarvell2", home, underHome[kind]) < room)
        return true;
    out[0] = '\0';
    return false;
}
