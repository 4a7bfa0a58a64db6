// What a player sees, pixel for pixel: the display after every frame of the start of each recorded run.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures.h"
#include "globals.h"
#include "golden.h"
#include "levelfile/pack.h"
#include "scripted_player.h"

namespace {

const int FRAMES = 300;  // frames of each level checked, from its start

std::string HashesPath()
{
    return std::string(GOLDEN_DIR) + "/screens.txt";
}

// FNV-1a over the visible bytes of every row of the surface (not the padding).
uint64_t HashSurface(SDL_Surface* s)
{
    // The surface is locked only when SDL says it must be, so that its pixels can be read, and
    // unlocked on the same test before the hash is returned.
    if (SDL_MUSTLOCK(s))
        SDL_LockSurface(s);
    uint64_t h = 14695981039346656037ull;
    // Only w * BytesPerPixel bytes of each row are hashed: pitch can be larger, and the padding
    // after the picture would make equal screens hash differently. At 640x480x24 that is 1920
    // bytes a row.
    const int rowBytes = s->w * s->format->BytesPerPixel;
    for (int y = 0; y < s->h; y++) {
        // Rows are found by pitch, not by rowBytes.
        const Uint8* row = (const Uint8*)s->pixels + y * s->pitch;
        for (int i = 0; i < rowBytes; i++) {
            // Xor first, then multiply by the prime: the FNV-1a order.
            h ^= row[i];
            h *= 1099511628211ull;
        }
    }
    if (SDL_MUSTLOCK(s))
        SDL_UnlockSurface(s);
    return h;
}

// Plays the first FRAMES frames of the recorded run of a level, drawing onto
// the display, and gives the display's hash after each.
std::vector<uint64_t> ScreensOf(int number, bool& ok)
{
    Golden g;
    // A recorded run shorter than FRAMES frames cannot be checked, and gives no hashes.
    ok = ReadGolden(GoldenPath(GOLDEN_DIR, number), g) && (int)g.keys.size() >= FRAMES;
    std::vector<uint64_t> hashes;
    if (!ok)
        return hashes;
    LevelRun run = PlayLevel(number, g.seed, FRAMES, [&g](int frame) { return g.keys[frame]; },
                             [&hashes](int) { hashes.push_back(HashSurface(zve_screen)); });
    // A death, or a run that stops before FRAMES frames, leaves the hashes unusable for
    // comparison.
    ok = !run.died && run.frames == FRAMES;
    return hashes;
}

// The recorded hashes: level -> one per frame.
std::map<int, std::vector<uint64_t>> ReadHashes()
{
    std::map<int, std::vector<uint64_t>> recorded;
    std::ifstream in(HashesPath());
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        int number = 0, frame = 0;
        std::string hex;
        // Each level's lines must run 0, 1, 2… in order: a frame that is not the count already
        // read for its level, or a line that does not parse, discards the whole file as an empty
        // map.
        if (!(fields >> number >> frame >> hex) || frame != (int)recorded[number].size())
            return {};
        // Read as base 16 into 64 bits, as WriteHashes writes them.
        recorded[number].push_back(std::stoull(hex, nullptr, 16));
    }
    return recorded;
}

void WriteHashes(const std::map<int, std::vector<uint64_t>>& screens)
{
    FILE* out = fopen(HashesPath().c_str(), "w");
    // On failure the assertion returns from WriteHashes, and nothing is written.
    ASSERT_NE(out, nullptr) << HashesPath();
    fprintf(out, "# The 640x480x24 display after each of the first %d frames of each level's recorded run\n"
                 "# (levelN.demo): level, frame, FNV-1a hash of the pixels. Drawing must never change them.\n"
                 "# Rewritten by running the screen tests with ZARVELL2_WRITE_GOLDEN=1.\n", FRAMES);
    // The map gives levels in rising order and frames from 0, the order ReadHashes requires.
    for (const auto& level : screens)
        for (size_t frame = 0; frame < level.second.size(); frame++)
            fprintf(out, "%d %zu %016" PRIx64 "\n", level.first, frame, level.second[frame]);
    fclose(out);
}

TEST(Screens, RecordedRunsShowTheSamePixelsFrameByFrame)
{
    ResetGame();
    // The hashes are over raw bytes, so they hold only for this size and depth.
    ASSERT_EQ(zve_screen->w, 640);
    ASSERT_EQ(zve_screen->h, 480);
    ASSERT_EQ(zve_screen->format->BitsPerPixel, 24) << "the hashes were recorded on a 24-bit display";

    std::map<int, std::vector<uint64_t>> screens, fromFiles;
    for (int number = 1; number <= 3; number++) {
        bool ok = false;
        screens[number] = ScreensOf(number, ok);
        ASSERT_TRUE(ok) << "level " << number << ": the recorded run did not play " << FRAMES << " frames";
    }
    // The same levels from their files (data/levels) show the same pixels.
    ASSERT_TRUE(UseLevelPack("data/levels"));
    for (int number = 1; number <= 3; number++) {
        bool ok = false;
        fromFiles[number] = ScreensOf(number, ok);
        ASSERT_TRUE(ok) << "level " << number << " from its file: the recorded run did not play " << FRAMES
                        << " frames";
        // Checked even when the hashes are rewritten below.
        EXPECT_TRUE(fromFiles[number] == screens[number]) << "level " << number << " from its file looks different";
    }
    ResetGame();
    // With the variable set, this run's hashes become the record and nothing is compared with the
    // old file.
    if (getenv("ZARVELL2_WRITE_GOLDEN")) {
        WriteHashes(screens);
        return;
    }

    std::map<int, std::vector<uint64_t>> recorded = ReadHashes();
    // An unreadable file comes back as an empty map and fails here.
    ASSERT_EQ(recorded.size(), 3u) << "unreadable " << HashesPath();
    for (int number = 1; number <= 3; number++) {
        ASSERT_EQ(recorded[number].size(), (size_t)FRAMES) << "level " << number;
        int differing = 0, first = -1;
        // Every differing frame is counted and the first is kept, so the message points to where
        // drawing first changed.
        for (int frame = 0; frame < FRAMES; frame++) {
            if (screens[number][frame] != recorded[number][frame]) {
                differing++;
                if (first < 0)
                    first = frame;
            }
        }
        EXPECT_EQ(differing, 0) << "level " << number << ": " << differing << " of " << FRAMES
                                << " frames look different, the first at frame " << first;
    }
}

}  // namespace
