// Sound in the browser: SDL 1.2's audio device on Web Audio, and its WAV reader, converter and mixer.
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "websdl/web_sound.h"

namespace {

Uint16 deviceFormat = AUDIO_S16LSB;
Uint8* deviceBuffer = NULL;
bool opened = false;

Uint16 ReadLE16(const Uint8* p) { return (Uint16)(p[0] | p[1] << 8); }
Uint32 ReadLE32(const Uint8* p) { return (Uint32)p[0] | (Uint32)p[1] << 8 | (Uint32)p[2] << 16 | (Uint32)p[3] << 24; }

int BytesOf(Uint16 format) { return (format & 0xFF) / 8; }

// One sample of a buffer as a signed 16-bit value.
Sint16 Decode(const Uint8* p, Uint16 format)
{
    switch (format) {
    case AUDIO_U8: return (Sint16)((p[0] - 128) << 8);
    case AUDIO_S8: return (Sint16)((Sint8)p[0] << 8);
    case AUDIO_U16LSB: return (Sint16)(ReadLE16(p) - 32768);
    case AUDIO_U16MSB: return (Sint16)((p[0] << 8 | p[1]) - 32768);
    case AUDIO_S16MSB: return (Sint16)(p[0] << 8 | p[1]);
    default: return (Sint16)ReadLE16(p);
    }
}

void Encode(Uint8* p, Uint16 format, Sint16 v)
{
    switch (format) {
    case AUDIO_U8: p[0] = (Uint8)((v >> 8) + 128); break;
    case AUDIO_S8: p[0] = (Uint8)(v >> 8); break;
    case AUDIO_U16LSB: { Uint16 u = (Uint16)(v + 32768); p[0] = u, p[1] = u >> 8; break; }
    case AUDIO_U16MSB: { Uint16 u = (Uint16)(v + 32768); p[0] = u >> 8, p[1] = u; break; }
    case AUDIO_S16MSB: p[0] = (Uint16)v >> 8, p[1] = (Uint8)v; break;
    default: p[0] = (Uint8)v, p[1] = (Uint16)v >> 8; break;
    }
}

bool KnownFormat(Uint16 format)
{
    return format == AUDIO_U8 || format == AUDIO_S8 || format == AUDIO_U16LSB || format == AUDIO_U16MSB
        || format == AUDIO_S16LSB || format == AUDIO_S16MSB;
}

}  // namespace

char* SDL_AudioDriverName(char* namebuf, int maxlen)
{
    if (namebuf == NULL || maxlen <= 0)
        return NULL;
    strncpy(namebuf, "webaudio", maxlen - 1);
    namebuf[maxlen - 1] = '\0';
    return namebuf;
}

int SDL_OpenAudio(SDL_AudioSpec* desired, SDL_AudioSpec* obtained)
{
    if (opened) {
        SDL_SetError("Audio device is already opened");
        return -1;
    }
    if (desired->channels < 1 || desired->channels > 2 || desired->callback == NULL
        || !KnownFormat(desired->format)) {
        SDL_SetError("Unsupported audio format");
        return -1;
    }
    // Web Audio takes buffers of a power of two frames; the callback fills
    // whatever length it is given.
    int samples = 256;
    while (samples < desired->samples && samples < 16384)
        samples *= 2;
    // Signed 16 bits is what the page turns into Web Audio's floats.
    if (desired->format != AUDIO_S16LSB) {
        SDL_SetError("Web Audio is fed signed 16-bit samples only");
        return -1;
    }
    SDL_AudioSpec device = *desired;
    device.samples = samples;
    device.silence = 0;
    device.size = (Uint32)samples * device.channels * BytesOf(device.format);
    free(deviceBuffer);
    deviceBuffer = (Uint8*)malloc(device.size);
    if (deviceBuffer == NULL) {
        SDL_SetError("Out of memory");
        return -1;
    }
    if (zvweb_open_audio(device.freq, device.channels, samples, device.callback, device.userdata, deviceBuffer) != 0) {
        SDL_SetError("This browser has no Web Audio");
        return -1;
    }
    deviceFormat = device.format;
    opened = true;
    desired->silence = device.silence;
    desired->size = (Uint32)desired->samples * device.channels * BytesOf(device.format);
    if (obtained != NULL)
        *obtained = device;
    return 0;
}

void SDL_PauseAudio(int pause_on)
{
    if (opened)
        zvweb_pause_audio(pause_on);
}

void SDL_CloseAudio(void)
{
    SDL_PauseAudio(1);
}

// The page calls the callback between the game's own steps, never during
// one: there is nothing to lock against.
void SDL_LockAudio(void)
{
}

void SDL_UnlockAudio(void)
{
}

// A chunk's size as the file gives it: up to 4 GiB. Skipping one moves
// forward by at most what the seek takes, so a size that would not fit is a
// damaged file, not a seek backwards (which would read the same chunk again
// for ever).
const Uint32 LARGEST_CHUNK = 0x7FFFFFFE;

SDL_AudioSpec* SDL_LoadWAV_RW(SDL_RWops* src, int freesrc, SDL_AudioSpec* wavFormat, Uint8** audio_buf, Uint32* audio_len)
{
    if (src == NULL)
        return NULL;
    SDL_AudioSpec* result = NULL;
    Uint8 header[12];
    bool haveFormat = false;
    if (SDL_RWread(src, header, 1, 12) != 12 || memcmp(header, "RIFF", 4) != 0 || memcmp(header + 8, "WAVE", 4) != 0) {
        SDL_SetError("Unrecognized file type (not WAVE)");
    } else {
        Uint8 chunk[8];
        while (SDL_RWread(src, chunk, 1, 8) == 8) {
            Uint32 size = ReadLE32(chunk + 4);
            if (size > LARGEST_CHUNK) {
                SDL_SetError("Corrupt WAVE file: a chunk of %u bytes", size);
                break;
            }
            if (memcmp(chunk, "fmt ", 4) == 0) {
                Uint8 fmt[16];
                if (size < 16 || SDL_RWread(src, fmt, 1, 16) != 16) {
                    SDL_SetError("Complex WAVE files not supported");
                    break;
                }
                SDL_RWseek(src, (int)(size - 16 + (size & 1)), RW_SEEK_CUR);
                Uint16 encoding = ReadLE16(fmt), channels = ReadLE16(fmt + 2), bits = ReadLE16(fmt + 14);
                Uint32 freq = ReadLE32(fmt + 4);
                if (encoding != 1 || (bits != 8 && bits != 16)) {
                    SDL_SetError("Unknown WAVE data format: 0x%.4x", encoding);
                    break;
                }
                // The mixer and the converter take one or two channels; none
                // would make a sample frame of no bytes, which divides by zero.
                if (channels < 1 || channels > 2 || freq == 0 || freq > 384000) {
                    SDL_SetError("Unsupported WAVE file: %u channels at %u Hz", channels, freq);
                    break;
                }
                memset(wavFormat, 0, sizeof *wavFormat);
                wavFormat->channels = (Uint8)channels;
                wavFormat->freq = (int)freq;
                wavFormat->format = bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
                wavFormat->samples = 4096;
                haveFormat = true;
            } else if (memcmp(chunk, "data", 4) == 0) {
                if (!haveFormat) {
                    SDL_SetError("Complex WAVE files not supported");
                    break;
                }
                Uint32 frame = wavFormat->channels * BytesOf(wavFormat->format);
                *audio_buf = (Uint8*)malloc(size > 0 ? size : 1);
                if (*audio_buf == NULL) {
                    SDL_SetError("Out of memory");
                    break;
                }
                int got = SDL_RWread(src, *audio_buf, 1, (int)size);
                *audio_len = got > 0 ? (Uint32)got / frame * frame : 0;
                result = wavFormat;
                break;
            } else if (SDL_RWseek(src, (int)(size + (size & 1)), RW_SEEK_CUR) < 0) {
                break;
            }
        }
        if (result == NULL && SDL_GetError()[0] == '\0')
            SDL_SetError(haveFormat ? "Couldn't find data chunk" : "Couldn't find fmt chunk");
    }
    if (freesrc)
        SDL_RWclose(src);
    return result;
}

void SDL_FreeWAV(Uint8* audio_buf)
{
    free(audio_buf);
}

// The conversion is kept in the fields SDL 1.2 gives: the formats, the rate
// ratio in rate_incr, and the channel counts in filter_index (source in the
// low byte, destination in the next).
int SDL_BuildAudioCVT(SDL_AudioCVT* cvt, Uint16 src_format, Uint8 src_channels, int src_rate, Uint16 dst_format,
                      Uint8 dst_channels, int dst_rate)
{
    memset(cvt, 0, sizeof *cvt);
    if (!KnownFormat(src_format) || !KnownFormat(dst_format) || src_channels < 1 || src_channels > 2
        || dst_channels < 1 || dst_channels > 2 || src_rate <= 0 || dst_rate <= 0) {
        SDL_SetError("Invalid source or destination audio format");
        return -1;
    }
    cvt->src_format = src_format;
    cvt->dst_format = dst_format;
    cvt->rate_incr = (double)dst_rate / src_rate;
    cvt->filter_index = src_channels | dst_channels << 8;
    cvt->len_ratio = cvt->rate_incr * dst_channels * BytesOf(dst_format) / (src_channels * BytesOf(src_format));
    cvt->len_mult = 1;
    while (cvt->len_mult < cvt->len_ratio)
        cvt->len_mult++;
    cvt->len_mult++;  // room for the rounding of a changed rate
    cvt->needed = src_format != dst_format || src_channels != dst_channels || src_rate != dst_rate;
    return cvt->needed;
}

// Converts cvt->len bytes in cvt->buf into cvt->len_cvt bytes, in place. A
// change of rate takes the nearest earlier sample: the game's own sound needs none.
int SDL_ConvertAudio(SDL_AudioCVT* cvt)
{
    if (cvt->buf == NULL) {
        SDL_SetError("No buffer allocated for conversion");
        return -1;
    }
    const int srcChannels = cvt->filter_index & 0xFF, dstChannels = cvt->filter_index >> 8;
    const int srcFrame = srcChannels * BytesOf(cvt->src_format);
    const int dstBytes = BytesOf(cvt->dst_format);
    const int inFrames = cvt->len / srcFrame;
    const int outFrames = (int)(inFrames * cvt->rate_incr);
    Sint16* frames = (Sint16*)malloc(((size_t)inFrames * 2 + 2) * sizeof(Sint16));
    if (frames == NULL) {
        SDL_SetError("Out of memory");
        return -1;
    }
    for (int i = 0; i < inFrames; i++) {
        const Uint8* p = cvt->buf + (size_t)i * srcFrame;
        Sint16 left = Decode(p, cvt->src_format);
        Sint16 right = srcChannels == 2 ? Decode(p + BytesOf(cvt->src_format), cvt->src_format) : left;
        frames[2 * i] = left;
        frames[2 * i + 1] = right;
    }
    for (int o = 0; o < outFrames; o++) {
        int i = (int)(o / cvt->rate_incr);
        if (i >= inFrames)
            i = inFrames - 1;
        Sint16 left = frames[2 * i], right = frames[2 * i + 1];
        Uint8* q = cvt->buf + (size_t)o * dstChannels * dstBytes;
        if (dstChannels == 2) {
            Encode(q, cvt->dst_format, left);
            Encode(q + dstBytes, cvt->dst_format, right);
        } else {
            Encode(q, cvt->dst_format, (Sint16)((left + right) / 2));
        }
    }
    free(frames);
    cvt->len_cvt = outFrames * dstChannels * dstBytes;
    return 0;
}

// Adds src into dst as SDL 1.2 does for the device's format: scaled by
// volume / SDL_MIX_MAXVOLUME and clipped.
void SDL_MixAudio(Uint8* dst, const Uint8* src, Uint32 len, int volume)
{
    if (volume <= 0)
        return;
    if (volume > SDL_MIX_MAXVOLUME)
        volume = SDL_MIX_MAXVOLUME;
    const int bytes = BytesOf(deviceFormat);
    for (Uint32 i = 0; i + bytes <= len; i += bytes) {
        int s = Decode(src + i, deviceFormat) * volume / SDL_MIX_MAXVOLUME;
        int sum = s + Decode(dst + i, deviceFormat);
        if (sum > 32767)
            sum = 32767;
        if (sum < -32768)
            sum = -32768;
        Encode(dst + i, deviceFormat, (Sint16)sum);
    }
}
