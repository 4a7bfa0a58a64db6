// The POSIX calls the game makes, on Windows: file names in UTF-8 through the wide Win32 calls, files in binary.
#include "files/posix_windows.h"

#include <windows.h>

#include <cstdarg>

// Every name the game handles is UTF-8; Windows takes them as UTF-16. A name
// that cannot be converted is refused as a name that does not exist.
const int NAME_ROOM = 4096;

bool zw_Wide(const char* utf8, wchar_t* out, int room)
{
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, out, room);
    if (n <= 0) {
        if (room > 0)
            out[0] = L'\0';
        return false;
    }
    return true;
}

bool zw_Narrow(const wchar_t* wide, char* out, int room)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, out, room, NULL, NULL);
    if (n <= 0) {
        if (room > 0)
            out[0] = '\0';
        return false;
    }
    return true;
}

// The wide form of `path` in `w`, or false with errno set.
#define WIDE(path, w)                          \
    wchar_t w[NAME_ROOM];                      \
    if (!zw_Wide(path, w, NAME_ROOM)) {        \
        errno = ENOENT;                        \
        return -1;                             \
    }

// The C library's errno for a Win32 error of opening or naming a file.
static int ErrnoOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
        return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    default:
        return EACCES;
    }
}

int zw_open(const char* path, int flags, int mode)
{
    WIDE(path, w);
    if (flags & O_DIRECTORY) {
        // A folder cannot be opened as a file here, nor need it be flushed.
        errno = EISDIR;
        return -1;
    }
    DWORD access = (flags & O_ACCMODE) == O_RDONLY ? GENERIC_READ
                   : (flags & O_ACCMODE) == O_WRONLY ? GENERIC_WRITE
                                                     : GENERIC_READ | GENERIC_WRITE;
    DWORD how = OPEN_EXISTING;
    if ((flags & O_CREAT) && (flags & O_EXCL))
        how = CREATE_NEW;
    else if ((flags & O_CREAT) && (flags & O_TRUNC))
        how = CREATE_ALWAYS;
    else if (flags & O_CREAT)
        how = OPEN_ALWAYS;
    else if (flags & O_TRUNC)
        how = TRUNCATE_EXISTING;
    // Shared every way, as a POSIX file is: a file the game reads may be
    // renamed over or removed meanwhile (a save merges the old file into its
    // new one while the old is open).
    DWORD attributes = (flags & O_CREAT) && mode != 0 && !(mode & 0200) ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
    HANDLE h = CreateFileW(w, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL, how, attributes, NULL);
    if (h == INVALID_HANDLE_VALUE) {
        errno = ErrnoOf(GetLastError());
        return -1;
    }
    int fd = _open_osfhandle((intptr_t)h, (flags & (O_APPEND | O_RDONLY | O_WRONLY | O_RDWR)) | O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        errno = EMFILE;
        return -1;
    }
    return fd;
}

// A FILETIME (100 ns since 1601) as a time since 1970.
static struct timespec Since1970(const FILETIME& t)
{
    unsigned long long ticks = ((unsigned long long)t.dwHighDateTime << 32) | t.dwLowDateTime;
    ticks -= 116444736000000000ULL;
    struct timespec out;
    out.tv_sec = (time_t)(ticks / 10000000ULL);
    out.tv_nsec = (long)(ticks % 10000000ULL) * 100;
    return out;
}

// The state of the open file `h`, which is a file, a folder or something else.
static int StateOf(HANDLE h, struct zw_stat* st)
{
    memset(st, 0, sizeof *st);
    DWORD type = GetFileType(h);
    if (type != FILE_TYPE_DISK) {
        st->st_mode = type == FILE_TYPE_CHAR ? _S_IFCHR : _S_IFIFO;
        return 0;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info)) {
        errno = EACCES;
        return -1;
    }
    bool folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    bool readOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    st->st_mode = (folder ? _S_IFDIR | 0700 : _S_IFREG | 0400) | (readOnly ? 0 : 0200);
    st->st_size = folder ? 0 : (long long)(((unsigned long long)info.nFileSizeHigh << 32) | info.nFileSizeLow);
    st->st_mtim = Since1970(info.ftLastWriteTime);
    // Windows keeps no change time of the entry: the write time stands for it.
    st->st_ctim = st->st_mtim;
    st->st_dev = info.dwVolumeSerialNumber;
    st->st_ino = ((unsigned long long)info.nFileIndexHigh << 32) | info.nFileIndexLow;
    st->st_nlink = info.nNumberOfLinks;
    return 0;
}

int zw_stat(const char* path, struct zw_stat* st)
{
    WIDE(path, w);
    // Opened for nothing but its state: any file, folder or device, never waited on.
    HANDLE h = CreateFileW(w, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        errno = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME
                    ? ENOENT
                    : EACCES;
        return -1;
    }
    int result = StateOf(h, st);
    CloseHandle(h);
    return result;
}

int zw_fstat(int fd, struct zw_stat* st)
{
    HANDLE h = (HANDLE)_get_osfhandle(fd);
    if (h == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    return StateOf(h, st);
}

int zw_lstat(const char* path, struct zw_stat* st)
{
    return zw_stat(path, st);
}

int zw_mkdir(const char* path, int)
{
    WIDE(path, w);
    return _wmkdir(w);
}

int zw_rename(const char* from, const char* to)
{
    WIDE(from, a);
    WIDE(to, b);
    // Windows' rename refuses a name that is taken; the game renames over
    // the old file on purpose, in one step.
    if (MoveFileExW(a, b, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    errno = ErrnoOf(GetLastError());
    return -1;
}

int zw_unlink(const char* path)
{
    WIDE(path, w);
    return _wunlink(w);
}

FILE* zw_fopen(const char* path, const char* how)
{
    wchar_t w[NAME_ROOM], m[16];
    char binary[16];
    // Binary always: the game's files are the same bytes on every system.
    snprintf(binary, sizeof binary, "%sb", how);
    if (!zw_Wide(path, w, NAME_ROOM) || !zw_Wide(binary, m, 16)) {
        errno = ENOENT;
        return NULL;
    }
    return _wfopen(w, m);
}

int zw_chdir(const char* path)
{
    WIDE(path, w);
    return _wchdir(w);
}

char* zw_getcwd(char* out, size_t room)
{
    wchar_t w[NAME_ROOM];
    if (_wgetcwd(w, NAME_ROOM) == NULL || !zw_Narrow(w, out, (int)room))
        return NULL;
    // The game joins names with '/', which Windows takes too.
    for (char* c = out; *c != '\0'; c++)
        if (*c == '\\')
            *c = '/';
    return out;
}

int zw_access(const char* path, int how)
{
    WIDE(path, w);
    return _waccess(w, how & 06);
}

int zw_chmod(const char* path, int mode)
{
    WIDE(path, w);
    return _wchmod(w, mode & 0200 ? _S_IREAD | _S_IWRITE : _S_IREAD);
}

int zw_link(const char* from, const char* to)
{
    WIDE(from, a);
    WIDE(to, b);
    if (CreateHardLinkW(b, a, NULL))
        return 0;
    errno = GetLastError() == ERROR_ALREADY_EXISTS ? EEXIST : EXDEV;
    return -1;
}

long zw_readlink(const char*, char*, size_t)
{
    errno = EINVAL;
    return -1;
}

int zw_mkostemp(char* pattern, int)
{
    size_t n = strlen(pattern);
    if (n < 6 || strcmp(pattern + n - 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return -1;
    }
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static unsigned seed = 0;
    seed += GetTickCount() ^ ((unsigned)GetCurrentProcessId() << 8);
    for (int attempt = 0; attempt < 100; attempt++) {
        for (int i = 0; i < 6; i++) {
            seed = seed * 1103515245u + 12345u;
            pattern[n - 6 + i] = letters[(seed >> 16) % 36];
        }
        int fd = zw_open(pattern, O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

int zw_fchmod(int, int)
{
    // A file's permissions on Windows are its folder's: nothing to keep.
    return 0;
}

int zw_fsync(int fd)
{
    return _commit(fd);
}

int zw_flock(int fd, int)
{
    HANDLE h = (HANDLE)_get_osfhandle(fd);
    OVERLAPPED at;
    memset(&at, 0, sizeof at);
    if (h == INVALID_HANDLE_VALUE || !LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &at)) {
        errno = EBADF;
        return -1;
    }
    return 0;
}

int zw_fcntl(int fd, int what, ...)
{
    if (what == F_GETFD || what == F_GETFL) {
        if (_get_osfhandle(fd) == -1) {
            errno = EBADF;
            return -1;
        }
        return 0;
    }
    return 0;
}

int zw_kill(long pid, int)
{
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, (DWORD)pid);
    if (process == NULL) {
        errno = ESRCH;
        return -1;
    }
    bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    if (ended) {
        errno = ESRCH;
        return -1;
    }
    return 0;
}

int zw_sigaction(int number, const struct sigaction* set, struct sigaction* was)
{
    // Windows has only the C signals; the others are not there to be caught.
    if (number != SIGINT && number != SIGTERM && number != SIGABRT) {
        errno = EINVAL;
        return -1;
    }
    void (*before)(int) = signal(number, set != NULL ? set->sa_handler : SIG_DFL);
    if (set == NULL)
        signal(number, before);
    if (was != NULL) {
        memset(was, 0, sizeof *was);
        was->sa_handler = before;
    }
    return 0;
}

int zw_sigemptyset(int* mask)
{
    *mask = 0;
    return 0;
}

int zw_setenv(const char* name, const char* value, int overwrite)
{
    if (!overwrite && getenv(name) != NULL)
        return 0;
    return _putenv_s(name, value);
}

int zw_unsetenv(const char* name)
{
    return _putenv_s(name, "");
}

const char* zw_ttyname(int)
{
    return NULL;
}

unsigned zw_geteuid()
{
    // The owner Windows' stat gives every file.
    return 0;
}

void zw_malloc_trim(int)
{
    // Windows' heap gives back whole free pages by itself.
}

struct zw_Dir
{
    _WDIR* dir;
    char path[NAME_ROOM];
    struct dirent entry;
};

zw_Dir* zw_opendir(const char* path)
{
    wchar_t w[NAME_ROOM];
    if (!zw_Wide(path, w, NAME_ROOM)) {
        errno = ENOENT;
        return NULL;
    }
    _WDIR* opened = _wopendir(w);
    if (opened == NULL)
        return NULL;
    zw_Dir* dir = (zw_Dir*)calloc(1, sizeof(zw_Dir));
    if (dir == NULL) {
        _wclosedir(opened);
        return NULL;
    }
    dir->dir = opened;
    snprintf(dir->path, sizeof dir->path, "%s", path);
    return dir;
}

struct dirent* zw_readdir(zw_Dir* dir)
{
    for (;;) {
        struct _wdirent* found = _wreaddir(dir->dir);
        if (found == NULL)
            return NULL;
        // A name too long for the entry is passed over, as one the game never made.
        if (zw_Narrow(found->d_name, dir->entry.d_name, (int)sizeof dir->entry.d_name)) {
            dir->entry.d_namlen = (unsigned short)strlen(dir->entry.d_name);
            return &dir->entry;
        }
    }
}

int zw_closedir(zw_Dir* dir)
{
    int result = _wclosedir(dir->dir);
    free(dir);
    return result;
}

int zw_unlinkat(zw_Dir* dir, const char* name, int)
{
    char path[NAME_ROOM * 2];
    snprintf(path, sizeof path, "%s/%s", dir->path, name);
    return zw_unlink(path);
}
