// The game's own levels from their files (data/levels): the very same object table, entry by entry, as the built-in loaders build.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "built_level.h"
#include "files.h"
#include "fixtures.h"
#include "globals.h"
#include "keys.h"
#include "levelfile/pack.h"
#include "levels/levels.h"

namespace {

// Fixture that gives each test a freshly reset game, so a pack chosen by one test does not carry
// into the next.
class LevelFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGame();
        // No key is left held from an earlier test when the levels are built.
        ReleaseAllKeys();
    }
    void TearDown() override { ResetGame(); }
};

TEST_F(LevelFiles, TheGamesOwnLevelsFromTheirFilesBuildTheSameTableAsTheLoaders)
{
    // Every built-in level is compared, and each one is built under two seeds.
    for (int number = 1; number <= LEVELS; number++) {
        for (unsigned seed : {1u, 7u}) {
            SCOPED_TRACE("level " + std::to_string(number) + " seed " + std::to_string(seed));
            // Order matters here: the loader table is built first, with no pack chosen, and only
            // then is the pack switched on.
            PlayLevels(NULL, 0);
            Built loader = Build(number, seed);
            ASSERT_TRUE(UseLevelPack("data/levels"));
            // The pack must list exactly as many levels as the game has, or some level numbers
            // would be missing from it.
            ASSERT_EQ(PlayableLevels(), LEVELS);
            Built file = Build(number, seed);

            EXPECT_EQ(file.end, loader.end);
            EXPECT_EQ(file.cardTime, loader.cardTime);
            EXPECT_TRUE(file.player == loader.player);
            EXPECT_TRUE(file.background == loader.background);
            EXPECT_TRUE(file.kiwis == loader.kiwis);
            // The sizes are asserted first so the loop below never indexes past the end of
            // file.table.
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
    // level1.level names its pictures under data/art, so that folder must resolve from the
    // relative data folder created above.
    std::filesystem::create_directory_symlink(std::string(SOURCE_DIR) + "/data/art", "data/art");
    std::string text = ReadFile(std::string(SOURCE_DIR) + "/data/levels/level1.level");
    // The 15 characters are the row at x 3640 with y 293. Replacing 293 with 294 moves that row
    // down one pixel.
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
    // Each entry that differs counts as one. The three expected are the row's platform and its two
    // shellers.
    for (size_t i = 0; i < loader.table.size(); i++)
        differing += file.table[i] == loader.table[i] ? 0 : 1;
    // The platform and its two shellers stand a pixel lower.
    EXPECT_EQ(differing, 3);
}

}  // namespace
