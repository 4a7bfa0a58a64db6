// The real game with a gamepad plugged in (hardening/pad_schedule.cpp): start leaves the title and the stick walks.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "child.h"
#include "fake_pad.h"
#include "files.h"

namespace {

// Flips at which the runs take their screenshots: the title, level play
// before the stick moves, and after 40 frames of it.
const long TITLE_FLIP = 20, BEFORE_FLIP = 100, AFTER_FLIP = 140;

const double GAME_TIME_LIMIT_S = 300;  // a busy machine, under the sanitizers

// One run of the real game, headless, with the pad worked on a schedule and
// screenshots taken into its own scratch folder.
struct PadRun
{
    std::string folder;
    std::unique_ptr<Child> game;

    explicit PadRun(const std::string& schedule)
    {
        char pattern[] = "/tmp/zarvell2-padgame-XXXXXX";
        folder = mkdtemp(pattern) ? pattern : "";
        std::string shots;
        for (long flip : {TITLE_FLIP, BEFORE_FLIP, AFTER_FLIP})
            shots += std::to_string(flip) + ":" + Shot(flip) + " ";
        std::vector<std::string> settings = {
            "LD_PRELOAD=" PAD_PRELOAD, "ZARVELL2_PAD=" + schedule, "ZARVELL2_PAD_SHOTS=" + shots,
            // The same random draws in every run: the runs differ only by the pad.
            "ZARVELL2_PAD_SEED=7", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/dev/null"};
        // Classic SDL 1.2 takes the pad's FIFO for two buttons: start is the second.
        if (FakePad::OnClassicSdl())
            settings.push_back("ZARVELL2_PAD_BUTTONS=0,1");
        game = std::make_unique<Child>(GAME_BINARY, std::vector<std::string>{}, EnvironmentWith(settings), "",
                                       folder + "/stdout", folder + "/stderr");
    }

    ~PadRun()
    {
        game.reset();  // kills it: nothing on the pad quits
        for (const char* name : {"stdout", "stderr"})
            unlink((folder + "/" + name).c_str());
        for (long flip : {TITLE_FLIP, BEFORE_FLIP, AFTER_FLIP})
            unlink(Shot(flip).c_str());
        rmdir(folder.c_str());
    }

    std::string Shot(long flip) const { return folder + "/flip-" + std::to_string(flip) + ".bmp"; }

    // Waits until the last screenshot is there; false when the game ended or
    // ran out of time first (its stderr then says why).
    bool Finished()
    {
        struct stat s;
        ChildEnd end;
        while (stat(Shot(AFTER_FLIP).c_str(), &s) != 0) {
            if (game->Done(GAME_TIME_LIMIT_S, end))
                return stat(Shot(AFTER_FLIP).c_str(), &s) == 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    std::string Errors() const { return ReadFile(folder + "/stderr"); }
};

// The share of pixels that differ between two screenshots of the same size, 0 to 1; -1 when either is unreadable.
double Difference(const std::string& a, const std::string& b)
{
    SDL_Surface* first = SDL_LoadBMP(a.c_str());
    SDL_Surface* second = SDL_LoadBMP(b.c_str());
    double share = -1;
    if (first != NULL && second != NULL && first->w == second->w && first->h == second->h &&
        first->format->BytesPerPixel == second->format->BytesPerPixel) {
        const int bytes = first->format->BytesPerPixel;
        long differ = 0;
        for (int y = 0; y < first->h; y++)
            for (int x = 0; x < first->w; x++)
                differ += memcmp((Uint8*)first->pixels + y * first->pitch + x * bytes,
                                 (Uint8*)second->pixels + y * second->pitch + x * bytes, bytes) != 0;
        share = (double)differ / (first->w * first->h);
    }
    SDL_FreeSurface(first);
    SDL_FreeSurface(second);
    return share;
}

TEST(PadGame, StartLeavesTheTitleAndTheStickScrollsTheLevel)
{
    // Start pressed for one title frame (two flips) and let go before play;
    // then the stick right, or nothing, from flip 100.
    PadRun walk("40:start 42:- 100:right");
    PadRun still("40:start 42:-");
    PadRun idle("");
    for (PadRun* run : {&walk, &still, &idle})
        ASSERT_TRUE(run->Finished()) << run->Errors();

    EXPECT_EQ(Difference(walk.Shot(TITLE_FLIP), idle.Shot(TITLE_FLIP)), 0) << "the same title";
    EXPECT_EQ(Difference(idle.Shot(BEFORE_FLIP), idle.Shot(TITLE_FLIP)), 0) << "without start, still the title";
    EXPECT_GT(Difference(walk.Shot(BEFORE_FLIP), walk.Shot(TITLE_FLIP)), 0.3) << "start left the title";
    // Up to the stick, the two runs that started are the same game.
    ASSERT_EQ(Difference(walk.Shot(BEFORE_FLIP), still.Shot(BEFORE_FLIP)), 0);
    // 40 frames of the stick: the level has scrolled 360 pixels.
    EXPECT_GT(Difference(walk.Shot(AFTER_FLIP), still.Shot(AFTER_FLIP)), 0.05);
}

}  // namespace
