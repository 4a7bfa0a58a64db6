// The browser's SDL layer built natively: surfaces too wide for SDL 1.2 to describe, and damaged WAV files.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct SurfaceCase
{
    int w, h, bits;
    bool made;   // false: refused, as SDL 1.2 keeps a row's length in 16 bits
};

// Every surface made is wide enough for its rows, and a blit over the whole of
// it stays inside (the sanitizer build would see a write past its pixels).
TEST(WebSurfaces, ARowLongerThanSdlCanSayIsRefusedAndEveryOtherBlitsWhole)
{
    const SurfaceCase cases[] = {
        {640, 480, 24, true},
        {16383, 1, 32, true},
        {16384, 1, 32, false},
        {16384, 1, 24, true},
        {16384, 2, 24, true},
        {0, 0, 32, true},
    };
    for (const SurfaceCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + "x" + std::to_string(c.bits));
        SDL_Surface* dst = SDL_CreateRGBSurface(0, c.w, c.h, c.bits, 0xFF0000, 0xFF00, 0xFF, 0);
        SDL_Surface* src = SDL_CreateRGBSurface(0, c.w, c.h, c.bits, 0xFF0000, 0xFF00, 0xFF, 0);
        ASSERT_EQ(dst != NULL, c.made) << SDL_GetError();
        if (!c.made) {
            EXPECT_EQ(src, nullptr);
            continue;
        }
        ASSERT_NE(src, nullptr);
        EXPECT_GE((size_t)dst->pitch, (size_t)c.w * dst->format->BytesPerPixel);
        if (c.w > 0)
            memset(src->pixels, 0x5A, (size_t)src->pitch * src->h);
        EXPECT_EQ(SDL_BlitSurface(src, NULL, dst, NULL), 0);
        if (c.w > 0) {
            const Uint8* last = (const Uint8*)dst->pixels + (size_t)(c.h - 1) * dst->pitch +
                                (size_t)(c.w - 1) * dst->format->BytesPerPixel;
            EXPECT_EQ(last[0], 0x5A) << "the blit did not reach the last pixel";
        }
        SDL_FreeSurface(src);
        SDL_FreeSurface(dst);
    }
}

// A file in memory, as SDL_RWops, counting what the reader asks of it.
struct Memory
{
    std::vector<Uint8> bytes;
    long at = 0;
    int calls = 0;
};

int MemorySeek(SDL_RWops* ops, int offset, int whence)
{
    Memory* m = (Memory*)ops->hidden.unknown.data1;
    m->calls++;
    long to = whence == RW_SEEK_SET ? offset : whence == RW_SEEK_CUR ? m->at + offset : (long)m->bytes.size() + offset;
    if (to < 0)
        return -1;
    m->at = to;
    return (int)to;
}

int MemoryRead(SDL_RWops* ops, void* out, int size, int count)
{
    Memory* m = (Memory*)ops->hidden.unknown.data1;
    m->calls++;
    long left = (long)m->bytes.size() - m->at;
    long items = size > 0 && left > 0 ? left / size : 0;
    if (items > count)
        items = count;
    if (items > 0)
        memcpy(out, m->bytes.data() + m->at, (size_t)(items * size));
    m->at += items * size;
    return (int)items;
}

int MemoryClose(SDL_RWops*)
{
    return 0;
}

typedef std::vector<Uint8> Bytes;

void Put32(Bytes& b, Uint32 v)
{
    for (int i = 0; i < 4; i++)
        b.push_back((Uint8)(v >> (8 * i)));
}

void Put16(Bytes& b, Uint16 v)
{
    b.push_back((Uint8)v);
    b.push_back((Uint8)(v >> 8));
}

void Chunk(Bytes& b, const char* id, Uint32 size)
{
    b.insert(b.end(), id, id + 4);
    Put32(b, size);
}

Bytes Wav(Uint16 channels, Uint32 freq, Uint16 bits, Uint32 data = 8, bool extra = false, Uint32 extraSize = 0)
{
    Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    if (extra)
        Chunk(b, "LIST", extraSize);
    Chunk(b, "fmt ", 16);
    Put16(b, 1);
    Put16(b, channels);
    Put32(b, freq);
    Put32(b, freq * channels * bits / 8);
    Put16(b, (Uint16)(channels * bits / 8));
    Put16(b, bits);
    Chunk(b, "data", data);
    for (Uint32 i = 0; i < data && i < 64; i++)
        b.push_back((Uint8)i);
    return b;
}

struct WavCase
{
    const char* what;
    Bytes bytes;
    const char* error;   // NULL: read
};

TEST(WebWav, DamagedFilesAreRefusedAfterAFewReads)
{
    const WavCase cases[] = {
        {"stereo, 16 bits", Wav(2, 44100, 16), NULL},
        {"mono, 8 bits", Wav(1, 22050, 8), NULL},
        {"no channel", Wav(0, 44100, 16), "0 channels"},
        {"three channels", Wav(3, 44100, 16), "3 channels"},
        {"no rate", Wav(2, 0, 16), "at 0 Hz"},
        {"a chunk that reaches back to itself", Wav(2, 44100, 16, 8, true, 0xFFFFFFF8), "a chunk of 4294967288 bytes"},
        {"a chunk past the end", Wav(2, 44100, 16, 8, true, 0x7FFFFFF0), "Couldn't find"},
        {"not a WAV", Bytes(64, 'x'), "not WAVE"},
    };
    for (const WavCase& c : cases) {
        SCOPED_TRACE(c.what);
        Memory m;
        m.bytes = c.bytes;
        SDL_RWops ops;
        memset(&ops, 0, sizeof ops);
        ops.seek = MemorySeek;
        ops.read = MemoryRead;
        ops.close = MemoryClose;
        ops.hidden.unknown.data1 = &m;
        SDL_SetError("%s", "");
        SDL_AudioSpec spec;
        Uint8* samples = NULL;
        Uint32 length = 0;
        SDL_AudioSpec* got = SDL_LoadWAV_RW(&ops, 0, &spec, &samples, &length);
        EXPECT_LT(m.calls, 50) << "the reader went round and round";
        if (c.error == NULL) {
            ASSERT_NE(got, nullptr) << SDL_GetError();
            EXPECT_EQ(length, 8u);
            SDL_FreeWAV(samples);
        } else {
            EXPECT_EQ(got, nullptr);
            EXPECT_NE(std::string(SDL_GetError()).find(c.error), std::string::npos) << SDL_GetError();
        }
    }
}

}  // namespace
