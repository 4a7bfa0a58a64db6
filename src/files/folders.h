// The player's folders: where the game keeps settings, bests and its own working files for each player.
#ifndef FILES_FOLDERS_H
#define FILES_FOLDERS_H

#include <cstddef>

// The kinds of the player's folders, as the XDG rules name them.
enum PlayerFolderKind {
    FOLDER_CONFIG,   // settings: $XDG_CONFIG_HOME/zarvell2, else ~/.config/zarvell2
    FOLDER_DATA,     // bests and their demos: $XDG_DATA_HOME/zarvell2, else ~/.local/share/zarvell2
    FOLDER_STATE,    // the game's own working files: $XDG_STATE_HOME/zarvell2, else ~/.local/state/zarvell2
};

// The folder of `kind` into `out` (room bytes): from its XDG variable when
// that is an absolute path (a relative one is ignored, as the XDG rules say),
// else under HOME. False, with `out` empty, when neither says where.
bool PlayerFolder(int kind, char* out, size_t room);

// Makes `folder` (and its parents, as needed) a folder of the player's own:
// made with mode 0700 when missing; one that stands already must be a folder
// of this user's, and loses any permission it gives others. False, with
// `why` (room bytes) saying what is wrong ("it belongs to another user"),
// when it cannot be made so: nothing may then be kept in it.
bool MakePrivateFolder(const char* folder, char* why, size_t room);

// True when `path` names a file from the top of a filesystem, not from the
// current folder: "/..." on Linux; "C:\...", "C:/...", "\\server\..." or
// "\..." on Windows.
bool AbsolutePath(const char* path);

#endif
