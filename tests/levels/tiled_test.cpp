// Level files through the Tiled map editor and the game's extension for it, run headless: what Tiled saves builds the level the game expects.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "built_level.h"
#include "child.h"
#include "files.h"
#include "fixtures.h"
#include "globals.h"
#include "keys.h"
#include "levelfile/pack.h"
#include "levels/levels.h"

namespace fs = std::filesystem;

namespace {

struct Export
{
    bool ok;             // Tiled ended with status 0
    std::string output;  // what it printed
};

// Each test in a scratch folder of its own, with the game's pictures at
// data/art (as in the game's data folder), and a home for Tiled in which the
// extension is the only one installed, the way a maker installs it.
class TiledLevels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGame();
        ReleaseAllKeys();
        fs::create_directories("data");
        fs::create_directory_symlink(std::string(SOURCE_DIR) + "/data/art", "data/art");
        home = scratch.Path() + "/home";
        fs::create_directories(home + "/.config/tiled/extensions/zarvell2");
        fs::create_symlink(std::string(SOURCE_DIR) + "/tools/tiled/zarvell2.js",
                           home + "/.config/tiled/extensions/zarvell2/zarvell2.js");
        fs::create_directories(home + "/run");
        chmod((home + "/run").c_str(), 0700);
    }
    void TearDown() override { ResetGame(); }

    // `tiled --export-map FORMAT IN OUT`, headless.
    Export Tiled(const std::string& format, const std::string& in, const std::string& out)
    {
        std::vector<std::string> env = EnvironmentWith({"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                                                        "XDG_DATA_HOME=" + home + "/.local/share",
                                                        "XDG_RUNTIME_DIR=" + home + "/run", "QT_QPA_PLATFORM=offscreen"});
        Child tiled(TILED_PROGRAM, {"--export-map", format, in, out}, env, scratch.Path(), home + "/tiled.out",
                    home + "/tiled.err");
        ChildEnd end = tiled.Wait(300);
        return {end.ended && end.status == 0, ReadFile(home + "/tiled.out") + ReadFile(home + "/tiled.err")};
    }

    // Opens the level `level` in Tiled and saves it as the map `tmx`, as a maker
    // opening it in the editor and saving it as a Tiled map would.
    void ToTmx(const std::string& level, const std::string& tmx)
    {
        Export e = Tiled("tmx", level, tmx);
        ASSERT_TRUE(e.ok) << e.output;
        ASSERT_TRUE(fs::exists(tmx)) << e.output;
    }

    // Saves the map `tmx` as the level `level`; the level is removed first,
    // so that only what Tiled wrote can be there afterwards.
    void ToLevel(const std::string& tmx, const std::string& level)
    {
        fs::remove(level);
        Export e = Tiled("zarvell2", tmx, level);
        ASSERT_TRUE(e.ok) << e.output;
        ASSERT_TRUE(fs::exists(level)) << e.output;
    }

    ScratchFolder scratch;
    std::string home;
};

void ExpectSameLevel(const Built& got, const Built& want)
{
    EXPECT_EQ(got.end, want.end);
    EXPECT_EQ(got.cardTime, want.cardTime);
    EXPECT_TRUE(got.player == want.player);
    EXPECT_TRUE(got.background == want.background);
    EXPECT_TRUE(got.kiwis == want.kiwis);
    ASSERT_EQ(got.table.size(), want.table.size());
    for (size_t i = 0; i < want.table.size(); i++) {
        const Entry &g = got.table[i], &w = want.table[i];
        EXPECT_TRUE(g == w) << "entry " << i << ": through Tiled status " << g.status << " at (" << g.x << ", " << g.y
                            << ") " << g.width << "x" << g.height << "; from the file status " << w.status << " at ("
                            << w.x << ", " << w.y << ") " << w.width << "x" << w.height;
    }
}

// Level `number` of `pack` built on `seed`. Two builds compare only one right
// after the other: a build leaves pictures behind in the entries it does not
// use, which the next build of the same level replaces; what shows whether
// they are in play (the kiwis' among them) starts afresh.
Built BuildOf(const std::string& pack, int levels, int number, unsigned seed)
{
    ResetGame();
    EXPECT_TRUE(UseLevelPack(pack.c_str())) << pack << " does not read";
    EXPECT_EQ(PlayableLevels(), levels);
    return Build(number, seed);
}

// Every level file of the game's own levels and of the example pack, opened
// in Tiled, saved as a Tiled map, opened again and saved as a level file,
// builds the very same level, entry for entry.
TEST_F(TiledLevels, EveryLevelOpenedAndSavedUnchangedBuildsTheSameLevel)
{
    struct Pack
    {
        const char* folder;
        std::vector<std::string> levels;
    };
    for (const Pack& pack : std::vector<Pack>{{"data/levels", {"level1.level", "level2.level", "level3.level"}},
                                              {"examples/first-steps", {"meadow.level", "ledges.level"}}}) {
        SCOPED_TRACE(pack.folder);
        std::string original = std::string(SOURCE_DIR) + "/" + pack.folder;
        std::string copy = "saved/" + fs::path(pack.folder).filename().string();
        fs::create_directories("saved");
        fs::create_directories("maps");
        fs::copy(original, copy, fs::copy_options::recursive);
        for (const std::string& level : pack.levels) {
            SCOPED_TRACE(level);
            std::string tmx = "maps/" + level + ".tmx";
            ASSERT_NO_FATAL_FAILURE(ToTmx(copy + "/" + level, tmx));
            ASSERT_NO_FATAL_FAILURE(ToLevel(tmx, copy + "/" + level));
        }
        int levels = (int)pack.levels.size();
        for (int number = 1; number <= levels; number++) {
            for (unsigned seed : {1u, 7u}) {
                SCOPED_TRACE("level " + std::to_string(number) + " seed " + std::to_string(seed));
                Built want = BuildOf(original, levels, number, seed);
                Built got = BuildOf(copy, levels, number, seed);
                ExpectSameLevel(got, want);
            }
        }
    }
}

// A card of words (a title and a line, and no picture) goes through Tiled as
// the map's properties and comes back as the same words.
TEST_F(TiledLevels, ACardOfWordsKeepsItsWordsThroughTiled)
{
    fs::create_directories("pack");
    fs::create_directories("maps");
    std::string level = ReadFile(std::string(SOURCE_DIR) + "/examples/first-steps/meadow.level");
    level = std::regex_replace(level, std::regex("card +data/art/lvl1.png"),
                               "card-title  The Long  Road\ncard-line Mind\tthe gap   # not the words");
    WriteText("pack/a.level", level);
    WriteText("pack/pack.txt", "zarvell2-pack 1\nname N\nauthor A\nlevel a.level\n");
    fs::copy(std::string(SOURCE_DIR) + "/examples/first-steps/plank.png", "pack/plank.png");
    ASSERT_NO_FATAL_FAILURE(ToTmx("pack/a.level", "maps/a.tmx"));
    ASSERT_NO_FATAL_FAILURE(ToLevel("maps/a.tmx", "pack/a.level"));
    static LevelErrors errors;
    ClearLevelErrors(errors);
    ASSERT_TRUE(ReadLevelPack("pack", levelPack, errors)) << errors.error[0].file << ": " << errors.error[0].what << "\n" << ReadFile("pack/a.level");
    EXPECT_STREQ(levelPack.description[0].card, CARD_FOR_WORDS);
    EXPECT_STREQ(levelPack.description[0].cardTitle, "The Long  Road");
    EXPECT_STREQ(levelPack.description[0].cardLine, "Mind the gap");
}

// Level one's third platform (at 510, 405, ten shellers on it) moved in the
// Tiled map builds what the level file with that row moved by hand builds;
// Tiled's fractions of a pixel go to the nearest pixel.
TEST_F(TiledLevels, APlatformMovedInTiledMovesInTheGame)
{
    struct Move
    {
        const char *x, *y;  // as Tiled saves them
        const char* row;    // the row moved by hand
        int atX, atY;       // where the platform stands in the game
    };
    std::string text = ReadFile(std::string(SOURCE_DIR) + "/data/levels/level1.level");
    WriteText("level1.level", text);
    ASSERT_NO_FATAL_FAILURE(ToTmx("level1.level", "level1.tmx"));
    std::string map = ReadFile("level1.tmx");
    std::regex platform(R"((<object id="\d+" name="lvl1_g2" gid="\d+") x="510" y="405")");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(map, found, platform)) << map;

    ASSERT_TRUE(UseLevelPack("level1.level"));
    Built unmoved = Build(1, 1);

    for (const Move& move : {Move{"600", "400", "row  600    400", 600, 400},
                             Move{"599.6", "400.4", "row  600    400", 600, 400},
                             Move{"-40", "-25", "row  -40    -25", -40, -25},
                             Move{"510", "406.5", "row  510    407", 510, 407}}) {
        SCOPED_TRACE(std::string(move.x) + ", " + move.y);
        std::string moved = map;
        moved.replace(found.position(0), found.length(0),
                      found[1].str() + " x=\"" + move.x + "\" y=\"" + move.y + "\"");
        WriteText("moved.tmx", moved);
        ASSERT_NO_FATAL_FAILURE(ToLevel("moved.tmx", "moved.level"));

        std::string byHand = text;
        size_t at = byHand.find("row  510    405");
        ASSERT_NE(at, std::string::npos);
        byHand.replace(at, 15, move.row);
        WriteText("byhand.level", byHand);

        ASSERT_TRUE(UseLevelPack("moved.level"));
        Built inTiled = Build(1, 1);
        ASSERT_TRUE(UseLevelPack("byhand.level"));
        Built want = Build(1, 1);
        ExpectSameLevel(inTiled, want);
        ASSERT_EQ(inTiled.table.size(), unmoved.table.size());
        size_t entry = unmoved.table.size();
        for (size_t i = 0; i < unmoved.table.size(); i++)
            if (unmoved.table[i].x == 510 && unmoved.table[i].y == 405 && unmoved.table[i].width == 860)
                entry = i;
        ASSERT_LT(entry, unmoved.table.size()) << "no platform at (510, 405) in level one";
        EXPECT_EQ(inTiled.table[entry].x, move.atX);
        EXPECT_EQ(inTiled.table[entry].y, move.atY);
        EXPECT_EQ(inTiled.table[entry].width, 860);
    }
}

// A map that is not a level cannot be saved as one: Tiled fails and says why,
// and no level file is written.
TEST_F(TiledLevels, AMapThatIsNoLevelIsNotSavedAndSaysWhy)
{
    struct Case
    {
        const char* what;
        const char* pattern;      // a part of the map (a regular expression)
        const char* replacement;  // what it becomes
        const char* message;
    };
    ASSERT_NO_FATAL_FAILURE(ToTmx(std::string(SOURCE_DIR) + "/data/levels/level1.level", "level1.tmx"));
    std::string map = ReadFile("level1.tmx");
    for (const Case& c : std::vector<Case>{
             {"a platform resized", R"((name="lvl1_g2" gid="\d+" x="510" y="405") width="860")", "$1 width=\"900\"",
              "resized; a platform is the size of its picture (860 x 80)"},
             {"a platform turned", R"((name="lvl1_g2" gid="\d+" x="510" y="405" width="860" height="80"))",
              "$1 rotation=\"90\"", "turned or flipped"},
             {"a placement of neither kind", R"(name="placement" value="apart")",
              "name=\"placement\" value=\"sideways\"", "placement is apart or line, not sideways"},
             {"shellers in halves", R"(name="shellers" type="float" value="10")",
              "name=\"shellers\" type=\"float\" value=\"10.5\"", "shellers is not a whole number: 10.5"},
             {"no start", R"(<object id="\d+" name="start"[^]*?</object>)", "", "no start: a point object named start"},
             {"no card", R"(<property name="card" value="[^"]*"/>)", "", "the map has no property card"},
             {"a rectangle among the platforms", R"(<object id="\d+" name="end" ([^>]*)>)",
              "<object id=\"999\" name=\"note\" x=\"5\" y=\"5\" width=\"9\" height=\"9\"/><object id=\"998\" "
              "name=\"end\" $1>",
              "object 999 (note) is none of a level's"},
         }) {
        SCOPED_TRACE(c.what);
        std::regex part(c.pattern);
        ASSERT_TRUE(std::regex_search(map, part)) << "the map has no " << c.pattern;
        WriteText("broken.tmx", std::regex_replace(map, part, c.replacement, std::regex_constants::format_first_only));
        fs::remove("broken.level");
        Export e = Tiled("zarvell2", "broken.tmx", "broken.level");
        EXPECT_FALSE(e.ok);
        EXPECT_FALSE(fs::exists("broken.level"));
        EXPECT_NE(e.output.find(c.message), std::string::npos) << e.output;
    }
}

// A level file that is not one does not open, and Tiled says at which line.
TEST_F(TiledLevels, ALevelFileThatIsNoLevelDoesNotOpenAndSaysWhere)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    std::string good = "zarvell2-level 1\ncard data/art/lvl1.png\nsky data/art/sky-right_all-1.png\nend 100\n"
                       "start 150 405 feet\ncard-time 0\nspeeds 1\nrow 0 405 data/art/lvl1_g1.png\n";
    // The same lines without the fault open.
    WriteText("good.level", good);
    ASSERT_NO_FATAL_FAILURE(ToTmx("good.level", "good.tmx"));
    for (const Case& c : std::vector<Case>{
             {"# no format line\ncard data/art/lvl1.png\n", "bad.level:2: not a Zarvell 2 level"},
             {"zarvell2-level 1\nheight 4\n", "bad.level:2: unknown word height"},
             {"zarvell2-level 1\n\nrow 0 405 data/art/lvl1_g1.png 3 sideways\n",
              "bad.level:3: the placement is apart or line, not sideways"},
             {"zarvell2-level 1\nspeeds 1\nspeeds 2\n", "bad.level:3: speeds given twice"},
             {"zarvell2-level 1\nend 1OO\n", "bad.level:2: end is not a whole number: 1OO"},
         }) {
        SCOPED_TRACE(c.text);
        WriteText("bad.level", c.text);
        fs::remove("bad.tmx");
        Export e = Tiled("tmx", "bad.level", "bad.tmx");
        EXPECT_FALSE(e.ok);
        EXPECT_FALSE(fs::exists("bad.tmx"));
        EXPECT_NE(e.output.find(c.message), std::string::npos) << e.output;
    }
}

}  // namespace
