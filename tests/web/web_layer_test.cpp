// The browser's SDL layer built natively: surfaces too wide for SDL 1.2 to describe, the frame the page gets, keyed blits, damaged WAV files.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "page_stub.h"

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

Uint32 PixelAt(const SDL_Surface* s, int x, int y)
{
    const Uint8* p = (const Uint8*)s->pixels + y * s->pitch + x * s->format->BytesPerPixel;
    switch (s->format->BytesPerPixel) {
    case 2: return p[0] | p[1] << 8;
    case 3: return p[0] | p[1] << 8 | p[2] << 16;
    default: return p[0] | p[1] << 8 | p[2] << 16 | (Uint32)p[3] << 24;
    }
}

void SetPixel(SDL_Surface* s, int x, int y, Uint32 v)
{
    Uint8* p = (Uint8*)s->pixels + y * s->pitch + x * s->format->BytesPerPixel;
    for (int i = 0; i < s->format->BytesPerPixel; i++)
        p[i] = (Uint8)(v >> (8 * i));
}

// A pixel value that differs from its neighbours in every channel.
Uint32 Scramble(int x, int y, Uint32 mask)
{
    return (Uint32)((x + 1) * 2654435761u ^ (y + 7) * 40503u * 977u) & mask;
}

// An 8-bit channel widened as SDL 1.2 does: its bits repeated into the low ones.
Uint8 Widen(Uint32 value, int shift, int bits)
{
    Uint32 t = (value >> shift) & ((1u << bits) - 1);
    return (Uint8)(t << (8 - bits) | t >> (2 * bits - 8));
}

struct FlipCase
{
    int w, h, bits;
};

// The page gets the display in its own order (R, G, B, opaque) whatever the
// display's depth: the 24-bit display takes a path of its own, whose rows are
// done several pixels at a time, with the pixels left at a row's end one by one.
TEST(WebFlip, ThePageGetsEveryPixelInItsOwnOrder)
{
    const FlipCase cases[] = {
        {640, 480, 24}, {7, 3, 24}, {5, 2, 24}, {1, 1, 24}, {9, 4, 32}, {6, 3, 16},
    };
    for (const FlipCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + "x" + std::to_string(c.bits));
        SDL_Surface* screen = SDL_SetVideoMode(c.w, c.h, c.bits, 0);
        ASSERT_NE(screen, nullptr) << SDL_GetError();
        const Uint32 mask = c.bits == 16 ? 0xFFFF : 0xFFFFFF;
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++)
                SetPixel(screen, x, y, Scramble(x, y, mask));
        const int before = presented.count;
        ASSERT_EQ(SDL_Flip(screen), 0);
        ASSERT_EQ(presented.count, before + 1);
        ASSERT_EQ(presented.w, c.w);
        ASSERT_EQ(presented.h, c.h);
        int wrong = 0;
        for (int y = 0; y < c.h; y++) {
            for (int x = 0; x < c.w; x++) {
                const Uint32 v = Scramble(x, y, mask);
                const Uint8 want[4] = {
                    c.bits == 16 ? Widen(v, 11, 5) : (Uint8)(v >> 16),
                    c.bits == 16 ? Widen(v, 5, 6) : (Uint8)(v >> 8),
                    c.bits == 16 ? Widen(v, 0, 5) : (Uint8)v,
                    255,
                };
                const Uint8* got = presented.rgba + ((size_t)y * c.w + x) * 4;
                if (memcmp(got, want, 4) != 0 && wrong++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << (int)got[0] << " " << (int)got[1] << " "
                                  << (int)got[2] << " " << (int)got[3] << ", not " << (int)want[0] << " "
                                  << (int)want[1] << " " << (int)want[2] << " 255";
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

struct KeyCase
{
    const char* what;
    int bits;
    Uint32 r, g, b, a;
};

// A picture with its colour key drawn onto a surface of its own format, as
// the game draws its pictures onto the display: every pixel but the key's is
// copied as it is (with an alpha channel, the key's colour at any alpha is
// the key), and nothing outside the destination rectangle changes.
TEST(WebBlit, AKeyedPictureCopiesEveryPixelButTheKey)
{
    const KeyCase cases[] = {
        {"24 bits, the display's format", 24, 0xFF0000, 0xFF00, 0xFF, 0},
        {"32 bits", 32, 0xFF0000, 0xFF00, 0xFF, 0},
        {"16 bits", 16, 0xF800, 0x07E0, 0x001F, 0},
        {"32 bits with alpha, drawn opaque", 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
    };
    const int w = 9, h = 4, dw = 13, dh = 7, at = 2;
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Surface* src = SDL_CreateRGBSurface(0, w, h, c.bits, c.r, c.g, c.b, c.a);
        SDL_Surface* dst = SDL_CreateRGBSurface(0, dw, dh, c.bits, c.r, c.g, c.b, c.a);
        ASSERT_NE(src, nullptr);
        ASSERT_NE(dst, nullptr);
        const Uint32 colour = c.r | c.g | c.b, all = colour | c.a;
        const Uint32 key = 0x123456 & colour;
        for (int y = 0; y < dh; y++)
            for (int x = 0; x < dw; x++)
                SetPixel(dst, x, y, Scramble(x, y + 50, all));
        // Every third pixel is the key's colour, its alpha (if any) varying;
        // some others differ from it only in red's top bit, and are drawn.
        const Uint32 nearKey = key ^ (c.r & ~(c.r >> 1));
        auto picture = [&](int x, int y) {
            return (x + y) % 3 == 0                 ? key | (Scramble(x, y, all) & c.a)
                   : (x + y) % 3 == 1 && x % 2 == 0 ? nearKey
                                                    : Scramble(x, y, all);
        };
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                SetPixel(src, x, y, picture(x, y));
        SDL_SetAlpha(src, 0, 255);
        SDL_SetColorKey(src, SDL_SRCCOLORKEY, key);
        SDL_Rect to = {at, at, 0, 0};
        ASSERT_EQ(SDL_BlitSurface(src, NULL, dst, &to), 0);
        int wrong = 0;
        for (int y = 0; y < dh; y++) {
            for (int x = 0; x < dw; x++) {
                const bool inside = x >= at && x < at + w && y >= at && y < at + h;
                const bool keyed = inside && (x - at + y - at) % 3 == 0;
                const Uint32 want = inside && !keyed ? picture(x - at, y - at) : Scramble(x, y + 50, all);
                if (PixelAt(dst, x, y) != want && wrong++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << PixelAt(dst, x, y) << ", not "
                                  << want;
            }
        }
        EXPECT_EQ(wrong, 0);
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
