// The game state, the frame loop and the title, intro and pause handlers.
#include "game/zarvell2.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/keys.h"
#include "engine/text.h"
#include "engine/zvengine.h"
#include "game/bestsplay.h"
#include "game/bestsscreen.h"
#include "game/keysetup.h"
#include "game/replay.h"
#include "game/rules.h"
#include "game/runclock.h"
#include "globals.h"
#include "levelfile/pack.h"
#include "levels/levels.h"
#include "sound/playsound.h"

int mode = MODE_TITLE;
int level = 1;
bool falling = true;
bool jumping = false;
int jumpingHeight = 0;
int location = 0;
int levelEnd = 0;
Uint32 startTime = 0;
int gameSpeed = FULL_SPEED;
int touchScreen = 0;

zve_Object object[MAX_OBJECTS];
int numObjects = 0;
zve_Object player;
zve_Object background;
zve_Object kiwis;

bool pauseKeyDown = false;
bool enterKeyDown = false;

bool playMusic = false;
Uint32 musicTicks = 0;
SDL_AudioSpec fmt;

static const char* const MUSIC_FILE = "data/snd/addiction.wav";
static const Uint32 MUSIC_PERIOD = 36000;  // ms between starts; the track is as long

void OpenAudio()
{
    SetSoundFormat(fmt);
    // SDL's "dummy" driver gets a buffer size it keeps (see playsound.h). The
    // driver is chosen when SDL's audio starts, so audio is started first and
    // the driver asked before the device is opened: an open with the wrong
    // size lets that driver write past the buffer at once, closed or not.
    char driver[32];
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && SDL_AudioDriverName(driver, sizeof driver) != NULL &&
        strcmp(driver, "dummy") == 0)
        fmt.samples = SOUND_SAMPLES_DUMMY_DRIVER;
    int opened = SDL_OpenAudio(&fmt, NULL);
    if (opened < 0) {
        fputs(NO_AUDIO_MESSAGE, stdout);
        fflush(stdout);
    }
    SDL_PauseAudio(0);
}

Uint32 Stretched(Uint32 ms)
{
    return ms * FULL_SPEED / (Uint32)gameSpeed;
}

bool MusicDue(Uint32 lastStart, Uint32 now)
{
    return lastStart == 0 || now - lastStart > MUSIC_PERIOD;
}

bool PausePressed()
{
    bool down = CheckKey(KEY_PAUSE);
    // A press seen as an event counts even when it began and ended within one
    // late frame, which reading the key's state alone would miss.
    bool pressed = zve_KeyWentDown(KEY_PAUSE) || (down && !pauseKeyDown);
    pauseKeyDown = down;
    return pressed;
}

namespace {

// The box the pause's words are drawn in, centred on the screen, and what the
// play's picture holds under it while they show.
const int PAUSE_BOX_W = 360, PAUSE_BOX_H = 96, PAUSE_BOX_Y = 180;
Uint8 underPauseBox[PAUSE_BOX_W * PAUSE_BOX_H * 4];

// Copies the box between the screen and the store: to the store with `save`, back without.
void CopyPauseBox(bool save)
{
    SDL_Surface* s = zve_screen;
    int bpp = s->format->BytesPerPixel;
    int x0 = (s->w - PAUSE_BOX_W) / 2;
    if (x0 < 0 || s->h < PAUSE_BOX_Y + PAUSE_BOX_H || bpp > 4)
        return;
    if (SDL_MUSTLOCK(s))
        SDL_LockSurface(s);
    for (int y = 0; y < PAUSE_BOX_H; y++) {
        Uint8* row = (Uint8*)s->pixels + (PAUSE_BOX_Y + y) * s->pitch + x0 * bpp;
        Uint8* kept = underPauseBox + y * PAUSE_BOX_W * bpp;
        if (save)
            memcpy(kept, row, PAUSE_BOX_W * bpp);
        else
            memcpy(row, kept, PAUSE_BOX_W * bpp);
    }
    if (SDL_MUSTLOCK(s))
        SDL_UnlockSurface(s);
}

}  // namespace

void PauseText(char* out, size_t room)
{
    const char* name = zve_KeyName(zve_inputKeys[zve_InputOf(KEY_PAUSE)][0]);
    snprintf(out, room, "%s to go on", name != NULL ? name : "p");
}

void DrawPauseWords()
{
    if (zve_screen == NULL)
        return;
    CopyPauseBox(true);
    int x0 = (zve_screen->w - PAUSE_BOX_W) / 2;
    zve_FillBox(zve_screen, x0, PAUSE_BOX_Y, PAUSE_BOX_W, PAUSE_BOX_H, 0x242246);
    zve_FillBox(zve_screen, x0 + 4, PAUSE_BOX_Y + 4, PAUSE_BOX_W - 8, PAUSE_BOX_H - 8, 0x2e3a70);
    zve_DrawText(zve_screen, "paused", zve_screen->w / 2, PAUSE_BOX_Y + 14, ZVE_TEXT_CENTRE, 4, 0xf8c440, 0x181425);
    char goOn[80];
    PauseText(goOn, sizeof goOn);
    zve_DrawText(zve_screen, goOn, zve_screen->w / 2, PAUSE_BOX_Y + 64, ZVE_TEXT_CENTRE, 2, 0xfafaf4, 0x181425);
}

void PutBackUnderPauseWords()
{
    if (zve_screen != NULL)
        CopyPauseBox(false);
}

void FlipWithPauseShown()
{
    DrawPauseWords();
    SDL_Flip(zve_screen);
    PutBackUnderPauseWords();
}

void MainLoop()
{
    // A recording, or a best's demo, asked for in the frame before begins
    // here, where the game's own recording begins at start-up.
    StartAskedRecording();
    StartAskedBestDemo();
    // A demo keeps (or gives back) what each frame read, nested frames too.
    zve_DemoNewFrame();
    zve_NewInputFrame();
    // A level finished in the frame just written: a best is kept with the demo up to here.
    KeepNewBests();
    startTime = zve_GetTicks();

    // A player who turns to another window, or minimises the game, finds the
    // level where it was left.
    if (zve_FocusLost() && mode == MODE_LEVEL)
        mode = MODE_PAUSE;
    CountFrame();

    if (playMusic && MusicDue(musicTicks, zve_GetTicks())) {
        // Set before trying, so a failed start is tried again only 36 s later.
        musicTicks = zve_GetTicks();
        // No memory is handed back here: a start of the unchanged music copies
        // its kept samples into the slot's old buffer and frees nothing.
        PlaySound(MUSIC_FILE);
    }

    switch (mode) {
    case MODE_LEVEL: Level(); break;
    case MODE_INTRO: Intro(); break;
    case MODE_TITLE: Title(); break;
    case MODE_PAUSE: Pause(); break;
    case MODE_KEYS: KeySetup(); break;
    case MODE_BESTS: BestsScreen(); break;
    default: break;
    }

    if (timerShown)
        DrawTimer();
    if (mode == MODE_PAUSE)
        FlipWithPauseShown();
    else
        SDL_Flip(zve_screen);

    // Closing the window is the player's other way out. Full screen has no
    // close button, and there the game reads nothing but the keys.
    bool escape = CheckKey(SDLK_ESCAPE);
    bool takenBySetup = KeySetupTakesEscape(escape);
    // Asked every frame: the end of a best's demo brings the bests screen back here.
    if (BestsScreenTakesEscape(escape) || takenBySetup)
        escape = false;
    if (escape || (zve_QuitRequested() && !zve_FullScreen()))
        exit(1);

    // The next frame reads the pause key in level play and in the pause; any
    // other frame follows it here, so that a press begun on the title is not
    // taken for a new one when play begins.
    if (mode != MODE_LEVEL && mode != MODE_PAUSE) {
        pauseKeyDown = CheckKey(KEY_PAUSE);
        zve_KeyWentDown(KEY_PAUSE);
    }

    // Short sleeps rather than one long one keep the frame close to its period.
    const Uint32 period = Stretched(FRAME_MS);
    while (zve_GetTicks() - startTime <= period - 1)
        zve_Delay(1);
    zve_Delay(1);
}

void ResetTitleState()
{
    mode = MODE_TITLE;
    level = 1;
    falling = true;
    jumping = false;
    jumpingHeight = 0;
    location = 0;
    levelEnd = 0;
    numObjects = 0;
    player.SetPos(0, 0);
    pauseKeyDown = false;
    enterKeyDown = false;
    playMusic = false;
    musicTicks = 0;
}

// The pack chosen (--levels), named on the title between "Press Enter" and
// the ground, with its own line under it: what Enter starts is the pack's.
static void DrawPackOnTitle()
{
    if (packLevels == NULL || packLevels != levelPack.description)
        return;
    char byline[2 * PACK_TEXT_ROOM + 8];
    snprintf(byline, sizeof byline, "%s by %s", levelPack.index.name, levelPack.index.author);
    int size = zve_TextWidth(byline, 2) > 360 ? 1 : 2;
    zve_DrawText(zve_screen, byline, 320, 392, ZVE_TEXT_CENTRE, size, 0xffd75e, 0x202040);
    if (levelPack.index.titleLine[0] != '\0')
        zve_DrawText(zve_screen, levelPack.index.titleLine, 320, 416, ZVE_TEXT_CENTRE, 1, 0xffffff, 0x202040);
}

void Title()
{
    // On a touch screen the title names the page's buttons, not the keys.
    SetBackground(touchScreen ? "data/art/title-touch.png" : "data/art/title.png");
    background.Draw();
    // The picture lists the default keys; once the player has changed any, the keys in effect.
    if (!touchScreen && !zve_KeysAreDefault())
        DrawKeysInEffect();
    DrawPackOnTitle();
    SDL_Flip(zve_screen);

    // A new press: Enter still held from the end screen (or from before the
    // game began its last run) does not start the next one unseen.
    bool enterDown = CheckKey(SDLK_RETURN);
    bool started = enterDown && !enterKeyDown;
    enterKeyDown = enterDown;
    if (started) {
        if (level == 0)
            level = 1;
        mode = MODE_INTRO;
        playMusic = true;
        StartRunClock();
    } else if (KeySetupAsked()) {
        OpenKeySetup();
    } else if (BestsScreenAsked()) {
        OpenBestsScreen();
    }
}

void Intro()
{
    // After the end screen, the MODE_TITLE and level 0 that it left stand.
    bool playable = level >= 1 && level <= PlayableLevels();
    if (!playable && level != PlayableLevels() + 1) {
        // No level and no end screen by that number: nothing to wait for, so
        // back to the title, as after the end screen.
        level = 0;
        mode = MODE_TITLE;
        return;
    }
    LoadLevel(level);
    if (playable)
        mode = MODE_LEVEL;
}

void Pause()
{
    if (PausePressed())
        mode = MODE_LEVEL;
}
