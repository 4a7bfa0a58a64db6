// The POSIX calls the game makes, on Windows: file names in UTF-8 through the wide Win32 calls, files in binary.
#ifndef FILES_POSIX_WINDOWS_H
#define FILES_POSIX_WINDOWS_H

// The Windows build gives this header to every file first (CMake's -include),
// so the game's files keep their one way of calling the system. The system's
// own headers come in first, whole, so that the names below replace only the
// game's calls, never a declaration of the system's.
// The C library's printf of the GNU kind (%zu, %lld, the same digits as on Linux).
#define __USE_MINGW_ANSI_STDIO 1

#include <dirent.h>
#include <direct.h>
#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <pthread_time.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <csignal>

#include "files/glibcrand.h"

// Flags Windows has no use for: a file opened is never inherited (O_NOINHERIT
// is added to every open), nothing here is a FIFO, and links are not followed
// because the game makes none.
#define O_CLOEXEC 0
#define O_NONBLOCK 0
#define O_NOFOLLOW 0
#define O_DIRECTORY 0x40000000
#define F_GETFD 1
#define F_GETFL 3
#define F_SETFL 4
#define S_ISLNK(m) 0
#define S_ISSOCK(m) 0
#define SIGHUP 1
#define SIGQUIT 3
#define SIGPIPE 13
#define STDOUT_FILENO 1
#define LOCK_EX 2

typedef int pid_t_unused;

// A file's state as Linux gives it, from the wide calls: times to the
// nanosecond, a 64-bit size. `struct stat` and stat() are this one.
struct zw_stat
{
    unsigned st_mode;
    long long st_size;
    struct timespec st_mtim;
    struct timespec st_ctim;
    unsigned long long st_dev;
    unsigned long long st_ino;
    unsigned st_nlink;
    unsigned st_uid;
};

struct sigaction
{
    void (*sa_handler)(int);
    int sa_mask;
    int sa_flags;
};

// UTF-8 to UTF-16 into `out` (room wide characters); false when it does not fit or is not UTF-8.
bool zw_Wide(const char* utf8, wchar_t* out, int room);
// UTF-16 to UTF-8 into `out` (room bytes); false when it does not fit.
bool zw_Narrow(const wchar_t* wide, char* out, int room);

int zw_open(const char* path, int flags, int mode = 0);
int zw_stat(const char* path, struct zw_stat* st);
int zw_fstat(int fd, struct zw_stat* st);
int zw_mkdir(const char* path, int mode);
int zw_rename(const char* from, const char* to);
int zw_unlink(const char* path);
FILE* zw_fopen(const char* path, const char* how);
int zw_chdir(const char* path);
char* zw_getcwd(char* out, size_t room);
int zw_access(const char* path, int how);
int zw_chmod(const char* path, int mode);
int zw_link(const char* from, const char* to);
long zw_readlink(const char* path, char* out, size_t room);
int zw_mkostemp(char* pattern, int flags);
int zw_fchmod(int fd, int mode);
int zw_fsync(int fd);
int zw_flock(int fd, int how);
int zw_fcntl(int fd, int what, ...);
int zw_kill(long pid, int signal);
int zw_sigaction(int number, const struct sigaction* set, struct sigaction* was);
int zw_sigemptyset(int* mask);
int zw_setenv(const char* name, const char* value, int overwrite);
int zw_unsetenv(const char* name);
const char* zw_ttyname(int fd);
unsigned zw_geteuid();
void zw_malloc_trim(int pad);
int zw_lstat(const char* path, struct zw_stat* st);

// Folders read by name: the entries' names in UTF-8.
struct zw_Dir;
zw_Dir* zw_opendir(const char* path);
struct dirent* zw_readdir(zw_Dir* dir);
int zw_closedir(zw_Dir* dir);
// Removes the entry `name` of the folder read by `dir`.
int zw_unlinkat(zw_Dir* dir, const char* name, int flags);

#define open(...) zw_open(__VA_ARGS__)
#define stat zw_stat
#define fstat zw_fstat
#define lstat zw_lstat
#define mkdir(p, m) zw_mkdir(p, m)
#define rename(a, b) zw_rename(a, b)
#define unlink(p) zw_unlink(p)
#define fopen(p, m) zw_fopen(p, m)
#define chdir(p) zw_chdir(p)
#define getcwd(o, r) zw_getcwd(o, r)
#define access(p, m) zw_access(p, m)
#define chmod(p, m) zw_chmod(p, m)
#define link(a, b) zw_link(a, b)
#define readlink(p, o, r) zw_readlink(p, o, r)
#define mkostemp(p, f) zw_mkostemp(p, f)
#define fchmod(f, m) zw_fchmod(f, m)
#define fsync(f) zw_fsync(f)
#define flock(f, h) zw_flock(f, h)
#define fcntl(...) zw_fcntl(__VA_ARGS__)
#define kill(p, s) zw_kill(p, s)
#define sigaction(n, s, w) zw_sigaction(n, s, w)
#define sigemptyset(m) zw_sigemptyset(m)
#define setenv(n, v, o) zw_setenv(n, v, o)
#define unsetenv(n) zw_unsetenv(n)
#define ttyname(f) zw_ttyname(f)
#define geteuid() zw_geteuid()
#define malloc_trim(p) zw_malloc_trim(p)
// The C library's generator as glibc has it, so that a demo's seed gives
// the same draws, and the same run, on both systems (files/glibcrand.h).
#define rand GlibcRand
#define srand GlibcSeed
namespace std {
using ::GlibcRand;
using ::GlibcSeed;
}
#define DIR zw_Dir
#define opendir(p) zw_opendir(p)
#define readdir(d) zw_readdir(d)
#define closedir(d) zw_closedir(d)
#define dirfd(d) (d)
#define unlinkat(d, name, flags) zw_unlinkat(d, name, flags)

#endif
