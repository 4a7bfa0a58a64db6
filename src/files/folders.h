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

#endif
