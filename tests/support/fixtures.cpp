// Scratch folders, fixture pictures, screen reads and a fresh game state for tests.
#include "fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/keys.h"
#include "game/zarvell2.h"
#include "globals.h"
#include "levels/levels.h"
#include "png_writer.h"

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder()
{
    // mkdtemp rewrites the six X's in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/zarvell2-test-XXXXXX";
    char* made = mkdtemp(pattern);
    // On failure path stays empty, and the destructor then neither changes folder nor removes
    // anything.
    if (made == NULL) {
        ADD_FAILURE() << "cannot make a scratch folder";
        return;
    }
    path = made;
    // The old working directory is kept so the destructor can return to it.
    previous = fs::current_path().string();
    fs::current_path(path);
}

ScratchFolder::~ScratchFolder()
{
    if (path.empty())
        return;
    // The folder is left before it is removed, and the error_code overload keeps a failed removal
    // from throwing in a destructor.
    fs::current_path(previous);
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

TestObject::~TestObject()
{
    // Frees the frame of every set and slot; SDL_FreeSurface does nothing for a NULL frame.
    for (int set = 0; set < ZVE_SETS; set++)
        for (int slot = 0; slot < ZVE_FRAMES_PER_SET; slot++)
            SDL_FreeSurface(GetFrame(set, slot));
}

static void MakeParent(const std::string& file)
{
    fs::path parent = fs::path(file).parent_path();
    // A bare file name has an empty parent, and then no folder is made.
    if (!parent.empty())
        fs::create_directories(parent);
}

void WritePicture(const std::string& file, int w, int h, Uint8 r, Uint8 g, Uint8 b)
{
    MakeParent(file);
    // The row callback ignores y, so every row is the same: three bytes per pixel, which for w = 2
    // is r g b r g b.
    ASSERT_TRUE(WritePng(file, w, h, 3, [w, r, g, b](int, Uint8* p) {
        for (int x = 0; x < w; x++) {
            p[3 * x] = r;
            p[3 * x + 1] = g;
            p[3 * x + 2] = b;
        }
    })) << file;
}

void WriteText(const std::string& file, const std::string& text)
{
    MakeParent(file);
    std::ofstream(file) << text;
}

void ScreenPixel(int x, int y, Uint8& r, Uint8& g, Uint8& b)
{
    SDL_LockSurface(zve_screen);
    // Rows are pitch bytes apart, which can be more than the width times the bytes per pixel.
    const Uint8* p = (const Uint8*)zve_screen->pixels + y * zve_screen->pitch
                     + x * zve_screen->format->BytesPerPixel;
    Uint32 pixel = 0;
    memcpy(&pixel, p, zve_screen->format->BytesPerPixel);
    SDL_UnlockSurface(zve_screen);
    SDL_GetRGB(pixel, zve_screen->format, &r, &g, &b);
}

void ClearScreen()
{
    SDL_FillRect(zve_screen, NULL, 0);
}

void ResetGame()
{
    // The state the game's own start-up leaves, and what a test changes beside it.
    ResetTitleState();
    startTime = 0;
    zve_ForgetKeyPresses();
    nestedFrames = 0;
    restartLevel = RestartCurrentLevel;
    // All MAX_OBJECTS slots are reset, not only the first numObjects.
    for (int i = 0; i < MAX_OBJECTS; i++) {
        object[i].SetExists(false);
        object[i].airborne = false;
        object[i].SetMoveSpeed(0);
    }
    numObjects = 0;
    player.SetExists(false);
    background.SetExists(false);
    kiwis.SetExists(false);
    PlayLevels(NULL, 0);
}
