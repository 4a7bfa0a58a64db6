// The bests screen (MODE_BESTS): each level's and the whole game's best, plain and assisted apart, and their demos played.
#ifndef BESTSSCREEN_H
#define BESTSSCREEN_H

#include <cstddef>

struct Bests;

// The screen's rows: the plain bests (levels 1-3, then the whole game), then
// the assisted ones, a row for each whether set or not.
const int BESTS_SCREEN_ROWS = 8;

// What one row of the screen says.
struct BestsRow
{
    int assisted;      // BESTS_PLAIN or BESTS_ASSISTED
    int kind;          // level 0-2, or BEST_GAME
    char what[24];     // "level 1" .. "level 3", "whole game"
    char time[24];     // the best's time as the timer shows it ("00:22.10"); "-" for none
    char date[16];     // the day it was set, "2026-12-14"; "-" when not known or none
    bool playable;     // there is a best, so a demo to play
};

// Row `row` (0 to BESTS_SCREEN_ROWS - 1) of the screen for the bests `b`.
void BestsScreenRow(const Bests& b, int row, BestsRow& out);

// True when the title should open the bests screen: F2 pressed, or the pad
// pushed up, while no demo is replayed nor recorded for the player (a demo
// holds only the game's inputs).
bool BestsScreenAsked();

// Opens the bests screen, read from the file anew, at the first best there is.
// The game's own recording of the session ends here, as for the key set-up.
void OpenBestsScreen();

// MODE_BESTS: one frame of the bests screen. Up and down choose a row, Enter
// (or a pad button) plays the chosen best's demo, Escape (or the pad pushed
// left) goes back to the title.
void BestsScreen();

// MainLoop, first thing in every frame (before a demo's frame is marked): the
// best's demo chosen in the frame before begins, replayed from the state
// start-up leaves (ResetTitleState) at the speed it was recorded at.
void StartAskedBestDemo();

// True while Escape belongs to the bests screen rather than ending the game
// (`escapeDown`: Escape is down now): on the screen, while a best's demo
// plays (Escape, or the demo's end, brings the screen back), and after that
// until Escape is let go of. Called by MainLoop at the end of every frame.
bool BestsScreenTakesEscape(bool escapeDown);

// The line the screen shows under its list: what the last choice did.
const char* BestsScreenMessage();

// The row chosen on the screen.
int BestsScreenChosenRow();

#endif
