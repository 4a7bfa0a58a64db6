// The game's own levels from their files (data/levels): the very same object table, entry by entry, as the built-in loaders build.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fake_clock.h"
#include "files.h"
#include "fixtures.h"
#include "globals.h"
#include "keys.h"
#include "levelfile/pack.h"
#include "levels/levels.h"
#include "levelstart.h"

namespace {

// FNV-1a over the pixels of every picture an object holds, set by set.
uint64_t PicturesOf(const zve_Object& o)
{
    uint64_t h = 14695981039346656037ull;
    auto add = [&h](const void* bytes, size_t n) {
        for (size_t i = 0; i < n; i++) {
            h ^= ((const Uint8*)bytes)[i];
            h *= 1099511628211ull;
        }
    };
    for (int set = 0; set < ZVE_SETS; set++) {
        int last = o.GetLastFrame(set);
        add(&last, sizeof last);
        for (int slot = 0; slot <= last; slot++) {
            SDL_Surface* s = o.GetFrame(set, slot);
            if (s == NULL)
                continue;
            add(&s->w, sizeof s->w);
            add(&s->h, sizeof s->h);
            for (int y = 0; y < s->h; y++)
                add((const Uint8*)s->pixels + y * s->pitch, (size_t)s->w * s->format->BytesPerPixel);
        }
    }
    return h;
}

// Everything an entry holds that play reads.
struct Entry
{
    bool exists;
    int status, x, y, width, height, type, movement, moveSpeed, speed;
    uint64_t pictures;

    bool operator==(const Entry&) const = default;
};

Entry Of(const zve_Object& o)
{
    return {o.GetExists(), o.GetStatus(), o.GetX(),    o.GetY(),         o.GetWidth(),
            o.GetHeight(), o.GetType(),   o.GetMovementType(), o.GetMoveSpeed(), o.GetSpeed(),
            PicturesOf(o)};
}

// A level as built: the player, the sky, the kiwis, every table entry, the end
// and how long the card waited.
struct Built
{
    Entry player, background, kiwis;
    std::vector<Entry> table;
    int end;
    Uint32 cardTime;
};

Built Build(int number, unsigned seed)
{
    FakeClock clock;
    StartLevelFresh(number, seed);
    Built b{Of(player), Of(background), Of(kiwis), {}, levelEnd, clock.Now() - 1000};
    for (int i = 0; i < numObjects; i++)
        b.table.push_back(Of(object[i]));
    return b;
}

class LevelFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGame();
        ReleaseAllKeys();
    }
    void TearDown() override { ResetGame(); }
};

TEST_F(LevelFiles, TheGamesOwnLevelsFromTheirFilesBuildTheSameTableAsTheLoaders)
{
    for (int number = 1; number <= LEVELS; number++) {
        for (unsigned seed : {1u, 7u}) {
            SCOPED_TRACE("level " + std::to_string(number) + " seed " + std::to_string(seed));
            PlayLevels(NULL, 0);
            Built loader = Build(number, seed);
            ASSERT_TRUE(UseLevelPack("data/levels"));
            ASSERT_EQ(PlayableLevels(), LEVELS);
            Built file = Build(number, seed);

            EXPECT_EQ(file.end, loader.end);
            EXPECT_EQ(file.cardTime, loader.cardTime);
            EXPECT_TRUE(file.player == loader.player);
            EXPECT_TRUE(file.background == loader.background);
            EXPECT_TRUE(file.kiwis == loader.kiwis);
            ASSERT_EQ(file.table.size(), loader.table.size());
            for (size_t i = 0; i < loader.table.size(); i++) {
                const Entry &f = file.table[i], &l = loader.table[i];
                EXPECT_TRUE(f == l) << "entry " << i << ": from the file status " << f.status << " at (" << f.x << ", "
                                    << f.y << ") " << f.width << "x" << f.height << " speed " << f.moveSpeed
                                    << "; from the loader status " << l.status << " at (" << l.x << ", " << l.y
                                    << ") " << l.width << "x" << l.height << " speed " << l.moveSpeed;
            }
        }
    }
}

// A level file changed by one value builds another table: the comparison above sees a difference.
TEST_F(LevelFiles, OneValueChangedInAFileChangesTheTable)
{
    ScratchFolder scratch;
    std::filesystem::create_directories("data");
    std::filesystem::create_directory_symlink(std::string(SOURCE_DIR) + "/data/art", "data/art");
    std::string text = ReadFile(std::string(SOURCE_DIR) + "/data/levels/level1.level");
    size_t at = text.find("row  3640   293");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 15, "row  3640   294");
    WriteText("moved.level", text);

    PlayLevels(NULL, 0);
    Built loader = Build(1, 1);
    ASSERT_TRUE(UseLevelPack("moved.level"));
    Built file = Build(1, 1);
    ASSERT_EQ(file.table.size(), loader.table.size());
    int differing = 0;
    for (size_t i = 0; i < loader.table.size(); i++)
        differing += file.table[i] == loader.table[i] ? 0 : 1;
    // The platform and its two shellers stand a pixel lower.
    EXPECT_EQ(differing, 3);
}

}  // namespace
