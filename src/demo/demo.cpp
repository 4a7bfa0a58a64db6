// Demos in the game: the engine's inputs handed to the recorder or the player, the frames they mark, and the state they check.
#include "demo/demo.h"

#include <cstdio>
#include <cstdlib>

#include "demo/session.h"
#include "engine/tools.h"
#include "engine/zvengine.h"

int zve_demoMode = ZVE_DEMO_OFF;
int (*zve_demoState)(long long value[ZVE_DEMO_STATE_VALUES]) = NULL;
void (*zve_demoEnded)(void) = NULL;
void (*zve_demoAstray)(long frame, const char* what) = NULL;

char zve_demoFile[4096];
long zve_demoFrames = 0;
Uint32 (*zve_demoLiveTicks)(void) = NULL;
void (*zve_demoLiveDelay)(Uint32) = NULL;
Uint32 zve_demoNow = 0;
zve_DemoFrame zve_demoCurrent;

namespace {

// A test-only watch on the pictures: every 50th frame's screen hashed into this file.
FILE* screensOut = NULL;

int KeyIndex(int key)
{
    for (int i = 0; i < ZVE_DEMO_KEYS; i++)
        if (zve_demoKeys[i] == key)
            return i;
    return -1;
}

// FNV-1a over the colours of every pixel, the same whatever the display's
// pixel format. The browser's SDL layer has no pixel reading, nor this test watch.
unsigned long long HashScreen()
{
    unsigned long long h = ZVE_FNV64_START;
#ifndef __EMSCRIPTEN__
    SDL_Surface* s = zve_screen;
    if (s == NULL)
        return h;
    if (SDL_MUSTLOCK(s))
        SDL_LockSurface(s);
    int bpp = s->format->BytesPerPixel;
    for (int y = 0; y < s->h; y++) {
        const Uint8* row = (const Uint8*)s->pixels + y * s->pitch;
        for (int x = 0; x < s->w; x++) {
            Uint32 pixel = 0;
            const Uint8* p = row + x * bpp;
            if (bpp == 1)
                pixel = *p;
            else if (bpp == 2)
                pixel = *(const Uint16*)p;
            else if (bpp == 3)
                pixel = SDL_BYTEORDER == SDL_LIL_ENDIAN ? p[0] | p[1] << 8 | p[2] << 16 : p[2] | p[1] << 8 | p[0] << 16;
            else
                pixel = *(const Uint32*)p;
            Uint8 rgb[3];
            Uint8 alpha;
            SDL_GetRGBA(pixel, s->format, &rgb[0], &rgb[1], &rgb[2], &alpha);
            h = zve_Fnv64(h, rgb, sizeof rgb);
        }
    }
    if (SDL_MUSTLOCK(s))
        SDL_UnlockSurface(s);
#endif
    return h;
}

void WatchScreens()
{
    if (screensOut == NULL && getenv("ZARVELL2_DEMO_SCREENS") != NULL) {
        screensOut = fopen(getenv("ZARVELL2_DEMO_SCREENS"), "w");
        if (screensOut == NULL)
            unsetenv("ZARVELL2_DEMO_SCREENS");
    }
    if (screensOut != NULL && zve_demoFrames % 50 == 0) {
        fprintf(screensOut, "%ld %016llx", zve_demoFrames, HashScreen());
        long long value[ZVE_DEMO_STATE_VALUES];
        int values = zve_demoState != NULL ? zve_demoState(value) : 0;
        for (int i = 0; i < values && i < ZVE_DEMO_STATE_VALUES; i++)
            fprintf(screensOut, " %lld", value[i]);
        fputc('\n', screensOut);
        fflush(screensOut);
    }
}

}  // namespace

void zve_DemoBeginInputs(Uint32 (*ticks)(void), void (*delay)(Uint32))
{
    zve_demoLiveTicks = zve_GetTicks;
    zve_demoLiveDelay = zve_Delay;
    zve_GetTicks = ticks;
    zve_Delay = delay;
    // The engine's inputs pass through the demo from now on; it hands back
    // what the keyboard says whenever no demo is on.
    zve_readKey = zve_DemoKey;
    zve_readPress = zve_DemoPress;
    zve_readFocus = zve_DemoFocusLost;
}

void zve_DemoRestoreLiveInputs()
{
    if (zve_demoLiveTicks != NULL) {
        zve_GetTicks = zve_demoLiveTicks;
        zve_Delay = zve_demoLiveDelay;
    }
    zve_demoLiveTicks = NULL;
    zve_demoLiveDelay = NULL;
    zve_demoMode = ZVE_DEMO_OFF;
}

void zve_DemoNewFrame()
{
    if (zve_demoMode == ZVE_DEMO_RECORDING) {
        if (!zve_RecordFrameEnd())
            return;
    } else if (zve_demoMode == ZVE_DEMO_PLAYING) {
        if (!zve_PlayFrameEnd())
            return;
    } else {
        return;
    }
    zve_demoFrames++;
    WatchScreens();
}

void zve_FinishDemo()
{
    if (zve_demoMode == ZVE_DEMO_RECORDING) {
        if (!zve_FinishRecording())
            return;
    } else if (zve_demoMode == ZVE_DEMO_PLAYING) {
        zve_DemoRestoreLiveInputs();
    }
    zve_CloseLoadedDemo();
    if (screensOut != NULL) {
        fclose(screensOut);
        screensOut = NULL;
    }
}

int zve_DemoStateCheck()
{
    long long value[ZVE_DEMO_STATE_VALUES];
    int values = zve_demoState != NULL ? zve_demoState(value) : 0;
    if (values < 0 || values > ZVE_DEMO_STATE_VALUES)
        values = 0;
    // FNV-1a over the numbers' bytes, folded to one byte: a frame gone astray
    // shows within a frame or two, for a byte a frame.
    Uint32 h = ZVE_FNV32_START;
    for (int i = 0; i < values; i++) {
        Uint8 bytes[8];   // little-endian, whatever the machine
        for (int b = 0; b < 8; b++)
            bytes[b] = (Uint8)((unsigned long long)value[i] >> (8 * b));
        h = zve_Fnv32(h, bytes, sizeof bytes);
    }
    return (int)((h ^ h >> 8 ^ h >> 16 ^ h >> 24) & 0xff);
}

Uint32 zve_DemoClockNow()
{
    return zve_demoNow;
}

long zve_DemoFramesPlayed()
{
    return zve_demoFrames;
}

const char* zve_DemoPath()
{
    return zve_demoFile;
}

bool zve_DemoKey(int key, bool live)
{
    if (zve_demoMode == ZVE_DEMO_RECORDING)
        return zve_RecordKey(KeyIndex(key), live);
    if (zve_demoMode == ZVE_DEMO_PLAYING)
        return zve_PlayKey(key, KeyIndex(key), live);
    return live;
}

bool zve_DemoPress(int key, bool live)
{
    if (zve_demoMode == ZVE_DEMO_RECORDING)
        return zve_RecordPress(KeyIndex(key), live);
    if (zve_demoMode == ZVE_DEMO_PLAYING)
        return zve_PlayPress(KeyIndex(key));
    return live;
}

bool zve_DemoFocusLost(bool live)
{
    if (zve_demoMode == ZVE_DEMO_RECORDING)
        return zve_RecordFocus(live);
    if (zve_demoMode == ZVE_DEMO_PLAYING)
        return zve_PlayFocus();
    return live;
}
