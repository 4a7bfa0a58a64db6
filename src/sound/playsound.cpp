// Sound slots: PlaySound fills them on the main thread, mixaudio drains them on the audio thread.
#include "sound/playsound.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

SoundSlot sounds[SOUND_SLOTS];
// Swappable so that a test can see what a failed allocation does.
void* (*soundAlloc)(size_t size) = malloc;

namespace {

// The last sound read, converted, kept while its file stays as it was then
// (device, inode, size, modification and change times): the music starts
// every 36 s, and reading and converting it each time made its frame stutter.
struct KeptSound
{
    char path[256];      // empty when nothing is kept
    struct stat file;    // the file as it was when read
    Uint8* samples;      // in the device format, owned here
    Uint32 length;
};
KeptSound kept;

bool SameTime(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size
        && SameTime(a.st_mtim, b.st_mtim) && SameTime(a.st_ctim, b.st_ctim);
}

// File times are coarse: a file changed within the last second could change
// again unseen in them, so it is read afresh until it is older.
bool Settled(const struct stat& file)
{
    time_t now = time(NULL);
    return now - file.st_mtim.tv_sec > 1 && now - file.st_ctim.tv_sec > 1;
}

// Gives the slot the kept samples: into its old buffer when that holds
// exactly as many, which is the case when the same sound played there last.
bool PutKept(int index)
{
    SoundSlot& slot = sounds[index];
    Uint8* buffer = slot.buffer;
    if (buffer == NULL || slot.length != kept.length) {
        buffer = (Uint8*)soundAlloc(kept.length > 0 ? kept.length : 1);
        if (buffer == NULL)
            return false;
        // The old buffer goes before the lock: the callback reads nothing of a free slot.
        free(slot.buffer);
    }
    memcpy(buffer, kept.samples, kept.length);
    SDL_LockAudio();
    slot.buffer = buffer;
    slot.length = kept.length;
    slot.position = 0;
    SDL_UnlockAudio();
    return true;
}

void Keep(const char* file, const struct stat& before, const Uint8* samples, Uint32 length)
{
    struct stat after;
    if (strlen(file) >= sizeof kept.path || !Settled(before) || stat(file, &after) != 0 || !SameFile(before, after))
        return;
    Uint8* copy = (Uint8*)malloc(length > 0 ? length : 1);
    if (copy == NULL)
        return;
    memcpy(copy, samples, length);
    free(kept.samples);
    strcpy(kept.path, file);
    kept.file = before;
    kept.samples = copy;
    kept.length = length;
}

// Opens a sound file for SDL to read, if it is a regular file: a FIFO would
// block the game for ever at the open, a device may never end. The name is
// checked before the open, so that no device is opened, and the opened file
// after it, in case the name was swapped in between; O_NONBLOCK keeps even
// that open from waiting. NULL, with SDL's error text set, when it cannot be
// read; a missing file gets the same text as from SDL_RWFromFile.
SDL_RWops* OpenRegularFile(const char* file)
{
    struct stat status;
    if (stat(file, &status) == 0 && !S_ISREG(status.st_mode)) {
        SDL_SetError("Couldn't open %s: not a regular file", file);
        return NULL;
    }
    int fd = open(file, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SDL_SetError("Couldn't open %s", file);
        return NULL;
    }
    FILE* opened = NULL;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || (opened = fdopen(fd, "rb")) == NULL) {
        SDL_SetError("Couldn't open %s: not a regular file", file);
        close(fd);
        return NULL;
    }
    SDL_RWops* source = SDL_RWFromFP(opened, 1);
    if (source == NULL)
        fclose(opened);
    return source;
}

}  // namespace

void SetSoundFormat(SDL_AudioSpec& wanted)
{
    wanted.freq = SOUND_FREQUENCY;
    wanted.format = SOUND_FORMAT;
    wanted.channels = SOUND_CHANNELS;
    wanted.samples = SOUND_SAMPLES;
    wanted.callback = mixaudio;
    wanted.userdata = NULL;
}

void PlaySound(const char* file)
{
    // Reading position and length without the lock is safe: the callback never
    // touches a free slot, so a slot seen free stays free until we fill it.
    // position is read as one whole value, with acquire order so that the
    // callback's last read of a finished buffer comes before we free it.
    int index;
    for (index = 0; index < SOUND_SLOTS; index++) {
        if (__atomic_load_n(&sounds[index].position, __ATOMIC_ACQUIRE) == sounds[index].length)
            break;
    }
    if (index == SOUND_SLOTS)
        return;

    struct stat before;
    bool found = stat(file, &before) == 0;
    if (found && kept.path[0] != '\0' && strcmp(kept.path, file) == 0 && SameFile(kept.file, before)) {
        if (!PutKept(index))
            fprintf(stderr, SOUND_CONVERT_FAILED, file, "out of memory");
        return;
    }

    SDL_AudioSpec wave;
    Uint8* data;
    Uint32 dlen;
    if (SDL_LoadWAV_RW(OpenRegularFile(file), 1, &wave, &data, &dlen) == NULL) {
        fprintf(stderr, SOUND_LOAD_FAILED, file, SDL_GetError());
        return;
    }

    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wave.format, wave.channels, wave.freq,
                          SOUND_FORMAT, SOUND_CHANNELS, SOUND_FREQUENCY) < 0) {
        fprintf(stderr, SOUND_CONVERT_FAILED, file, SDL_GetError());
        SDL_FreeWAV(data);
        return;
    }
    Uint8* converted = (Uint8*)soundAlloc((size_t)dlen * cvt.len_mult);
    if (converted == NULL) {
        fprintf(stderr, SOUND_CONVERT_FAILED, file, "out of memory");
        SDL_FreeWAV(data);
        return;
    }
    memcpy(converted, data, dlen);
    cvt.buf = converted;
    cvt.len = dlen;
    SDL_ConvertAudio(&cvt);
    SDL_FreeWAV(data);
    if (found)
        Keep(file, before, converted, cvt.len_cvt);

    // The old buffer goes before the lock: the callback reads nothing of a free slot.
    free(sounds[index].buffer);

    SDL_LockAudio();
    sounds[index].buffer = converted;
    sounds[index].length = cvt.len_cvt;
    sounds[index].position = 0;
    SDL_UnlockAudio();
}

void mixaudio(void* /*userdata*/, Uint8* stream, int len)
{
    for (int i = 0; i < SOUND_SLOTS; i++) {
        Uint32 amount = sounds[i].length - sounds[i].position;
        if ((Uint32)len < amount)
            amount = len;
        if (amount == 0)
            continue;  // a free slot adds nothing
        SDL_MixAudio(stream, sounds[i].buffer + sounds[i].position, amount, SDL_MIX_MAXVOLUME);
        __atomic_store_n(&sounds[i].position, sounds[i].position + amount, __ATOMIC_RELEASE);
    }
}
