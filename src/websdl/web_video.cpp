// The display and pictures in the browser: SDL 1.2's memory surfaces and blits, each frame shown on the page's canvas.
//
// Emscripten's own SDL draws through the canvas: it drops colour keys and
// blends in the canvas's arithmetic, so its frames differ from the desktop's.
// This file gives the engine the SDL 1.2 calls it makes, with SDL 1.2's
// rules, on surfaces held in memory; only SDL_Flip touches the page.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

#include "websdl/web_browser.h"

namespace {

SDL_Surface* display = NULL;
Uint8* shown = NULL;  // the display in the canvas's byte order, for zvweb_present

// Shift and loss of one colour channel, from its mask, as SDL 1.2 computes them.
void ChannelOf(Uint32 mask, Uint8& shift, Uint8& loss)
{
    shift = 0;
    loss = 8;
    if (mask == 0)
        return;
    while ((mask & 1) == 0) {
        mask >>= 1;
        shift++;
    }
    while (mask & 1) {
        mask >>= 1;
        loss--;
    }
}

SDL_PixelFormat* MakeFormat(int bits, Uint32 r, Uint32 g, Uint32 b, Uint32 a)
{
    SDL_PixelFormat* f = (SDL_PixelFormat*)calloc(1, sizeof(SDL_PixelFormat));
    if (f == NULL)
        return NULL;
    f->BitsPerPixel = bits;
    f->BytesPerPixel = (bits + 7) / 8;
    if (bits == 8) {
        f->palette = (SDL_Palette*)calloc(1, sizeof(SDL_Palette));
        if (f->palette != NULL) {
            f->palette->ncolors = 256;
            f->palette->colors = (SDL_Color*)calloc(256, sizeof(SDL_Color));
        }
        f->Rloss = f->Gloss = f->Bloss = f->Aloss = 8;
    } else {
        // SDL 1.2 fills in its default masks when none are given.
        if (r == 0 && g == 0 && b == 0 && bits >= 24) {
            r = 0xFF0000;
            g = 0x00FF00;
            b = 0x0000FF;
        }
        f->Rmask = r, f->Gmask = g, f->Bmask = b, f->Amask = a;
        ChannelOf(r, f->Rshift, f->Rloss);
        ChannelOf(g, f->Gshift, f->Gloss);
        ChannelOf(b, f->Bshift, f->Bloss);
        ChannelOf(a, f->Ashift, f->Aloss);
    }
    f->alpha = SDL_ALPHA_OPAQUE;
    return f;
}

void FreeFormat(SDL_PixelFormat* f)
{
    if (f == NULL)
        return;
    if (f->palette != NULL) {
        free(f->palette->colors);
        free(f->palette);
    }
    free(f);
}

inline Uint32 ReadPixel(const Uint8* p, int bytes)
{
    switch (bytes) {
    case 1: return *p;
    case 2: return *(const Uint16*)p;
    case 3: return p[0] | p[1] << 8 | p[2] << 16;  // WebAssembly is little-endian
    default: return *(const Uint32*)p;
    }
}

inline void WritePixel(Uint8* p, int bytes, Uint32 value)
{
    switch (bytes) {
    case 1: *p = value; break;
    case 2: *(Uint16*)p = value; break;
    case 3: p[0] = value, p[1] = value >> 8, p[2] = value >> 16; break;
    default: *(Uint32*)p = value; break;
    }
}

// A channel of 8 - loss bits widened to 8 as SDL 1.2 does it: its top bits
// repeated in the low ones, so that the channel's largest value gives 255.
inline Uint8 Widen(Uint32 t, Uint8 loss)
{
    return (Uint8)(loss * 2 <= 8 ? t << loss | t >> (8 - loss * 2) : t << loss);
}

// The 8-bit channels of a pixel value, as SDL_GetRGBA reads them.
inline void Channels(const SDL_PixelFormat* f, Uint32 v, Uint8& r, Uint8& g, Uint8& b, Uint8& a)
{
    if (f->palette != NULL) {
        const SDL_Color& c = f->palette->colors[v & 0xFF];
        r = c.r, g = c.g, b = c.b, a = SDL_ALPHA_OPAQUE;
        return;
    }
    r = Widen((v & f->Rmask) >> f->Rshift, f->Rloss);
    g = Widen((v & f->Gmask) >> f->Gshift, f->Gloss);
    b = Widen((v & f->Bmask) >> f->Bshift, f->Bloss);
    if (f->Amask) {
        a = Widen((v & f->Amask) >> f->Ashift, f->Aloss);
    } else {
        a = SDL_ALPHA_OPAQUE;
    }
}

// The nearest palette entry, for the rare 8-bit destination.
Uint8 NearestColour(const SDL_Palette* palette, Uint8 r, Uint8 g, Uint8 b)
{
    int best = 0;
    unsigned bestDistance = ~0u;
    for (int i = 0; i < palette->ncolors; i++) {
        const SDL_Color& c = palette->colors[i];
        unsigned d = (c.r - r) * (c.r - r) + (c.g - g) * (c.g - g) + (c.b - b) * (c.b - b);
        if (d < bestDistance)
            best = i, bestDistance = d;
    }
    return best;
}

inline Uint32 Map(const SDL_PixelFormat* f, Uint8 r, Uint8 g, Uint8 b, Uint8 a)
{
    if (f->palette != NULL)
        return NearestColour(f->palette, r, g, b);
    return (r >> f->Rloss) << f->Rshift | (g >> f->Gloss) << f->Gshift | (b >> f->Bloss) << f->Bshift
        | ((a >> f->Aloss) << f->Ashift & f->Amask);
}

bool SameFormat(const SDL_PixelFormat* a, const SDL_PixelFormat* b)
{
    return a->BitsPerPixel == b->BitsPerPixel && a->Rmask == b->Rmask && a->Gmask == b->Gmask
        && a->Bmask == b->Bmask && a->Amask == b->Amask && a->palette == NULL && b->palette == NULL;
}

// One blended channel: SDL 1.2's per-surface and per-pixel alpha arithmetic.
inline Uint8 Blend(Uint8 s, Uint8 d, Uint8 alpha)
{
    return (Uint8)((((int)s - d) * alpha >> 8) + d);
}

// One row of a keyed blit between surfaces of the same format: w pixels of
// the given size copied, except those equal to the key (alpha aside).
void KeyedRow(const Uint8* s, Uint8* d, int w, int bytes, Uint32 key, Uint32 amask)
{
    if (bytes == 3 && amask == 0) {
        // The display's own format: the game's pictures are drawn this way.
        for (int x = 0; x < w; x++, s += 3, d += 3) {
            if ((Uint32)(s[0] | s[1] << 8 | s[2] << 16) != key)
                d[0] = s[0], d[1] = s[1], d[2] = s[2];
        }
        return;
    }
    for (int x = 0; x < w; x++, s += bytes, d += bytes) {
        Uint32 v = ReadPixel(s, bytes);
        if (amask ? (v & ~amask) != (key & ~amask) : v != key)
            WritePixel(d, bytes, v);
    }
}

// Copies w x h pixels with SDL 1.2's rules: a key-coloured source pixel is
// skipped when the source has its colour key set; with SDL_SRCALPHA and a
// per-surface alpha below 255, or an alpha channel, the source blends.
void LowerBlit(SDL_Surface* src, int sx, int sy, SDL_Surface* dst, int dx, int dy, int w, int h)
{
    const SDL_PixelFormat* sf = src->format;
    const SDL_PixelFormat* df = dst->format;
    const int sb = sf->BytesPerPixel, db = df->BytesPerPixel;
    const bool keyed = (src->flags & SDL_SRCCOLORKEY) != 0;
    const Uint32 key = sf->colorkey;
    const bool blended = (src->flags & SDL_SRCALPHA) && (sf->alpha != SDL_ALPHA_OPAQUE || sf->Amask);
    const bool same = !blended && SameFormat(sf, df);
    for (int y = 0; y < h; y++) {
        const Uint8* s = (const Uint8*)src->pixels + (sy + y) * src->pitch + sx * sb;
        Uint8* d = (Uint8*)dst->pixels + (dy + y) * dst->pitch + dx * db;
        if (same && !keyed) {
            memcpy(d, s, (size_t)w * sb);
            continue;
        }
        if (same) {
            // Between surfaces of one format a pixel's value needs no
            // conversion: each pixel is copied as it is unless it is the key.
            KeyedRow(s, d, w, sb, key, sf->Amask);
            continue;
        }
        for (int x = 0; x < w; x++, s += sb, d += db) {
            Uint32 v = ReadPixel(s, sb);
            if (keyed && (sf->Amask ? (v & ~sf->Amask) == (key & ~sf->Amask) : v == key))
                continue;
            Uint8 r, g, b, a;
            Channels(sf, v, r, g, b, a);
            if (blended) {
                Uint8 alpha = sf->Amask ? a : sf->alpha;
                Uint8 dr, dg, dbl, da;
                Channels(df, ReadPixel(d, db), dr, dg, dbl, da);
                r = Blend(r, dr, alpha), g = Blend(g, dg, alpha), b = Blend(b, dbl, alpha);
                a = da;
            }
            WritePixel(d, db, Map(df, r, g, b, a));
        }
    }
}

SDL_Surface* NewSurface(Uint32 flags, int w, int h, SDL_PixelFormat* format)
{
    SDL_Surface* s = (SDL_Surface*)calloc(1, sizeof(SDL_Surface));
    if (s == NULL || format == NULL) {
        free(s);
        FreeFormat(format);
        SDL_SetError("Out of memory");
        return NULL;
    }
    // SDL 1.2 keeps a row's length in 16 bits: a wider surface cannot be said.
    size_t pitch = ((size_t)(w > 0 ? w : 0) * format->BytesPerPixel + 3) & ~(size_t)3;
    if (w < 0 || h < 0 || pitch > 0xFFFF) {
        free(s);
        FreeFormat(format);
        SDL_SetError("Width or height is too large");
        return NULL;
    }
    s->format = format;
    s->w = w;
    s->h = h;
    s->pitch = (Uint16)pitch;
    s->pixels = calloc((size_t)h * s->pitch + 1, 1);
    if (s->pixels == NULL) {
        free(s);
        FreeFormat(format);
        SDL_SetError("Out of memory");
        return NULL;
    }
    s->flags = flags & ~(SDL_HWSURFACE | SDL_PREALLOC);
    if (format->Amask)
        s->flags |= SDL_SRCALPHA;
    s->clip_rect.w = w;
    s->clip_rect.h = h;
    s->refcount = 1;
    return s;
}

// One row of the display at 24 bits (blue, green, red in memory) as the
// canvas takes it (red, green, blue, opaque): the flip's work on every frame.
void BgrRowToRgba(const Uint8* p, Uint8* out, int w)
{
    int x = 0;
#ifdef __wasm_simd128__
    // Four pixels at a time: 12 bytes in, 16 out. Each load reads 16 bytes,
    // so it stops while 4 bytes of the row are still beyond the four pixels.
    const v128_t order = wasm_i8x16_make(2, 1, 0, 16, 5, 4, 3, 16, 8, 7, 6, 16, 11, 10, 9, 16);
    const v128_t opaque = wasm_i32x4_splat((int)0xFF000000);
    for (; x * 3 + 16 <= w * 3; x += 4, p += 12, out += 16)
        wasm_v128_store(out, wasm_v128_or(wasm_i8x16_swizzle(wasm_v128_load(p), order), opaque));
#endif
    for (; x < w; x++, p += 3, out += 4)
        out[0] = p[2], out[1] = p[1], out[2] = p[0], out[3] = 255;
}

}  // namespace

SDL_Surface* SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags)
{
    if (display != NULL) {
        // SDL_FreeSurface leaves the display alone: let go of it first.
        SDL_Surface* old = display;
        display = NULL;
        SDL_FreeSurface(old);
    }
    free(shown);
    shown = (Uint8*)malloc((size_t)width * height * 4);
    if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        bpp = 24;
    Uint32 r = bpp == 16 ? 0xF800 : 0xFF0000, g = bpp == 16 ? 0x07E0 : 0x00FF00, b = bpp == 16 ? 0x001F : 0x0000FF;
    display = NewSurface(flags & (SDL_FULLSCREEN | SDL_DOUBLEBUF), width, height, MakeFormat(bpp, r, g, b, 0));
    if (shown == NULL || display == NULL) {
        SDL_SetError("Out of memory");
        return NULL;
    }
    return display;
}

SDL_Surface* SDL_GetVideoSurface(void)
{
    return display;
}

int SDL_Flip(SDL_Surface* screen)
{
    if (screen == NULL || screen != display)
        return 0;
    const SDL_PixelFormat* f = screen->format;
    const int bytes = f->BytesPerPixel;
    Uint8* out = shown;
    if (bytes == 3 && f->Rmask == 0xFF0000 && f->Gmask == 0x00FF00 && f->Bmask == 0x0000FF) {
        for (int y = 0; y < screen->h; y++)
            BgrRowToRgba((const Uint8*)screen->pixels + y * screen->pitch, out + (size_t)y * screen->w * 4, screen->w);
        zvweb_present(shown, screen->w, screen->h);
        return 0;
    }
    for (int y = 0; y < screen->h; y++) {
        const Uint8* p = (const Uint8*)screen->pixels + y * screen->pitch;
        for (int x = 0; x < screen->w; x++, p += bytes, out += 4) {
            Uint8 a;
            Channels(f, ReadPixel(p, bytes), out[0], out[1], out[2], a);
            out[3] = 255;
        }
    }
    zvweb_present(shown, screen->w, screen->h);
    return 0;
}

void SDL_UpdateRect(SDL_Surface* screen, Sint32, Sint32, Uint32, Uint32)
{
    SDL_Flip(screen);
}

SDL_Surface* SDL_CreateRGBSurface(Uint32 flags, int width, int height, int depth, Uint32 Rmask, Uint32 Gmask,
                                  Uint32 Bmask, Uint32 Amask)
{
    if (width < 0 || height < 0 || width > 16384 || height > 16384) {
        SDL_SetError("Invalid surface size");
        return NULL;
    }
    return NewSurface(flags, width, height, MakeFormat(depth, Rmask, Gmask, Bmask, Amask));
}

void SDL_FreeSurface(SDL_Surface* surface)
{
    if (surface == NULL || surface == display)
        return;
    if (--surface->refcount > 0)
        return;
    free(surface->pixels);
    FreeFormat(surface->format);
    free(surface);
}

int SDL_LockSurface(SDL_Surface* surface)
{
    surface->locked++;
    return 0;
}

void SDL_UnlockSurface(SDL_Surface* surface)
{
    if (surface->locked > 0)
        surface->locked--;
}

int SDL_SetColors(SDL_Surface* surface, SDL_Color* colors, int first, int count)
{
    SDL_Palette* palette = surface->format->palette;
    if (palette == NULL)
        return 0;
    for (int i = 0; i < count && first + i < palette->ncolors; i++)
        palette->colors[first + i] = colors[i];
    return 1;
}

int SDL_SetColorKey(SDL_Surface* surface, Uint32 flag, Uint32 key)
{
    if (flag & SDL_SRCCOLORKEY) {
        surface->flags |= SDL_SRCCOLORKEY;
        surface->format->colorkey = key;
        if (flag & SDL_RLEACCEL)
            surface->flags |= SDL_RLEACCELOK;
        else
            surface->flags &= ~SDL_RLEACCELOK;
    } else {
        surface->flags &= ~(SDL_SRCCOLORKEY | SDL_RLEACCELOK);
        surface->format->colorkey = 0;
    }
    return 0;
}

int SDL_SetAlpha(SDL_Surface* surface, Uint32 flag, Uint8 value)
{
    if (flag & SDL_SRCALPHA) {
        surface->flags |= SDL_SRCALPHA;
        surface->format->alpha = value;
    } else {
        surface->flags &= ~SDL_SRCALPHA;
        surface->format->alpha = SDL_ALPHA_OPAQUE;
    }
    return 0;
}

Uint32 SDL_MapRGB(const SDL_PixelFormat* const format, const Uint8 r, const Uint8 g, const Uint8 b)
{
    if (format->palette != NULL)
        return NearestColour(format->palette, r, g, b);
    return (r >> format->Rloss) << format->Rshift | (g >> format->Gloss) << format->Gshift
        | (b >> format->Bloss) << format->Bshift | format->Amask;
}

SDL_Surface* SDL_ConvertSurface(SDL_Surface* src, SDL_PixelFormat* fmt, Uint32 flags)
{
    SDL_Surface* copy = SDL_CreateRGBSurface(flags, src->w, src->h, fmt->BitsPerPixel, fmt->Rmask, fmt->Gmask,
                                             fmt->Bmask, fmt->Amask);
    if (copy == NULL)
        return NULL;
    if (fmt->palette != NULL && copy->format->palette != NULL)
        SDL_SetColors(copy, fmt->palette->colors, 0, fmt->palette->ncolors);
    // A plain copy of every pixel: neither key nor alpha applies while converting.
    Uint32 savedFlags = src->flags;
    src->flags &= ~(SDL_SRCCOLORKEY | SDL_SRCALPHA);
    LowerBlit(src, 0, 0, copy, 0, 0, src->w, src->h);
    src->flags = savedFlags;
    if (savedFlags & SDL_SRCCOLORKEY) {
        Uint8 r, g, b, a;
        Channels(src->format, src->format->colorkey, r, g, b, a);
        SDL_SetColorKey(copy, SDL_SRCCOLORKEY | (flags & SDL_RLEACCELOK ? SDL_RLEACCEL : 0),
                        Map(copy->format, r, g, b, a));
    }
    if (savedFlags & SDL_SRCALPHA)
        SDL_SetAlpha(copy, SDL_SRCALPHA, src->format->alpha);
    else if (!copy->format->Amask)
        copy->flags &= ~SDL_SRCALPHA;
    return copy;
}

SDL_Surface* SDL_DisplayFormat(SDL_Surface* surface)
{
    if (display == NULL) {
        SDL_SetError("No video mode has been set");
        return NULL;
    }
    Uint32 flags = SDL_SWSURFACE | (surface->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA | SDL_RLEACCELOK));
    return SDL_ConvertSurface(surface, display->format, flags);
}

// SDL 1.2's clipping: the source rectangle against the source, then the
// destination against its clip rectangle; the final rectangle is written back.
int SDL_UpperBlit(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect)
{
    if (src == NULL || dst == NULL) {
        SDL_SetError("SDL_UpperBlit: passed a NULL surface");
        return -1;
    }
    SDL_Rect whole = {0, 0, 0, 0};
    if (dstrect == NULL)
        dstrect = &whole;
    int srcx, srcy, w, h;
    if (srcrect != NULL) {
        srcx = srcrect->x;
        w = srcrect->w;
        if (srcx < 0) {
            w += srcx;
            dstrect->x -= srcx;
            srcx = 0;
        }
        if (src->w - srcx < w)
            w = src->w - srcx;
        srcy = srcrect->y;
        h = srcrect->h;
        if (srcy < 0) {
            h += srcy;
            dstrect->y -= srcy;
            srcy = 0;
        }
        if (src->h - srcy < h)
            h = src->h - srcy;
    } else {
        srcx = srcy = 0;
        w = src->w;
        h = src->h;
    }
    const SDL_Rect& clip = dst->clip_rect;
    int dx = clip.x - dstrect->x;
    if (dx > 0) {
        w -= dx;
        dstrect->x += dx;
        srcx += dx;
    }
    dx = dstrect->x + w - clip.x - clip.w;
    if (dx > 0)
        w -= dx;
    int dy = clip.y - dstrect->y;
    if (dy > 0) {
        h -= dy;
        dstrect->y += dy;
        srcy += dy;
    }
    dy = dstrect->y + h - clip.y - clip.h;
    if (dy > 0)
        h -= dy;
    if (w > 0 && h > 0) {
        dstrect->w = w;
        dstrect->h = h;
        LowerBlit(src, srcx, srcy, dst, dstrect->x, dstrect->y, w, h);
        return 0;
    }
    dstrect->w = dstrect->h = 0;
    return 0;
}

void SDL_WM_SetCaption(const char*, const char*)
{
    // The page has its own title.
}

void SDL_WM_SetIcon(SDL_Surface*, Uint8*)
{
    // The page has its own icon.
}

int SDL_WM_ToggleFullScreen(SDL_Surface*)
{
    // The game always fills its place on the page; the page itself takes
    // the browser's full screen on Alt+Enter.
    SDL_SetError("The page switches full screen itself");
    return 0;
}

int SDL_ShowCursor(int toggle)
{
    static int shown = SDL_ENABLE;
    if (toggle == SDL_ENABLE || toggle == SDL_DISABLE) {
        shown = toggle;
        zvweb_show_pointer(toggle == SDL_ENABLE);
    }
    return shown;
}
