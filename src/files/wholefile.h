// Files the game keeps for the player, written whole: a temporary file beside the old one, flushed, renamed over it, under a lock.
#ifndef FILES_WHOLEFILE_H
#define FILES_WHOLEFILE_H

#include <cstddef>

// Makes the folder that holds `path`, and its parents, as needed, with
// `mode` (0755 for most, 0700 for a folder of the player's own). On failure
// `why` (room bytes) says which folder and why.
bool MakeFolderOf(const char* path, char* why, size_t room, int mode = 0755);

// Writes all `size` bytes to `fd`, going on after interruptions; false with
// `why` set ("it cannot be written (No space left on device)").
bool WriteAll(int fd, const void* bytes, long size, char* why, size_t room);

// Where a file written at `path` really goes: a symbolic link is followed to
// the file it names (a settings file kept in a dotfiles repository stays
// there), through links of links, even when the file named does not exist
// yet. `out` is `path` itself when it is no link. False when the links go
// round or too deep, with `why` set.
bool WhereWritten(const char* path, char* out, size_t outRoom, char* why, size_t room);

// Writes `path` as a whole: when `from` is an open file (not -1), first
// `fromBytes` bytes read from it (-1: everything left to read in it), then
// the `size` bytes at `bytes`, into a temporary file in
// the same folder ("PATH.XXXXXX"), flushed to the disk and renamed over
// `path`, then the folder flushed so that the rename lasts too. A crash at
// any moment leaves the old file or the new one. A symbolic link at `path`
// is written through (WhereWritten); the file keeps its permissions (a new
// one is the player's alone, 0600). A file that nobody may write (0444, say) is
// not replaced: the player made it read-only. On failure the temporary file
// is removed, `path` is as it was, and `why` says what failed ("it is
// read-only", "it cannot be written (No space left on device)"). The folder
// must exist.
bool WriteWhole(const char* path, int from, long fromBytes, const void* bytes, long size, char* why, size_t room);

// A whole-file write under way: the temporary file beside the file it is to replace.
struct WholeFile
{
    int fd;                // the temporary file, open for writing
    char temp[4096 + 16];  // its name
    char real[4096];       // the file it replaces, links followed
};

// The steps of WriteWhole, for a writer that makes the new file piece by
// piece: BeginWhole makes the temporary file (with the old file's
// permissions; refused for a read-only file, as WriteWhole), the caller
// writes into `w.fd`, and FinishWhole flushes it and renames it over the
// old file, or AbandonWhole removes it. After a failed Begin there is
// nothing to finish; after a failed Finish nothing is left behind.
bool BeginWhole(const char* path, WholeFile& w, char* why, size_t room);
bool FinishWhole(WholeFile& w, char* why, size_t room);
void AbandonWhole(WholeFile& w);

// Copies `count` bytes from the open file `from` into the whole-file write
// `w`, and asks the system to start putting them on the disk now, so that
// FinishWhole's flush, after a large file written a piece at a time, has
// little left to wait for. False with `why` set; `w` is then to be abandoned.
bool CopyInto(WholeFile& w, int from, long count, char* why, size_t room);

// Gives the finished file `from` (written whole, already on the disk) the
// name `path` too, in one step: a hard link, the folder then flushed; where
// links cannot be made (`from` on another filesystem, a filesystem without
// them) or `path` is taken, `path` is written whole from `from`'s bytes
// (WriteWhole). The cost of a link is the same however large the file.
bool KeepWhole(const char* from, const char* path, char* why, size_t room);

// True when `path` is a file the player made read-only (no write permission
// for anyone, or none for this process).
bool ReadOnlyFile(const char* path);

// Takes the lock of `path`: an exclusive flock on "PATH.lock", made if
// missing, so that two games running at once read, merge and write the
// file one after the other. Waits for the other game's save, which is short.
// The lock's descriptor, or -1 when the lock file cannot be made (a
// read-only folder): the caller goes on unlocked, as it can do no better.
int LockFile(const char* path);

// Lets go of a lock LockFile took (-1 is nothing).
void UnlockFile(int lock);

#endif
