// File locks, on Windows: flock is one of the POSIX calls of files/posix_windows.h, given to every file.
