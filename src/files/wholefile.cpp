// Files the game keeps for the player, written whole: a temporary file beside the old one, flushed, renamed over it, under a lock.
#include "files/wholefile.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

const int PATH_ROOM = 4096;

bool MakeFolderOf(const char* path, char* why, size_t room, int mode)
{
    char folder[PATH_ROOM];
    snprintf(folder, sizeof folder, "%s", path);
    // A bare name ("save.ini") or a file in the root ("/save.ini") has no folder to make, so this
    // returns true at once.
    char* slash = strrchr(folder, '/');
    if (slash == NULL || slash == folder)
        return true;
    *slash = '\0';
    // Starts one past the first character, so the leading '/' of an absolute path is never cut
    // into an empty name. Each '/' is briefly made the end of the string: for "a/b/c.txt", mkdir
    // runs on "a", then on "a/b" when the terminator is reached.
    for (char* p = folder + 1;; p++) {
        if (*p != '/' && *p != '\0')
            continue;
        char was = *p;
        *p = '\0';
        // An existing folder (EEXIST) is no failure, so running this twice is harmless.
        if (mkdir(folder, mode) != 0 && errno != EEXIST) {
            snprintf(why, room, "the folder %s cannot be made (%s)", folder, strerror(errno));
            return false;
        }
        *p = was;
        if (was == '\0')
            return true;
    }
}

bool WriteAll(int fd, const void* bytes, long size, char* why, size_t room)
{
    const char* at = (const char*)bytes;
    for (long done = 0; done < size;) {
        // write may take fewer bytes than asked. With size 10 and a first write of 6, the next
        // call writes the remaining 4 from at + 6.
        ssize_t n = write(fd, at + done, (size_t)(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes is treated as a failure so that the loop cannot spin forever.
        if (n <= 0) {
            snprintf(why, room, "it cannot be written (%s)", n < 0 ? strerror(errno) : "nothing written");
            return false;
        }
        done += n;
    }
    return true;
}

// Copies `count` bytes (-1: all that is left) from `from` to `fd`, through a
// small buffer; a file that ends before `count` is an error.
static bool Copy(int from, long count, int fd, char* why, size_t room)
{
    // One buffer, shared by every call, is kept off the stack.
    static char buffer[65536];
    for (long left = count; left != 0;) {
        // A count of -1 always asks for a full buffer. A count of 100000 asks for 65536, then
        // 34464.
        size_t ask = left < 0 || left > (long)sizeof buffer ? sizeof buffer : (size_t)left;
        ssize_t got = read(from, buffer, ask);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            snprintf(why, room, "what it is made from cannot be read (%s)", strerror(errno));
            return false;
        }
        // The end of the file is a normal stop only when the count was -1, meaning "copy
        // everything left".
        if (got == 0 && left < 0)
            return true;
        if (got == 0) {
            snprintf(why, room, "what it is made from ended too soon");
            return false;
        }
        if (!WriteAll(fd, buffer, got, why, room))
            return false;
        // Only a positive count goes down; -1 stays -1 until the end of the file.
        if (left > 0)
            left -= got;
    }
    return true;
}

bool WhereWritten(const char* path, char* out, size_t outRoom, char* why, size_t room)
{
    char at[PATH_ROOM], target[PATH_ROOM], joined[2 * PATH_ROOM];
    snprintf(at, sizeof at, "%s", path);
    // 40 links deep, as the kernel itself allows.
    for (int depth = 0; depth < 40; depth++) {
        struct stat st;
        // A name that does not exist yet also ends the walk, so a link to a file not yet made
        // resolves to that file's name.
        if (lstat(at, &st) != 0 || !S_ISLNK(st.st_mode)) {
            if ((size_t)snprintf(out, outRoom, "%s", at) >= outRoom) {
                snprintf(why, room, "the name is too long");
                return false;
            }
            return true;
        }
        // readlink does not end the string with '\0'. Asking for one byte less leaves room for it.
        ssize_t n = readlink(at, target, sizeof target - 1);
        if (n <= 0) {
            snprintf(why, room, "its link cannot be read (%s)", n < 0 ? strerror(errno) : "empty");
            return false;
        }
        target[n] = '\0';
        if (target[0] == '/') {
            snprintf(joined, sizeof joined, "%s", target);
        } else {
            // A relative link is relative to the folder the link is in.
            const char* slash = strrchr(at, '/');
            // For example, "conf/game.ini" linking to "../dots/game.ini" gives
            // "conf/../dots/game.ini". A link name with no '/' keeps the target alone.
            snprintf(joined, sizeof joined, "%.*s%s", slash == NULL ? 0 : (int)(slash - at + 1), at, target);
        }
        // The joined name can be up to twice the size of `at`. A longer name is refused rather
        // than cut short.
        if (strlen(joined) >= sizeof at) {
            snprintf(why, room, "the name is too long");
            return false;
        }
        snprintf(at, sizeof at, "%s", joined);
    }
    snprintf(why, room, "its symbolic links go round or too deep");
    return false;
}

bool ReadOnlyFile(const char* path)
{
    struct stat st;
    // stat follows links. A missing file, or one that is not regular, is never called read-only.
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // Write permission for nobody counts even for root, who may write anything.
    return (st.st_mode & 0222) == 0 || access(path, W_OK) != 0;
}

// Flushes the folder that holds `path`, so that a rename in it lasts.
static void FlushFolderOf(const char* path)
{
    char folder[PATH_ROOM];
    snprintf(folder, sizeof folder, "%s", path);
    char* slash = strrchr(folder, '/');
    if (slash == NULL)
        snprintf(folder, sizeof folder, ".");
    else
        *(slash == folder ? slash + 1 : slash) = '\0';
    int dir = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        // Any failure here is ignored: the rename has already happened, and this only makes it
        // last.
        fsync(dir);
        close(dir);
    }
}

bool BeginWhole(const char* path, WholeFile& w, char* why, size_t room)
{
    // Cleared first, so that a failure before the temporary file exists leaves nothing open.
    w.fd = -1;
    w.temp[0] = '\0';
    if (!WhereWritten(path, w.real, sizeof w.real, why, room))
        return false;
    struct stat old;
    // Only an existing regular file gives its permissions. A missing name, or any other kind of
    // file, gets mkostemp's defaults.
    bool existed = stat(w.real, &old) == 0 && S_ISREG(old.st_mode);
    if (existed && ReadOnlyFile(w.real)) {
        snprintf(why, room, "it is read-only, so it is left as it is");
        return false;
    }
    if (snprintf(w.temp, sizeof w.temp, "%s.XXXXXX", w.real) >= (int)sizeof w.temp) {
        snprintf(why, room, "the name is too long");
        return false;
    }
    // The temporary file is made in the same folder, so FinishWhole's rename stays on one
    // filesystem.
    w.fd = mkostemp(w.temp, O_CLOEXEC);
    if (w.fd < 0) {
        snprintf(why, room, "%s cannot be made (%s)", w.temp, strerror(errno));
        return false;
    }
    // A file made new stays as mkostemp makes it, the player's alone (0600);
    // one that was there keeps the permissions the player gave it.
    if (existed && fchmod(w.fd, old.st_mode & 07777) != 0) {
        snprintf(why, room, "its permissions cannot be kept (%s)", strerror(errno));
        AbandonWhole(w);
        return false;
    }
    return true;
}

bool FinishWhole(WholeFile& w, char* why, size_t room)
{
    bool ok = true;
    // The data must reach the disk before the rename makes the name point to it. Otherwise a crash
    // could leave an empty new file in place of the old one.
    if (fsync(w.fd) != 0) {
        snprintf(why, room, "it cannot be written to the disk (%s)", strerror(errno));
        ok = false;
    }
    // A close error is reported only when fsync succeeded, so `why` keeps the first cause.
    if (close(w.fd) != 0 && ok) {
        snprintf(why, room, "it cannot be written (%s)", strerror(errno));
        ok = false;
    }
    // The descriptor is marked closed even when close failed, so it is never closed twice.
    w.fd = -1;
    if (ok && rename(w.temp, w.real) != 0) {
        snprintf(why, room, "it cannot take its place (%s)", strerror(errno));
        ok = false;
    }
    if (!ok) {
        unlink(w.temp);
        return false;
    }
    FlushFolderOf(w.real);
    return true;
}

void AbandonWhole(WholeFile& w)
{
    if (w.fd >= 0)
        close(w.fd);
    w.fd = -1;
    if (w.temp[0] != '\0')
        unlink(w.temp);
}

bool WriteWhole(const char* path, int from, long fromBytes, const void* bytes, long size, char* why, size_t room)
{
    // Static, so the roughly 8 KiB struct is kept off the stack.
    static WholeFile w;
    if (!BeginWhole(path, w, why, room))
        return false;
    // Bytes copied from `from` go before `bytes`. KeepWhole passes -1, NULL and 0 to copy only the
    // file.
    if ((from >= 0 && !Copy(from, fromBytes, w.fd, why, room)) || !WriteAll(w.fd, bytes, size, why, room)) {
        AbandonWhole(w);
        return false;
    }
    return FinishWhole(w, why, room);
}

bool CopyInto(WholeFile& w, int from, long count, char* why, size_t room)
{
    // The position is taken before copying, so the flush request covers just the bytes added. The
    // request's result is ignored, since FinishWhole's fsync is what makes the data last.
    off_t at = lseek(w.fd, 0, SEEK_CUR);
    if (!Copy(from, count, w.fd, why, room))
        return false;
#if defined(__linux__) && defined(SYNC_FILE_RANGE_WRITE)
    // Only a start: the writing goes on while the game plays.
    if (at >= 0)
        sync_file_range(w.fd, at, count, SYNC_FILE_RANGE_WRITE);
#else
    (void)at;
#endif
    return true;
}

bool KeepWhole(const char* from, const char* path, char* why, size_t room)
{
    // link fails when `path` already exists or lies on another filesystem. Both cases fall back to
    // writing `path` whole.
    if (link(from, path) == 0) {
        FlushFolderOf(path);
        return true;
    }
    int fd = open(from, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        snprintf(why, room, "%s cannot be opened (%s)", from, strerror(errno));
        return false;
    }
    bool ok = WriteWhole(path, fd, -1, NULL, 0, why, room);
    close(fd);
    return ok;
}

int LockFile(const char* path)
{
    char lockPath[PATH_ROOM + 8];
    snprintf(lockPath, sizeof lockPath, "%s.lock", path);
    // The lock file is never removed, so every game flocks the same file. O_NOFOLLOW refuses a
    // symbolic link at that name.
    int fd = open(lockPath, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    // flock waits for the other holder, and a wait cut short by a signal (EINTR) is started again.
    while (flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            close(fd);
            return -1;
        }
    }
    return fd;
}

void UnlockFile(int lock)
{
    // Closing the descriptor releases the flock.
    if (lock >= 0)
        close(lock);
}
