// The bests screen (MODE_BESTS): each level's and the whole game's best, plain and assisted apart, and their demos played.
#include "game/bestsscreen.h"

#include <cstdio>
#include <cstring>

#include "desktop/pad.h"
#include "engine/keys.h"
#include "engine/text.h"
#include "game/bestsplay.h"
#include "game/replay.h"
#include "game/runclock.h"
#include "game/zarvell2.h"
#include "globals.h"
#include "player/bests.h"

bool bestDemoShown = false;

namespace {

// Colours of the screens drawn with text (the palette of the pictures).
const Uint32 NIGHT = 0x242246, BLUE = 0x3862b2, INK = 0x181425;
const Uint32 WHITE = 0xfafaf4, LEMON = 0xffec82, CLOUDSHADE = 0xb8cce8, GOLD = 0xf8c440;

const char* const KIND_WORDS[BESTS_KINDS] = {"level 1", "level 2", "level 3", "whole game"};

Bests shown;                    // the bests as read when the screen opened
int row = 0;                    // the row chosen
char message[160] = "";
bool escapeTaken = false;       // Escape left the screen or a demo: it quits nothing until let go of
bool playAsked = false;         // the chosen best's demo begins with the next frame
bool demoOver = false;          // the demo shown ended, or Escape left it
int speedBefore = FULL_SPEED;   // the game's speed, put back when the demo is over
bool padWasPointing[3];         // up, down, left as last seen, to act on a push once
bool padWasPressing = false;
bool padUpOnTitle = true;       // on the title: the pad pointed up last frame (at first true: no stale push)
char demoPath[4096 + 64];

// The rows in the screen's order: the plain bests first, then the assisted.
int AssistedOf(int r)
{
    return r / BESTS_KINDS == 0 ? BESTS_PLAIN : BESTS_ASSISTED;
}

// A replayed best's demo has ended (its last frame played, or the recording's
// Escape): the screen comes back at the end of this frame.
void DemoEnded()
{
    demoOver = true;
    // Ended at the start of a frame, as a best's demo does: the screen is this
    // frame's, not what the demo's game would do next with the live keys.
    mode = MODE_BESTS;
}

// Escape while a best's demo is shown leaves the demo, not the game.
bool EscapeLeavesGame()
{
    if (!bestDemoShown)
        return true;
    demoOver = true;
    return false;
}

// Back from a best's demo to the screen, the game as start-up left it.
void LeaveDemo()
{
    zve_FinishDemo();
    bestDemoShown = false;
    demoOver = false;
    gameSpeed = speedBefore;
    ResetTitleState();
    mode = MODE_BESTS;
    zve_ForgetKeyPresses();
    for (bool& was : padWasPointing)
        was = true;
    padWasPressing = true;
}

void LeaveScreen()
{
    zve_ForgetKeyPresses();
    zve_KeyWentDown(SDLK_F2);
    padUpOnTitle = true;
    // The session is recorded again from the title.
    RestartSessionRecording();
}

// Asks for the chosen best's demo, checked now and begun with the next frame.
void PlayChosen()
{
    BestsRow r;
    BestsScreenRow(shown, row, r);
    const char* folder = BestsFolderInPlay();
    if (!r.playable || folder == NULL) {
        snprintf(message, sizeof message, "No best of %s%s yet: there is no demo to play.",
                 r.assisted == BESTS_ASSISTED ? "an assisted " : "", r.what);
        return;
    }
    BestDemoPath(folder, r.assisted, r.kind, shown.frames[r.assisted][r.kind], demoPath, sizeof demoPath);
    // Loaded and checked now (a damaged demo is named on the terminal), played from the next frame.
    zve_DemoHeader header;
    bool ok = zve_LoadDemo(demoPath) && zve_DemoHeaderOf(header) && header.start == 0 && header.pack[0] == '\0';
    if (!ok) {
        zve_FinishDemo();
        snprintf(message, sizeof message, "That best's demo cannot be played: the terminal says why.");
        return;
    }
    // Another version may play it otherwise, and a demo gone astray ends the
    // game: --verify tells whether it still replays true.
    if (strcmp(header.gameVersion, GameVersion()) != 0) {
        zve_FinishDemo();
        snprintf(message, sizeof message, "That best was set with version %.32s of the game; --verify tells if this "
                 "one plays it true.", header.gameVersion);
        return;
    }
    playAsked = true;
    message[0] = '\0';
}

void Move(int rows)
{
    row = (row + rows + BESTS_SCREEN_ROWS) % BESTS_SCREEN_ROWS;
}

// Acts on one press of a key; false once the screen is left.
bool TakeKey(int key)
{
    switch (key) {
    case SDLK_UP: Move(-1); break;
    case SDLK_DOWN: Move(1); break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: PlayChosen(); break;
    case SDLK_ESCAPE:
        escapeTaken = true;
        LeaveScreen();
        return false;
    case SDLK_F2:
        LeaveScreen();
        return false;
    default: break;
    }
    return true;
}

// The pad: up and down choose, left goes back, a button plays; each acts once.
// False once the screen is left.
bool ReadPad()
{
    static const int DIRECTIONS[3] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT};
    for (int d = 0; d < 3; d++) {
        bool now = zve_PadPoints(DIRECTIONS[d]);
        bool pushed = now && !padWasPointing[d];
        padWasPointing[d] = now;
        if (pushed && d == 2) {
            LeaveScreen();
            return false;
        }
        if (pushed)
            Move(DIRECTIONS[d] == SDLK_UP ? -1 : 1);
    }
    bool pressing = zve_PadButtonHeld() >= 0;
    if (pressing && !padWasPressing)
        PlayChosen();
    padWasPressing = pressing;
    return true;
}

void DrawRow(int r, int y)
{
    BestsRow line;
    BestsScreenRow(shown, r, line);
    bool chosen = r == row;
    if (chosen)
        zve_FillBox(zve_screen, 24, y - 3, 592, 22, BLUE);
    Uint32 colour = line.playable ? (chosen ? LEMON : WHITE) : CLOUDSHADE;
    zve_DrawText(zve_screen, line.what, 56, y, ZVE_TEXT_LEFT, 2, colour, INK);
    zve_DrawText(zve_screen, line.time, 330, y, ZVE_TEXT_RIGHT, 2, chosen ? GOLD : colour, INK);
    zve_DrawText(zve_screen, line.date, 380, y, ZVE_TEXT_LEFT, 2, colour, INK);
    if (chosen && line.playable)
        zve_DrawText(zve_screen, "Enter: demo", 604, y + 4, ZVE_TEXT_RIGHT, 1, GOLD);
}

void DrawScreen()
{
    zve_FillBox(zve_screen, 0, 0, 640, 480, NIGHT);
    zve_FillBox(zve_screen, 16, 62, 608, 2, BLUE);
    zve_DrawText(zve_screen, "Your bests", 320, 16, ZVE_TEXT_CENTRE, 4, GOLD, INK);
    zve_DrawText(zve_screen, "time", 330, 70, ZVE_TEXT_RIGHT, 1, CLOUDSHADE);
    zve_DrawText(zve_screen, "set on", 380, 70, ZVE_TEXT_LEFT, 1, CLOUDSHADE);
    for (int part = 0; part < 2; part++) {
        int top = 86 + part * 150;
        zve_DrawText(zve_screen, part == 0 ? "plain runs" : "assisted runs (c held, or slower)", 32, top,
                     ZVE_TEXT_LEFT, 1, GOLD);
        for (int k = 0; k < BESTS_KINDS; k++)
            DrawRow(part * BESTS_KINDS + k, top + 18 + k * 28);
    }
    zve_FillBox(zve_screen, 16, 408, 608, 2, BLUE);
    zve_DrawText(zve_screen, message, 320, 416, ZVE_TEXT_CENTRE, 1, LEMON);
    zve_DrawText(zve_screen, "\x82 \x83 choose a best, Enter plays its demo (Escape: back here), Escape: the title.",
                 320, 436, ZVE_TEXT_CENTRE, 1, WHITE);
    zve_DrawText(zve_screen, "Pad: up and down to choose, a button to play, left for the title.", 320, 450,
                 ZVE_TEXT_CENTRE, 1, WHITE);
}

}  // namespace

void BestsScreenRow(const Bests& b, int r, BestsRow& out)
{
    bool inRange = r >= 0 && r < BESTS_SCREEN_ROWS;
    out.assisted = inRange ? AssistedOf(r) : BESTS_PLAIN;
    out.kind = inRange ? r % BESTS_KINDS : 0;
    long frames = inRange ? b.frames[out.assisted][out.kind] : BESTS_NONE;
    out.playable = frames != BESTS_NONE;
    snprintf(out.what, sizeof out.what, "%s", KIND_WORDS[out.kind]);
    if (out.playable)
        FormatRunTime(frames, out.time, sizeof out.time);
    else
        snprintf(out.time, sizeof out.time, "-");
    FormatBestDate(out.playable ? b.dates[out.assisted][out.kind] : BESTS_NO_DATE, out.date, sizeof out.date);
}

bool BestsScreenAsked()
{
    // As for the key set-up: never in a replay, nor in a recording the player
    // asked for. F2 and the pad are read live: a demo holds neither.
    if (zve_demoMode == ZVE_DEMO_PLAYING || (zve_demoMode == ZVE_DEMO_RECORDING && recordFile != NULL))
        return false;
    bool padUp = zve_PadPoints(SDLK_UP);
    bool pushed = padUp && !padUpOnTitle;
    padUpOnTitle = padUp;
    return zve_KeyWentDown(SDLK_F2) || pushed;
}

void OpenBestsScreen()
{
    if (zve_demoMode == ZVE_DEMO_RECORDING) {
        FinishKeepingBests();
        zve_FinishDemo();
    }
    mode = MODE_BESTS;
    DefaultBests(shown);
    const char* folder = BestsFolderInPlay();
    if (folder != NULL)
        ReadBestsFile(folder, shown);
    row = 0;
    for (int r = BESTS_SCREEN_ROWS - 1; r >= 0; r--) {
        BestsRow line;
        BestsScreenRow(shown, r, line);
        if (line.playable)
            row = r;
    }
    if (folder == NULL && levelsPath != NULL)
        snprintf(message, sizeof message, "A level pack's runs keep no bests: yours show without --levels.");
    else if (folder == NULL)
        snprintf(message, sizeof message, "No bests are kept: neither XDG_DATA_HOME nor HOME says where.");
    else
        message[0] = '\0';
    playAsked = demoOver = false;
    zve_escapeLeaves = EscapeLeavesGame;
    for (bool& was : padWasPointing)
        was = true;
    padWasPressing = true;
    zve_ForgetKeyPresses();
}

void BestsScreen()
{
    if (playAsked)
        return;
    if (ReadPad()) {
        int key;
        while (mode == MODE_BESTS && !playAsked && (key = zve_NextKeyPressed()) != 0)
            if (!TakeKey(key))
                break;
    }
    if (mode == MODE_BESTS)
        DrawScreen();
}

void StartAskedBestDemo()
{
    if (!playAsked)
        return;
    playAsked = false;
    zve_DemoHeader header;
    zve_DemoHeaderOf(header);
    speedBefore = gameSpeed;
    ResetTitleState();
    gameSpeed = header.speed;
    zve_demoState = DemoStateValues;
    zve_demoEnded = DemoEnded;
    bestDemoShown = true;
    demoOver = false;
    // At the pace it was played (--fast: without waiting, as for --play).
    zve_PlayDemo(fastPlay);
}

bool BestsScreenTakesEscape(bool escapeDown)
{
    if (bestDemoShown && (escapeDown || demoOver)) {
        escapeTaken = escapeTaken || escapeDown;
        LeaveDemo();
        return true;
    }
    if (!escapeDown)
        escapeTaken = false;
    return bestDemoShown || mode == MODE_BESTS || escapeTaken;
}

const char* BestsScreenMessage()
{
    return message;
}

int BestsScreenChosenRow()
{
    return row;
}
