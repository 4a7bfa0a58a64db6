// The fairness tests' fixture: a fresh game on a clock that never waits, drawn onto one pixel.
#ifndef FAIRNESS_FIXTURE_H
#define FAIRNESS_FIXTURE_H

#include <gtest/gtest.h>

#include <SDL.h>

#include "fake_clock.h"
#include "fixtures.h"
#include "globals.h"
#include "keyscript.h"
#include "levelstart.h"

// The report's tools build levels on a clock that never waits and draw onto
// one pixel; each test starts from a fresh game and leaves one behind.
class FairnessFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGame();
        display = zve_screen;
        pixel = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
        zve_screen = pixel;
    }
    void TearDown() override
    {
        StopWatchingDeaths();
        HoldKeys(0);
        zve_screen = display;
        SDL_FreeSurface(pixel);
        ResetGame();
    }
    FakeClock clock;
    SDL_Surface* display = nullptr;
    SDL_Surface* pixel = nullptr;
};

#endif
