// Reading files that people give the game: regular files only, within a size limit, never waiting on a FIFO.
#include "files/readfile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

// Says what a file that is not a regular file is; NULL for a regular file.
static const char* NotRegular(const struct stat& st)
{
    if (S_ISREG(st.st_mode))
        return NULL;
    if (S_ISDIR(st.st_mode))
        return "it is a folder, not a regular file";
    if (S_ISFIFO(st.st_mode))
        return "it is a FIFO, not a regular file";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return "it is a device, not a regular file";
    if (S_ISSOCK(st.st_mode))
        return "it is a socket, not a regular file";
    return "it is not a regular file";
}

// Refuses a file that is not regular or is too large; true when it may be read.
static bool Acceptable(const struct stat& st, long limit, const char* what, char* why, size_t room)
{
    const char* wrong = NotRegular(st);
    if (wrong != NULL) {
        snprintf(why, room, "%s", wrong);
        return false;
    }
    if (limit >= 0 && st.st_size > limit) {
        snprintf(why, room, "it is %lld bytes long; %s is at most %ld", (long long)st.st_size, what, limit);
        return false;
    }
    return true;
}

int OpenBounded(const char* path, long limit, const char* what, int& fd, long& size, char* why, size_t room)
{
    fd = -1;
    size = 0;
    struct stat st;
    if (stat(path, &st) != 0) {
        int error = errno;
        snprintf(why, room, "it cannot be opened (%s)", strerror(error));
        return error == ENOENT ? FILE_MISSING : FILE_REFUSED;
    }
    if (!Acceptable(st, limit, what, why, room))
        return FILE_REFUSED;
    fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        int error = errno;
        snprintf(why, room, "it cannot be opened (%s)", strerror(error));
        return error == ENOENT ? FILE_MISSING : FILE_REFUSED;
    }
    if (fstat(fd, &st) != 0) {
        snprintf(why, room, "it cannot be examined (%s)", strerror(errno));
    } else if (Acceptable(st, limit, what, why, room)) {
        // Reads of a regular file never wait; the flag is taken off so that
        // whoever reads it sees plain reads.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        size = (long)st.st_size;
        return FILE_OPENED;
    }
    close(fd);
    fd = -1;
    return FILE_REFUSED;
}

long ReadFull(int fd, void* buffer, long room)
{
    long have = 0;
    while (have < room) {
        ssize_t got = read(fd, (char*)buffer + have, (size_t)(room - have));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        have += got;
    }
    return have;
}

int ReadBounded(const char* path, void* buffer, long limit, const char* what, long& size, char* why, size_t room)
{
    int fd;
    int look = OpenBounded(path, limit, what, fd, size, why, room);
    if (look != FILE_OPENED)
        return look;
    long got = ReadFull(fd, buffer, limit);
    char extra;
    long more = got == limit ? ReadFull(fd, &extra, 1) : 0;
    int error = errno;
    close(fd);
    if (got < 0 || more < 0) {
        snprintf(why, room, "it cannot be read (%s)", strerror(error));
        size = 0;
        return FILE_REFUSED;
    }
    if (more > 0) {
        snprintf(why, room, "it grew past %ld bytes while it was read; %s is at most %ld", limit, what, limit);
        size = 0;
        return FILE_REFUSED;
    }
    size = got;
    return FILE_OPENED;
}
