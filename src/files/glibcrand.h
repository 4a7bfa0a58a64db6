// The C library's random numbers as glibc draws them, for a system whose own rand draws others.
#ifndef FILES_GLIBCRAND_H
#define FILES_GLIBCRAND_H

// glibc's srand and rand (its additive feedback generator, TYPE_3): the same
// seed gives the same draws on every system, so a demo recorded on Linux
// replays to the same frames on Windows and the other way round. The Windows
// build gives the game these in place of the C library's (files/posix_windows.h).
void GlibcSeed(unsigned seed);
int GlibcRand(void);

#endif
