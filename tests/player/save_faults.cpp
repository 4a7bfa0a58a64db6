// A test-only preload that breaks a save of the settings: SIGKILL at the Nth
// file call (ZARVELL2_KILL_AT=N), or a disk that fills up during the first
// write to a file (ZARVELL2_DISK_FULL=1).
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

int calls = 0;
bool filled = false;

// Counts one call that a save makes, and ends the process hard at the one asked for.
void Step()
{
    const char* at = getenv("ZARVELL2_KILL_AT");
    if (at != NULL && ++calls == atoi(at))
        raise(SIGKILL);
}

template <typename Function>
Function Real(const char* name)
{
    return (Function)dlsym(RTLD_NEXT, name);
}

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t n)
{
    Step();
    static auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
    if (fd > 2 && getenv("ZARVELL2_DISK_FULL") != NULL) {
        // A few bytes fit, then nothing more.
        if (filled) {
            errno = ENOSPC;
            return -1;
        }
        filled = true;
        return real(fd, bytes, n < 16 ? n : 16);
    }
    return real(fd, bytes, n);
}

extern "C" int fsync(int fd)
{
    Step();
    return Real<int (*)(int)>("fsync")(fd);
}

extern "C" int close(int fd)
{
    Step();
    return Real<int (*)(int)>("close")(fd);
}

extern "C" int rename(const char* from, const char* to)
{
    Step();
    return Real<int (*)(const char*, const char*)>("rename")(from, to);
}

extern "C" int mkstemp(char* pattern)
{
    Step();
    return Real<int (*)(char*)>("mkstemp")(pattern);
}

extern "C" int mkostemp(char* pattern, int flags)
{
    Step();
    return Real<int (*)(char*, int)>("mkostemp")(pattern, flags);
}

extern "C" int mkdir(const char* path, mode_t mode)
{
    Step();
    return Real<int (*)(const char*, mode_t)>("mkdir")(path, mode);
}

extern "C" int unlink(const char* path)
{
    Step();
    return Real<int (*)(const char*)>("unlink")(path);
}
