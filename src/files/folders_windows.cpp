// The player's folders on Windows: settings, bests and the game's own working files under %APPDATA%\zarvell2.
#include "files/folders.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "files/wholefile.h"

bool PlayerFolder(int kind, char* out, size_t room)
{
    out[0] = '\0';
    if (kind < FOLDER_CONFIG || kind > FOLDER_STATE)
        return false;
    // Settings, bests and the session's files all in one folder, where
    // Windows games keep what roams with the player; read in UTF-16, as the
    // player's name may not fit the code page ("José", "Łukasz", "和子").
    wchar_t appData[4096];
    DWORD n = GetEnvironmentVariableW(L"APPDATA", appData, 4096);
    if (n == 0 || n >= 4096)
        return false;
    char narrow[4096];
    if (!zw_Narrow(appData, narrow, sizeof narrow))
        return false;
    for (char* c = narrow; *c != '\0'; c++)
        if (*c == '\\')
            *c = '/';
    if ((size_t)snprintf(out, room, "%s/zarvell2", narrow) >= room) {
        out[0] = '\0';
        return false;
    }
    return true;
}

bool MakePrivateFolder(const char* folder, char* why, size_t room)
{
    char inside[4096 + 4];
    if ((size_t)snprintf(inside, sizeof inside, "%s/.", folder) >= sizeof inside) {
        snprintf(why, room, "the name is too long");
        return false;
    }
    // A folder under the player's profile is the player's own already.
    if (!MakeFolderOf(inside, why, room, 0700))
        return false;
    struct stat st;
    if (stat(folder, &st) != 0) {
        snprintf(why, room, "it cannot be looked at (%s)", strerror(errno));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        snprintf(why, room, "it is not a folder");
        return false;
    }
    return true;
}

bool AbsolutePath(const char* path)
{
    if (path[0] == '/' || path[0] == '\\')
        return true;
    bool letter = (path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z');
    return letter && path[1] == ':' && (path[2] == '/' || path[2] == '\\');
}
