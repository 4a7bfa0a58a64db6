// Sound slots: PlaySound fills them on the main thread, mixaudio drains them on the audio thread.
#include "sound/playsound.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

SoundSlot sounds[SOUND_SLOTS];
// Swappable so that a test can see what a failed allocation does.
void* (*soundAlloc)(size_t size) = malloc;

// Opens a sound file for SDL to read, if it is a regular file: a FIFO would
// block the game for ever at the open, a device may never end. The name is
// checked before the open, so that no device is opened, and the opened file
// after it, in case the name was swapped in between; O_NONBLOCK keeps even
// that open from waiting. NULL, with SDL's error text set, when it cannot be
// read; a missing file gets the same text as from SDL_RWFromFile.
static SDL_RWops* OpenRegularFile(const char* file)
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

void SetSoundFormat(SDL_AudioSpec& spec)
{
    spec.freq = SOUND_FREQUENCY;
    spec.format = SOUND_FORMAT;
    spec.channels = SOUND_CHANNELS;
    spec.samples = SOUND_SAMPLES;
    spec.callback = mixaudio;
    spec.userdata = NULL;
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
