// The browser build's calls into the page's Web Audio (web/zarvell2_lib.js), behind src/websdl/web_audio.cpp.
#ifndef WEB_SOUND_H
#define WEB_SOUND_H

#include <SDL.h>

extern "C" {

// Starts Web Audio: signed 16-bit interleaved samples at `frequency` Hz, asked
// of callback(userdata, buffer, bytes) into `buffer`, which has room for
// `samples` frames. Browsers start sound only after a gesture of the player:
// the page resumes it at the first key. Returns 0, or -1 without Web Audio.
int zvweb_open_audio(int frequency, int channels, int samples, void (*callback)(void*, Uint8*, int),
                     void* userdata, Uint8* buffer);

// Stops (1) or restarts (0) the calls of the audio callback.
void zvweb_pause_audio(int paused);

}

#endif
