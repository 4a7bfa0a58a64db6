// Files the game keeps for the player, written whole: a temporary file beside the old one, flushed, renamed over it.
#include "player/wholefile.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

// Cuts `path` at its last '/' and makes each folder along the way; "a/b/c.txt" makes "a", then
// "a/b". A name with no '/', or only a leading one ("/c.txt"), needs no folder and gives true.
bool MakeFolderOf(const char* path, char* why, size_t room)
{
    char folder[4096];
    snprintf(folder, sizeof folder, "%s", path);
    char* slash = strrchr(folder, '/');
    if (slash == NULL || slash == folder)
        return true;
    *slash = '\0';
    // Starting one byte in means the leading '/' of an absolute path never makes an empty name for
    // mkdir.
    for (char* p = folder + 1; *p != '\0'; p++) {
        if (*p != '/')
            continue;
        *p = '\0';
        // A folder that is already there (EEXIST) is fine, so running again over existing folders
        // succeeds.
        if (mkdir(folder, 0755) != 0 && errno != EEXIST) {
            snprintf(why, room, "the folder %s cannot be made (%s)", folder, strerror(errno));
            return false;
        }
        *p = '/';
    }
    // The loop only made the parents; this makes the last folder itself.
    if (mkdir(folder, 0755) != 0 && errno != EEXIST) {
        snprintf(why, room, "the folder %s cannot be made (%s)", folder, strerror(errno));
        return false;
    }
    return true;
}

// Writes all `size` bytes to `fd`; false with `why` set when it cannot.
static bool WriteAll(int fd, const char* bytes, long size, char* why, size_t room)
{
    for (long done = 0; done < size;) {
        // write may take fewer bytes than asked, so the loop goes on from `done` until all are
        // written; an interrupted call is retried.
        ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing counts as a failure, so the loop cannot spin for ever.
        if (n <= 0) {
            snprintf(why, room, "it cannot be written (%s)", n < 0 ? strerror(errno) : "nothing written");
            return false;
        }
        done += n;
    }
    return true;
}

// Copies what is left to read in `from` to `fd`, through a small buffer.
static bool CopyRest(int from, int fd, char* why, size_t room)
{
    static char buffer[65536];
    for (;;) {
        ssize_t got = read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            snprintf(why, room, "what it is made from cannot be read (%s)", strerror(errno));
            return false;
        }
        if (got == 0)
            return true;
        if (!WriteAll(fd, buffer, got, why, room))
            return false;
    }
}

bool WriteWhole(const char* path, const void* bytes, long size, int from, char* why, size_t room)
{
    char temp[4096 + 16];
    // A cut name would spoil the six X's that mkstemp needs.
    if (snprintf(temp, sizeof temp, "%s.XXXXXX", path) >= (int)sizeof temp) {
        snprintf(why, room, "the name is too long");
        return false;
    }
    // The temporary file sits beside `path`, in the same folder, so the rename only changes names.
    int fd = mkstemp(temp);
    if (fd < 0) {
        snprintf(why, room, "%s cannot be made (%s)", temp, strerror(errno));
        return false;
    }
    bool ok = from >= 0 ? CopyRest(from, fd, why, room) : WriteAll(fd, (const char*)bytes, size, why, room);
    // Flushing before the rename keeps the name from ever pointing at data not yet on the disk.
    if (ok && fsync(fd) != 0) {
        snprintf(why, room, "it cannot be written to the disk (%s)", strerror(errno));
        ok = false;
    }
    // A close error is reported only when nothing failed before, so `why` keeps the first cause.
    if (close(fd) != 0 && ok) {
        snprintf(why, room, "it cannot be written (%s)", strerror(errno));
        ok = false;
    }
    if (ok && rename(temp, path) != 0) {
        snprintf(why, room, "it cannot take its place (%s)", strerror(errno));
        ok = false;
    }
    if (!ok) {
        unlink(temp);
        return false;
    }
    // The rename itself reaches the disk with its folder.
    char folder[4096];
    snprintf(folder, sizeof folder, "%s", path);
    char* slash = strrchr(folder, '/');
    if (slash != NULL) {
        *(slash == folder ? slash + 1 : slash) = '\0';
        int dir = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            fsync(dir);
            close(dir);
        }
    }
    return true;
}
