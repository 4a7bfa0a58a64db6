// Reading files that people give the game: regular files only, within a size limit, never waiting on a FIFO.
#ifndef FILES_READFILE_H
#define FILES_READFILE_H

#include <cstddef>

// What looking at a file gave.
enum { FILE_OPENED, FILE_MISSING, FILE_REFUSED };

// Opens `path` for reading when it is a regular file of at most `limit`
// bytes. It is looked at before it is opened, so that no device is ever
// opened, and again once open, in case the name was swapped in between; the
// open never blocks, so a FIFO put there meanwhile is not waited on.
// FILE_OPENED: `fd` is open (close-on-exec) and `size` is its size.
// FILE_MISSING: there is no such file. FILE_REFUSED: a folder, a FIFO, a
// device, a socket, too large, or unreadable. Both set `why` (room bytes) to
// one phrase for the player: "it cannot be opened (No such file or
// directory)", "it is a folder, not a regular file", "it is 70000 bytes
// long; a level file is at most 65536" (`what` names the kind of file).
int OpenBounded(const char* path, long limit, const char* what, int& fd, long& size, char* why, size_t room);

// Reads a whole file of at most `limit` bytes into `buffer`, which has room
// for `limit` bytes, as OpenBounded looks at it. A file that grows past the
// limit while it is read is refused as too large; one that shrinks is read
// as it now is. FILE_OPENED with `size` the bytes read, or as OpenBounded.
int ReadBounded(const char* path, void* buffer, long limit, const char* what, long& size, char* why, size_t room);

// Reads into `buffer` up to `room` bytes from `fd`, going on after
// interruptions: the bytes read (fewer only at the file's end), or -1 with
// errno set.
long ReadFull(int fd, void* buffer, long room);

#endif
