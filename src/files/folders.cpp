// The player's folders: where the game keeps settings, bests and its own working files for each player.
#include "files/folders.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "files/wholefile.h"

// Nothing is read past out[0] unless `kind` passes the range check; on every failure out is left
// empty.
bool PlayerFolder(int kind, char* out, size_t room)
{
    // Both tables are indexed by `kind`, so their order must follow FOLDER_CONFIG, FOLDER_DATA,
    // FOLDER_STATE.
    static const char* const variable[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"};
    static const char* const underHome[] = {".config", ".local/share", ".local/state"};
    if (kind < FOLDER_CONFIG || kind > FOLDER_STATE) {
        out[0] = '\0';
        return false;
    }
    const char* xdg = getenv(variable[kind]);
    // snprintf returns the full length wanted, so a result of room or more means the name was cut,
    // and HOME is tried instead.
    if (xdg != NULL && xdg[0] == '/' && (size_t)snprintf(out, room, "%s/zarvell2", xdg) < room)
        return true;
    const char* home = getenv("HOME");
    if (home != NULL && home[0] != '\0' && (size_t)snprintf(out, room, "%s/%s/zarvell2", home, underHome[kind]) < room)
        return true;
    out[0] = '\0';
    return false;
}

bool MakePrivateFolder(const char* folder, char* why, size_t room)
{
    char inside[4096 + 4];
    // MakeFolderOf is handed a path inside `folder`, so that `folder` is the folder of that path.
    if ((size_t)snprintf(inside, sizeof inside, "%s/.", folder) >= sizeof inside) {
        snprintf(why, room, "the name is too long");
        return false;
    }
    if (!MakeFolderOf(inside, why, room, 0700))
        return false;
    // Followed if it is a link: a folder kept elsewhere by the player is still theirs.
    struct stat st;
    if (stat(folder, &st) != 0) {
        snprintf(why, room, "it cannot be looked at (%s)", strerror(errno));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        snprintf(why, room, "it is not a folder");
        return false;
    }
    if (st.st_uid != geteuid()) {
        snprintf(why, room, "it belongs to another user");
        return false;
    }
    // chmod is called only when group or other bits are set: 0755 & 077 is 055, so it becomes
    // 0700.
    if ((st.st_mode & 077) != 0 && chmod(folder, 0700) != 0) {
        snprintf(why, room, "it is open to others and cannot be closed to them (%s)", strerror(errno));
        return false;
    }
    return true;
}

bool AbsolutePath(const char* path)
{
    // An empty path reads '\0' here and is not absolute.
    return path[0] == '/';
}
