// Two sound slots, filled on the main thread and mixed by SDL's audio callback.
#ifndef PLAYSOUND_H
#define PLAYSOUND_H

#include <SDL.h>

// One playing (or finished) sound, already in the device format.
struct SoundSlot
{
    Uint8* buffer;    // converted samples; owned by the slot, null before first use
    Uint32 position;  // bytes already mixed
    Uint32 length;    // bytes in buffer; the slot is free when position == length
};

const int SOUND_SLOTS = 2;

// The format the game asks the audio device for, and into which every sound is
// converted: signed 16-bit little-endian stereo at 22050 Hz, in buffers of 4000
// frames (16000 bytes, about 0.18 s).
const int SOUND_FREQUENCY = 22050;
const Uint16 SOUND_FORMAT = AUDIO_S16LSB;
const Uint8 SOUND_CHANNELS = 2;
const Uint16 SOUND_SAMPLES = 4000;
// What SDL's "dummy" audio driver (found on headless and build machines) is
// asked for instead. It rounds every buffer up to a power of two: asked for
// 4000 frames, it fills 4096 into a buffer sized for 4000 and corrupts the
// heap. 4096 it keeps as asked.
const Uint16 SOUND_SAMPLES_DUMMY_DRIVER = 4096;

// ---- The sound module's globals (src/sound/playsound.cpp) ----

extern SoundSlot sounds[SOUND_SLOTS];     // the sounds being mixed; filled by PlaySound
extern void* (*soundAlloc)(size_t size);  // allocates conversion buffers, which the slots free(); malloc unless a test swaps it

// What PlaySound prints for a sound it cannot read, with the path and SDL's
// reason, and for one it cannot convert.
#define SOUND_LOAD_FAILED "Couldn't load %s: %s\n"
#define SOUND_CONVERT_FAILED "Couldn't convert %s: %s\n"

// Fills `wanted` with the game's audio format and mixaudio as its callback.
void SetSoundFormat(SDL_AudioSpec& wanted);

// Reads a WAV file, converts it to the game's audio format and puts it
// in the first free slot. Drops the sound when both slots play, and drops it with
// a message on stderr when the file cannot be read or converted. The samples of
// the last file read are kept: while that file stays unchanged (device, inode,
// size, modification and change times), a start copies them instead of reading
// and converting it again.
void PlaySound(const char* file);

// The audio callback: adds what remains of each slot into the device's buffer.
void mixaudio(void* userdata, Uint8* stream, int len);

#endif
