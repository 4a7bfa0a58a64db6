// The run's clock: frames of level play counted as the game plays them, the assists used, and the timer drawn from them.
#include "game/runclock.h"

#include <cstdio>
#include <cstring>

#include "demo/demo.h"
#include "engine/text.h"
#include "game/bestsplay.h"
#include "globals.h"
#include "levels/levels.h"
#include "player/bests.h"

long levelFrames[MAX_TIMED_LEVELS];
long runFrames = 0;
int levelsFinished = 0;
bool runStarted = false;
bool harmlessUsed = false;
int runSpeed = FULL_SPEED;
long splitShownUntil = 0;
int runFirstLevel = 1;
void (*runEnding)(void) = NULL;

namespace {

FrameStart frameStart = {-1, MODE_TITLE, 0};

// Colours of the timer (the palette of the pictures).
const Uint32 WHITE = 0xfafaf4, INK = 0x181425, LEMON = 0xffec82, GREEN = 0x5ac85a, RED = 0xe8504a;
const int RIGHT_EDGE = 632;      // the timer's right edge, 8 pixels in from the screen's
const int TOP = 6;

// Draws `text` right-aligned at `right`, each character in a cell of the
// same width, so that the digits stand still as they change.
void DrawFixed(const char* text, int right, int y, int size, Uint32 colour)
{
    const int cell = 6 * size;
    int n = (int)strlen(text);
    for (int i = 0; i < n; i++) {
        char one[2] = {text[i], '\0'};
        int centre = right - (n - i) * cell + cell / 2;
        zve_DrawText(zve_screen, one, centre, y, ZVE_TEXT_CENTRE, size, colour, INK);
    }
}

// "+00:01.20", "-00:00.40" or the plus-minus "0.00" of a tie: a split against the best, in colour.
void DrawDifference(long frames, long best, int right, int y)
{
    char text[40];
    if (FormatSplitDifference(frames, best, text, sizeof text) == 0)
        return;
    long d = frames - best;
    DrawFixed(text, right, y, 1, d < 0 ? GREEN : d > 0 ? RED : WHITE);
}

}  // namespace

const char* const NEW_BEST_WORDS = "new best";

int FormatSplitDifference(long frames, long best, char* out, size_t room)
{
    if (room == 0)
        return 0;
    out[0] = '\0';
    if (best <= 0)
        return 0;
    long d = frames - best;
    int n;
    if (d == 0)
        n = snprintf(out, room, "%c0.00", ZVE_PLUS_MINUS);
    else {
        char time[32];
        FormatRunTime(d < 0 ? -d : d, time, sizeof time);
        n = snprintf(out, room, "%c%s", d < 0 ? '-' : '+', time);
    }
    return n < 0 ? 0 : n >= (int)room ? (int)room - 1 : n;
}

void StartRunClock()
{
    if (runStarted && runEnding != NULL)
        runEnding();
    memset(levelFrames, 0, sizeof levelFrames);
    runFrames = 0;
    levelsFinished = 0;
    runStarted = true;
    harmlessUsed = false;
    runSpeed = gameSpeed;
    runFirstLevel = level;
    splitShownUntil = 0;
    drawOverEndScreen = DrawEndTimes;
    NoteRunStart();
}

void CountFrame()
{
    frameStart.demoFrame = zve_DemoFramesPlayed();
    frameStart.mode = mode;
    frameStart.level = level;
    if (mode != MODE_LEVEL || level < 1 || level > MAX_TIMED_LEVELS)
        return;
    levelFrames[level - 1]++;
    runFrames++;
    if (gameSpeed < runSpeed)
        runSpeed = gameSpeed;
}

FrameStart LastFrameStart()
{
    return frameStart;
}

void LevelFinished(int number)
{
    if (number > levelsFinished)
        levelsFinished = number;
    splitShownUntil = runFrames + SPLIT_FRAMES;
    NoteLevelFinished(number);
}

bool RunAssisted()
{
    return harmlessUsed || runSpeed < FULL_SPEED;
}

int FormatRunTime(long frames, char* out, size_t room)
{
    long cs = frames * (FRAME_MS / 10);
    int n = snprintf(out, room, "%02ld:%02ld.%02ld", cs / 6000, cs / 100 % 60, cs % 100);
    return n < 0 ? 0 : n;
}

void DrawTimer()
{
    if (mode != MODE_LEVEL && mode != MODE_PAUSE)
        return;
    char text[40];
    FormatRunTime(runFrames, text, sizeof text);
    DrawFixed(text, RIGHT_EDGE, TOP, 2, WHITE);
    long shown = level >= 1 && level <= MAX_TIMED_LEVELS ? levelFrames[level - 1] : 0;
    FormatRunTime(shown, text, sizeof text);
    DrawFixed(text, RIGHT_EDGE, TOP + 22, 1, LEMON);
    int y = TOP + 34;
    if (RunAssisted()) {
        DrawFixed("assisted", RIGHT_EDGE, y, 1, WHITE);
        y += 12;
    }
    int last = levelsFinished;
    if (last >= 1 && runFrames < splitShownUntil) {
        char split[48];
        int n = snprintf(split, sizeof split, "L%d ", last);
        FormatRunTime(levelFrames[last - 1], split + n, sizeof split - n);
        DrawFixed(split, RIGHT_EDGE, y, 1, WHITE);
        DrawDifference(levelFrames[last - 1], BestToBeat(last - 1), RIGHT_EDGE, y + 12);
        if (SetsNewBest(last - 1, levelFrames[last - 1]))
            DrawFixed(NEW_BEST_WORDS, RIGHT_EDGE, y + 24, 1, GREEN);
    }
}

void DrawEndTimes()
{
    // With the timer hidden, only the figures that set a new best are shown.
    char text[64];
    int n = snprintf(text, sizeof text, "%s", RunAssisted() ? "assisted " : "");
    FormatRunTime(runFrames, text + n, sizeof text - n);
    // The run that finished the third level finished the whole game.
    bool gameBest = levelsFinished == BESTS_LEVELS && SetsNewBest(BEST_GAME, runFrames);
    if (gameBest)
        DrawFixed(NEW_BEST_WORDS, RIGHT_EDGE - (int)strlen(text) * 12 - 10, TOP + 5, 1, GREEN);
    if (timerShown || gameBest)
        DrawFixed(text, RIGHT_EDGE, TOP, 2, WHITE);
    int shown = PlayableLevels() < MAX_TIMED_LEVELS ? PlayableLevels() : MAX_TIMED_LEVELS;
    for (int i = 0; i < shown && i < 8; i++) {
        bool best = i < levelsFinished && SetsNewBest(i, levelFrames[i]);
        if (!timerShown && !best)
            continue;
        int m = snprintf(text, sizeof text, "%s%sL%d ", best ? NEW_BEST_WORDS : "", best ? "  " : "", i + 1);
        FormatRunTime(levelFrames[i], text + m, sizeof text - m);
        DrawFixed(text, RIGHT_EDGE, TOP + 22 + 12 * i, 1, best ? GREEN : LEMON);
    }
}
