// Bad level packs and level files: every kind of error, the file and line it names, and the real game and checker refusing them with status 2.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../hardening/broken_files.h"
#include "child.h"
#include "files.h"
#include "fixtures.h"
#include "golden.h"
#include "png_writer.h"
#include "scripted_player.h"
#include "globals.h"
#include "engine/picture.h"
#include "game/replay.h"
#include "game/zarvell2.h"
#include "levelfile/pack.h"
#include "levels/levels.h"

namespace {

namespace fs = std::filesystem;

// A small good level: ground, a second ground with shellers, the pack's own picture.
const std::vector<std::string> LEVEL = {
    "zarvell2-level 1",                              // 1
    "card data/art/lvl1.png",                        // 2
    "sky data/art/sky-right_all-1.png",              // 3
    "end 900",                                       // 4
    "start 150 405 feet",                            // 5
    "card-time 0",                                   // 6
    "speeds 1",                                      // 7
    "row 140 0 data/art/startstopper.png",           // 8
    "row 0 405 data/art/lvl1_g2.png 2",              // 9
    "row 900 405 own.png 1 apart   # a comment",     // 10
};

std::string Text(const std::vector<std::string>& lines, const char* end = "\n")
{
    std::string t;
    for (const std::string& l : lines)
        t += l + end;
    return t;
}

// The level with line `number` (from 1) replaced by `text`, or added after the last.
std::string LevelWith(int number, const std::string& text)
{
    std::vector<std::string> lines = LEVEL;
    if (number > (int)lines.size())
        lines.push_back(text);
    else
        lines[number - 1] = text;
    return Text(lines);
}

// A good pack in "pack": its index, a.level and own.png.
void WriteGoodPack()
{
    WriteText("pack/pack.txt", "zarvell2-pack 1\nname A Test Pack\nauthor Someone\nlevel a.level\n");
    WriteText("pack/a.level", Text(LEVEL));
    WritePicture("pack/own.png", 200, 30);
}

struct BadPack
{
    const char* name;
    std::function<void()> spoil;   // what goes wrong, on the good pack
    const char* given;             // what --levels is given
    const char* where;             // the file and line named first: "FILE:LINE" or "FILE"
    const char* what;              // part of what is said to be wrong there
};

const std::vector<BadPack> CASES = {
    {"nothing there", [] {}, "nowhere", "nowhere", "it cannot be opened (No such file or directory)"},
    {"a missing index", [] { fs::remove("pack/pack.txt"); }, "pack", "pack/pack.txt", "it cannot be opened"},
    {"an index that is a folder", [] { fs::remove("pack/pack.txt"); fs::create_directory("pack/pack.txt"); }, "pack",
     "pack/pack.txt", "it is a folder, not a regular file"},
    {"an index of another kind", [] { WriteText("pack/pack.txt", "zarvell2-level 1\n"); }, "pack", "pack/pack.txt:1",
     "the first line must be 'zarvell2-pack 1'"},
    {"an index with no level", [] { WriteText("pack/pack.txt", "zarvell2-pack 1\nname N\nauthor A\n"); }, "pack",
     "pack/pack.txt", "it has no 'level' line"},
    {"an index naming a level outside the pack",
     [] { WriteText("pack/pack.txt", "zarvell2-pack 1\nname N\nauthor A\nlevel ../a.level\n"); }, "pack",
     "pack/pack.txt:4", "a level is 'level NAME.level'"},
    {"an index naming a missing level",
     [] { WriteText("pack/pack.txt", "zarvell2-pack 1\nname N\nauthor A\nlevel b.level\n"); }, "pack",
     "pack/b.level", "it cannot be opened (No such file or directory)"},
    {"a pack's name too long",
     [] { WriteText("pack/pack.txt", "zarvell2-pack 1\nname " + std::string(70, 'n') + "\nauthor A\nlevel a.level\n"); },
     "pack", "pack/pack.txt:2", "name is 70 characters long, not 1 to 64"},
    {"a level file that is a FIFO", [] { fs::remove("pack/a.level"); mkfifo("pack/a.level", 0600); }, "pack",
     "pack/a.level", "it is a FIFO, not a regular file"},
    {"a level file that is a folder", [] { fs::remove("pack/a.level"); fs::create_directory("pack/a.level"); }, "pack",
     "pack/a.level", "it is a folder, not a regular file"},
    {"a 1 GB level file", [] { Truncate("pack/a.level", 0); fs::resize_file("pack/a.level", 1ull << 30); }, "pack",
     "pack/a.level", "it is 1073741824 bytes long; such a file is at most 65536"},
    {"CRLF line ends", [] { WriteText("pack/a.level", Text(LEVEL, "\r\n")); }, "pack", "pack/a.level:1",
     "the line ends in a carriage return"},
    {"a byte-order mark", [] { WriteText("pack/a.level", "\xEF\xBB\xBF" + Text(LEVEL)); }, "pack", "pack/a.level:1",
     "it starts with a byte-order mark"},
    {"a byte that is not text", [] { WriteText("pack/a.level", LevelWith(6, "card-time 0 \x01")); }, "pack",
     "pack/a.level:6", "holds byte 0x01"},
    {"a line too long", [] { WriteText("pack/a.level", LevelWith(11, "# " + std::string(300, 'x'))); }, "pack",
     "pack/a.level:11", "the line is 302 characters long; a line is at most 200"},
    {"another format", [] { WriteText("pack/a.level", LevelWith(1, "zarvell2-level 2")); }, "pack", "pack/a.level:1",
     "it is in format '2'; this game reads format 1"},
    {"an unknown word", [] { WriteText("pack/a.level", LevelWith(6, "card-tim 0")); }, "pack", "pack/a.level:6",
     "'card-tim' is not a word of level files"},
    {"a value given twice", [] { WriteText("pack/a.level", LevelWith(11, "end 800")); }, "pack", "pack/a.level:11",
     "'end' is given twice (first on line 4)"},
    {"a value missing", [] { WriteText("pack/a.level", LevelWith(3, "# no sky")); }, "pack", "pack/a.level",
     "it has no 'sky' line"},
    {"a value out of range", [] { WriteText("pack/a.level", LevelWith(4, "end 0")); }, "pack", "pack/a.level:4",
     "the end is '0', not a whole number from 1 to 200000"},
    {"a number that is not one", [] { WriteText("pack/a.level", LevelWith(9, "row 0x10 405 data/art/lvl1_g2.png")); },
     "pack", "pack/a.level:9", "x is '0x10', not a whole number"},
    {"a speed table the game lacks", [] { WriteText("pack/a.level", LevelWith(7, "speeds 4")); }, "pack",
     "pack/a.level:7", "the speed table is '4', not a whole number from 1 to 3"},
    {"a start neither feet nor top", [] { WriteText("pack/a.level", LevelWith(5, "start 150 405 head")); }, "pack",
     "pack/a.level:5", "not 'feet' or 'top'"},
    {"a placement neither apart nor line", [] { WriteText("pack/a.level", LevelWith(10, "row 900 405 own.png 1 zigzag")); },
     "pack", "pack/a.level:10", "the placement is 'zigzag', not 'apart' or 'line'"},
    {"a row past the 600 entries", [] { WriteText("pack/a.level", LevelWith(11, "row 2000 405 own.png 594")); },
     "pack", "pack/a.level:11", "takes the level to 601 entries, past the object table's 600"},
    {"a picture outside the pack", [] { WriteText("pack/a.level", LevelWith(10, "row 900 405 ../own.png")); }, "pack",
     "pack/a.level:10", "'../own.png' is not a picture name"},
    {"a missing picture", [] { fs::remove("pack/own.png"); }, "pack", "pack/a.level:10",
     "picture 'own.png': it cannot be opened (No such file or directory)"},
    {"a picture that is not a PNG", [] { WriteText("pack/own.png", "GIF89a"); }, "pack", "pack/a.level:10",
     "picture 'own.png': it is not a PNG picture"},
    {"a PNG bomb as a platform", [] { WriteDeclaredHugePicture("pack/own.png", 16000, 16000); }, "pack",
     "pack/a.level:10", "picture 'own.png': it is 16000 x 16000 pixels, larger than the game reads"},
    {"a PNG cut short", [] { WriteHugePicture("pack/own.png", 300); Truncate("pack/own.png", 200); }, "pack",
     "pack/a.level:10", "picture 'own.png': it cannot be decoded"},
    {"a picture that is a FIFO", [] { fs::remove("pack/own.png"); mkfifo("pack/own.png", 0600); }, "pack",
     "pack/a.level:10", "picture 'own.png': it is a FIFO, not a regular file"},
    {"a start in the air", [] { WriteText("pack/a.level", LevelWith(9, "row 200 405 data/art/lvl1_g2.png 2")); },
     "pack", "pack/a.level:5", "the start (x 150, feet at y 405) is in the air"},
    {"an end no platform reaches", [] { WriteText("pack/a.level", LevelWith(4, "end 5000")); }, "pack",
     "pack/a.level:4", "no platform reaches the end: the player stands at x 5150"},
    {"no card, neither a picture nor words", [] { WriteText("pack/a.level", LevelWith(2, "# no card")); }, "pack",
     "pack/a.level", "it has no card: give 'card PICTURE' or 'card-title WORDS'"},
    {"a card's line without its title", [] { WriteText("pack/a.level", LevelWith(11, "card-line Mind the gap")); },
     "pack", "pack/a.level:11", "a card's line goes under its title"},
    {"a card's title too long", [] { WriteText("pack/a.level", LevelWith(2, "card-title " + std::string(31, 'W'))); },
     "pack", "pack/a.level:2", "the card's title is 31 characters long, not 1 to 30"},
    {"a card's title of no words", [] { WriteText("pack/a.level", LevelWith(2, "card-title   ")); }, "pack",
     "pack/a.level:2", "the card's title is 0 characters long"},
    {"a card's title given twice",
     [] { WriteText("pack/a.level", LevelWith(2, "card-title One") + "card-title Two\n"); }, "pack",
     "pack/a.level:11", "'card-title' is given twice (first on line 2)"},
    {"four end lines", [] {
         WriteText("pack/pack.txt", "zarvell2-pack 1\nname N\nauthor A\nend-line 1\nend-line 2\nend-line 3\n"
                                    "end-line 4\nlevel a.level\n");
     }, "pack", "pack/pack.txt:7", "the end screen holds at most 3 lines"},
    {"an end line too long", [] {
         WriteText("pack/pack.txt", "zarvell2-pack 1\nname N\nauthor A\nend-line " + std::string(51, 'e') +
                                        "\nlevel a.level\n");
     }, "pack", "pack/pack.txt:4", "an end screen's line is 51 characters long, not 1 to 50"},
    {"a title line given twice", [] {
         WriteText("pack/pack.txt", "zarvell2-pack 1\nname N\nauthor A\ntitle-line One\ntitle-line Two\nlevel a.level\n");
     }, "pack", "pack/pack.txt:5", "'title-line' is given twice (first on line 4)"},
    {"one level file, given alone", [] { WriteText("pack/a.level", LevelWith(4, "end 0")); }, "pack/a.level",
     "pack/a.level:4", "the end is '0'"},
};

class LevelPacks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGame();
        fs::create_directory_symlink(std::string(SOURCE_DIR) + "/data", "data");
        WriteGoodPack();
    }
    void TearDown() override { ResetGame(); }
    ScratchFolder scratch;
};

// The first error's line as the game prints it, without its "zarvell2: ".
std::string FirstError(const LevelErrors& errors)
{
    if (errors.count == 0)
        return "";
    const LevelError& e = errors.error[0];
    return std::string(e.file) + (e.line > 0 ? ":" + std::to_string(e.line) : "") + ": " + e.what;
}

TEST_F(LevelPacks, TheGoodPackIsReadWithItsValues)
{
    static LevelErrors errors;
    ClearLevelErrors(errors);
    ASSERT_TRUE(ReadLevelPack("pack", levelPack, errors)) << FirstError(errors);
    EXPECT_STREQ(levelPack.index.name, "A Test Pack");
    EXPECT_STREQ(levelPack.index.author, "Someone");
    ASSERT_EQ(levelPack.index.levels, 1);
    const LevelDescription& d = levelPack.description[0];
    EXPECT_EQ(d.end, 900);
    EXPECT_EQ(d.numRows, 3);
    EXPECT_STREQ(d.rows[2].image, "pack/own.png");
    EXPECT_EQ(d.rows[1].shellers, 2);
    EXPECT_EQ(levelPack.file[0].entries, 6);
}

// A pack's own words: the card's title and line where no card picture is
// given (a picture given wins), the title's line and the end screen's lines.
TEST_F(LevelPacks, APacksWordsAreReadAndAPictureWinsOverThem)
{
    struct Case
    {
        const char* name;
        std::string level;          // a.level
        const char* card;           // the card the level shows
        const char* title;          // the words drawn on it, or null
        const char* line;
    } cases[] = {
        {"words alone", LevelWith(2, "card-title The Long Road") + "card-line\tMind the gap  \n", "data/art/card.png",
         "The Long Road", "Mind the gap"},
        {"a title alone", LevelWith(2, "card-title Meadow"), "data/art/card.png", "Meadow", nullptr},
        {"a picture and words", Text(LEVEL) + "card-title Meadow\ncard-line Unseen\n", "data/art/lvl1.png", nullptr,
         nullptr},
        {"a picture alone", Text(LEVEL), "data/art/lvl1.png", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText("pack/pack.txt", "zarvell2-pack 1\nname N\nauthor A\ntitle-line  Six short hops\n"
                                   "end-line You made it\nend-line\tHome again \nlevel a.level\n");
        WriteText("pack/a.level", c.level);
        static LevelErrors errors;
        ClearLevelErrors(errors);
        ASSERT_TRUE(ReadLevelPack("pack", levelPack, errors)) << FirstError(errors);
        const LevelDescription& d = levelPack.description[0];
        EXPECT_STREQ(d.card, c.card);
        EXPECT_STREQ(d.cardTitle, c.title);
        EXPECT_STREQ(d.cardLine, c.line);
        EXPECT_STREQ(levelPack.index.titleLine, "Six short hops");
        ASSERT_EQ(levelPack.index.endLines, 2);
        EXPECT_STREQ(levelPack.index.endLine[0], "You made it");
        EXPECT_STREQ(levelPack.index.endLine[1], "Home again");
    }
}

// The pixels of the screen inside `box` that differ from picture `path`.
int ChangedPixels(const char* path, SDL_Rect box)
{
    SDL_Surface* picture = zve_ReadPictureOnce(path);
    if (picture == nullptr) {
        ADD_FAILURE() << path << " does not read";
        return -1;
    }
    SDL_Surface* shown = SDL_ConvertSurface(zve_screen, picture->format, SDL_SWSURFACE);
    int changed = 0;
    const int bpp = picture->format->BytesPerPixel;
    for (int y = box.y; y < box.y + box.h; y++)
        for (int x = box.x; x < box.x + box.w; x++)
            changed += memcmp((const Uint8*)picture->pixels + y * picture->pitch + x * bpp,
                              (const Uint8*)shown->pixels + y * shown->pitch + x * bpp, bpp) != 0;
    SDL_FreeSurface(shown);
    SDL_FreeSurface(picture);
    return changed;
}

// A card of words is the words' card with them drawn on its panel, in the
// game's font, and nothing drawn beside the panel.
TEST_F(LevelPacks, ACardOfWordsDrawsThemOnItsPanel)
{
    WriteText("pack/a.level", LevelWith(2, "card-title The Long Road") + "card-line Mind the gap\n");
    static LevelErrors errors;
    ClearLevelErrors(errors);
    ASSERT_TRUE(ReadLevelPack("pack", levelPack, errors)) << FirstError(errors);
    LoadLevelFrom(levelPack.description[0]);
    int inTitle = ChangedPixels(CARD_FOR_WORDS, {90, 140, 460, 60});
    int all = ChangedPixels(CARD_FOR_WORDS, {0, 0, 640, 480});
    int inLine = ChangedPixels(CARD_FOR_WORDS, {90, 225, 460, 25});
    printf("pixels changed: %d in the title, %d in the line, %d in all\n", inTitle, inLine, all);
    EXPECT_GT(inTitle, 500);
    EXPECT_GT(inLine, 100);
    EXPECT_EQ(all, inTitle + inLine) << "the words were drawn beyond the panel";
}

// The title names the pack chosen, with its line, under Press Enter; the
// game's own levels leave the title picture as it is.
TEST_F(LevelPacks, TheTitleNamesThePackChosen)
{
    WriteText("pack/pack.txt", "zarvell2-pack 1\nname A Test Pack\nauthor Someone\ntitle-line Six short hops\n"
                               "level a.level\n");
    ASSERT_TRUE(UseLevelPack("pack"));
    Title();
    int band = ChangedPixels("data/art/title.png", {0, 385, 640, 50});
    int all = ChangedPixels("data/art/title.png", {0, 0, 640, 480});
    printf("pixels changed with the pack: %d under Press Enter, %d in all\n", band, all);
    EXPECT_GT(band, 500);
    EXPECT_EQ(all, band);
    PlayLevels(NULL, 0);
    Title();
    EXPECT_EQ(ChangedPixels("data/art/title.png", {0, 0, 640, 480}), 0) << "the game's own title changed";
}

// Each bad pack gives its error at its file and line, and nothing else is taken for a level.
TEST_F(LevelPacks, EachErrorIsNamedAtItsFileAndLine)
{
    for (const BadPack& c : CASES) {
        SCOPED_TRACE(c.name);
        fs::remove_all("pack");
        WriteGoodPack();
        c.spoil();
        static LevelErrors errors;
        ClearLevelErrors(errors);
        EXPECT_FALSE(ReadLevelPack(c.given, levelPack, errors));
        std::string first = FirstError(errors);
        printf("%-40s %s\n", c.name, first.c_str());
        EXPECT_EQ(first.rfind(std::string(c.where) + ": ", 0), 0u) << first;
        EXPECT_NE(first.find(c.what), std::string::npos) << first;
    }
}

// The real game refuses each with its errors and status 2 before any window
// opens; the checker prints the same lines, and ends with status 2 too.
TEST_F(LevelPacks, TheGameAndTheCheckerRefuseEachWithStatusTwo)
{
    struct Program
    {
        std::string path, prefix;
        bool option;   // the pack follows --levels
    };
    std::vector<Program> programs = {{GAME_BINARY, "zarvell2: ", true}};
#ifdef CHECK_BINARY
    programs.push_back({CHECK_BINARY, "", false});
#endif
    std::vector<std::string> environment = EnvironmentWith({"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    for (const BadPack& c : CASES) {
        SCOPED_TRACE(c.name);
        fs::remove_all("pack");
        WriteGoodPack();
        c.spoil();
        for (const Program& p : programs) {
            std::vector<std::string> args = {c.given};
            if (p.option)
                args.insert(args.begin(), "--levels");
            Child child(p.path, args, environment, scratch.Path(), "out.txt", "err.txt");
            ChildEnd end = child.Wait(120);
            ASSERT_TRUE(end.ended) << p.path << " still ran";
            EXPECT_EQ(end.status, 2) << p.path;
            std::string err = ReadFile("err.txt");
            // The error's own line (libpng may say a line of its own before it, on a damaged picture).
            size_t at = ("\n" + err).find("\n" + p.prefix + c.where + ": ");
            ASSERT_NE(at, std::string::npos) << p.path << ": " << err;
            EXPECT_NE(err.substr(at, err.find('\n', at) - at).find(c.what), std::string::npos) << p.path << ": " << err;
            // The game opened no window: it printed nothing but its errors.
            if (p.option) {
                EXPECT_EQ(ReadFile("out.txt"), "");
            }
        }
    }
}

// A pack whose every level has several errors lists them all, not the first alone.
TEST_F(LevelPacks, EveryErrorIsListed)
{
    WriteText("pack/a.level", LevelWith(4, "end -1") + "row 1 2\nwhatever\nspeeds 9\n");
    static LevelErrors errors;
    ClearLevelErrors(errors);
    EXPECT_FALSE(ReadLevelPack("pack", levelPack, errors));
    ASSERT_EQ(errors.count, 4);
    EXPECT_EQ(errors.error[0].line, 4);
    EXPECT_EQ(errors.error[1].line, 11);
    EXPECT_EQ(errors.error[2].line, 12);
    EXPECT_EQ(errors.error[3].line, 13);
}

// All the errors as the game prints them, one a line, without "zarvell2: ".
std::string AllErrors(const LevelErrors& errors)
{
    std::string all;
    for (int i = 0; i < errors.count && i < LEVELFILE_MAX_ERRORS; i++) {
        const LevelError& e = errors.error[i];
        all += std::string(e.file) + (e.line > 0 ? ":" + std::to_string(e.line) : "") + ": " + e.what + "\n";
    }
    return all;
}

// The good pack with three levels, a.level, b.level and c.level, each the
// level of the table above: each names own.png on its line 10.
void WriteThreeLevels()
{
    WriteText("pack/pack.txt", "zarvell2-pack 1\nname Three\nauthor Someone\nlevel a.level\nlevel b.level\nlevel c.level\n");
    for (const char* level : {"pack/b.level", "pack/c.level"})
        WriteText(level, Text(LEVEL));
}

// A picture found unusable at the first level that names it is unusable at
// every level that names it, each told so at its own line, by the reader, the
// game (status 2) and the checker. A second level naming a broken picture once
// read the picture table at index -1 and was built with whatever lay there.
TEST_F(LevelPacks, APictureFoundUnusableIsNamedAtEveryLevelThatNamesIt)
{
    struct Case
    {
        const char* name;
        std::function<void()> spoil;
        const char* what;
    };
    const Case cases[] = {
        {"damaged inside", [] { WriteHugePicture("pack/own.png", 300); Truncate("pack/own.png", 200); },
         "it cannot be decoded as a PNG picture"},
        {"not a PNG", [] { WriteText("pack/own.png", "GIF89a"); }, "it is not a PNG picture"},
        {"missing", [] { fs::remove("pack/own.png"); }, "it cannot be opened (No such file or directory)"},
        {"a FIFO", [] { fs::remove("pack/own.png"); mkfifo("pack/own.png", 0600); }, "it is a FIFO, not a regular file"},
        {"declaring 16000 x 16000", [] { WriteDeclaredHugePicture("pack/own.png", 16000, 16000); },
         "it is 16000 x 16000 pixels, larger than the game reads"},
        {"a file over 16 MiB", [] { fs::resize_file("pack/own.png", 17 << 20); },
         "it is 17825792 bytes long; such a file is at most 16777216"},
    };
    std::vector<std::string> environment = EnvironmentWith({"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("pack");
        WriteGoodPack();
        WriteThreeLevels();
        c.spoil();
        static LevelErrors errors;
        ClearLevelErrors(errors);
        EXPECT_FALSE(ReadLevelPack("pack", levelPack, errors));
        std::string all = AllErrors(errors);
        for (const char* level : {"a", "b", "c"}) {
            std::string line = "pack/" + std::string(level) + ".level:10: picture 'own.png': " + c.what;
            EXPECT_NE(all.find(line), std::string::npos) << "no line '" << line << "' in:\n" << all;
        }
        std::vector<std::pair<std::string, std::string>> programs = {{GAME_BINARY, "zarvell2: "}};
#ifdef CHECK_BINARY
        programs.push_back({CHECK_BINARY, ""});
#endif
        for (const auto& [program, prefix] : programs) {
            std::vector<std::string> args = {"pack"};
            if (!prefix.empty())
                args.insert(args.begin(), "--levels");
            Child child(program, args, environment, scratch.Path(), "out.txt", "err.txt");
            ChildEnd end = child.Wait(120);
            ASSERT_TRUE(end.ended) << program << " still ran";
            EXPECT_EQ(end.status, 2) << program;
            std::string err = ReadFile("err.txt");
            EXPECT_NE(err.find(prefix + "pack/c.level:10: picture 'own.png': " + c.what), std::string::npos)
                << program << ": " << err;
        }
    }
}

// A pack whose pictures would take more memory in play than a pack's budget
// (every copy the game holds: one kept, one for each platform entry, the
// background) is refused from the pictures' headers before any is decoded,
// with the budget and the pictures that take the most, each where it is
// first named. One within the budget is read, each picture decoded once.
// (Refused at first sight, the pack of 120 pictures of 4096 x 4096
// pixels over five levels once took 5 GB and a minute to read.)
TEST_F(LevelPacks, APackOverItsPictureBudgetIsRefusedBeforeAnyIsDecoded)
{
    // A valid PNG of 4096 x 4096 pixels in some 3 KB: one bit a pixel.
    auto big = [](const std::string& file) { WriteDeclaredHugePicture(file, 4096, 4096); };
    // The level of the table, with its own.png on `more` more platforms.
    auto onPlatforms = [](int more) {
        std::string text = Text(LEVEL);
        for (int i = 0; i < more; i++)
            text += "row " + std::to_string(1200 + 300 * i) + " 405 own.png\n";
        WriteText("pack/a.level", text);
    };
    struct Case
    {
        const char* name;
        std::function<void()> spoil;
        std::vector<std::string> named;   // the lines after the budget's own, in order; none: read
    };
    const Case cases[] = {
        {"one picture on six platforms", [&] { big("pack/own.png"); onPlatforms(5); },
         {"pack/a.level:10: picture 'own.png': 4096 x 4096 pixels, 64 MiB, held 7 times at once: 448 MiB"}},
        {"one picture on two platforms", [&] { big("pack/own.png"); onPlatforms(1); }, {}},
        {"a picture of its own for each of five levels",
         [&] {
             std::string index = "zarvell2-pack 1\nname Five\nauthor Someone\n";
             for (int n = 1; n <= 5; n++) {
                 std::string name = "big" + std::to_string(n) + ".png";
                 big("pack/" + name);
                 WriteText("pack/l" + std::to_string(n) + ".level", LevelWith(10, "row 900 405 " + name));
                 index += "level l" + std::to_string(n) + ".level\n";
             }
             WriteText("pack/pack.txt", index);
         },
         // Kept, every one; on the same entry of the table, one at a time.
         {"pack/l1.level:10: picture 'big1.png': 4096 x 4096 pixels, 64 MiB, held 2 times at once: 128 MiB",
          "pack/l2.level:10: picture 'big2.png': 4096 x 4096 pixels, 64 MiB, held 1 time at once: 64 MiB",
          "pack/l3.level:10: picture 'big3.png': 4096 x 4096 pixels, 64 MiB, held 1 time at once: 64 MiB"}},
        {"one level file, given alone", [&] { big("pack/own.png"); onPlatforms(5); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("pack");
        WriteGoodPack();
        c.spoil();
        const bool alone = std::string(c.name) == "one level file, given alone";
        static LevelErrors errors;
        ClearLevelErrors(errors);
        const unsigned decodedBefore = zve_PicturesDecoded();
        bool read = ReadLevelPack(alone ? "pack/a.level" : "pack", levelPack, errors);
        std::string all = AllErrors(errors);
        if (c.named.empty() && !alone) {
            EXPECT_TRUE(read) << all;
            EXPECT_LE(levelPack.pictureMemory, PACK_MAX_PICTURE_MEMORY);
            EXPECT_EQ(zve_PicturesDecoded() - decodedBefore, (unsigned)levelPack.paths) << "each picture once";
            continue;
        }
        EXPECT_FALSE(read);
        EXPECT_EQ(zve_PicturesDecoded(), decodedBefore) << "a picture was decoded";
        EXPECT_GT(levelPack.pictureMemory, PACK_MAX_PICTURE_MEMORY);
        std::string budget = std::string(alone ? "pack/a.level" : "pack") + ": its pictures would take ";
        EXPECT_EQ(all.rfind(budget, 0), 0u) << all;
        EXPECT_NE(all.find(" MiB of memory in play, over a pack's budget of 256 MiB"), std::string::npos) << all;
        std::vector<std::string> named = alone ? cases[0].named : c.named;
        size_t at = all.find('\n');
        for (const std::string& line : named) {
            EXPECT_EQ(all.compare(at + 1, line.size() + 1, line + "\n"), 0) << "not next: " << line << " in:\n" << all;
            at = all.find('\n', at + 1);
        }
    }
}

// Waits until every file in `folder` was last changed over two seconds ago:
// the game keeps a decoded picture only once its file has settled, as the
// files of a pack a player downloaded have.
void WaitUntilSettled(const std::string& folder)
{
    for (const auto& entry : fs::directory_iterator(folder)) {
        struct stat st;
        ASSERT_EQ(stat(entry.path().c_str(), &st), 0);
        struct timespec now;
        do
            clock_gettime(CLOCK_REALTIME, &now);
        while (now.tv_sec - st.st_ctim.tv_sec <= 2 && usleep(50000) == 0);
    }
}

// The real game in 512 MiB of address space (ulimit -v): a pack whose
// pictures take nearly the whole budget is played into its second level,
// every picture loaded, and the demo recorded there replays; a pack over the
// budget is refused with it named. Under the sanitizers, whose shadow memory
// reserves terabytes of addresses, the same runs go without the limit.
TEST_F(LevelPacks, APackWithinItsBudgetPlaysIn512MiB)
{
    // A platform of 4096 x 4096 pixels with alpha (64 MiB decoded), one of
    // 4096 x 2048, each held several times: close to the budget.
    fs::create_directory("near");
    ASSERT_TRUE(WritePng("near/big.png", 4096, 4096, 4, [](int y, Uint8* p) {
        for (int x = 0; x < 4096; x++, p += 4)
            p[0] = (Uint8)x, p[1] = (Uint8)y, p[2] = 90, p[3] = 255;
    }));
    ASSERT_TRUE(WritePng("near/wide.png", 4096, 2048, 3, [](int y, Uint8* p) {
        for (int x = 0; x < 4096; x++, p += 3)
            p[0] = 40, p[1] = (Uint8)(x ^ y), p[2] = 200;
    }));
    const std::string head = "zarvell2-level 1\ncard data/art/lvl1.png\nsky data/art/sky-right_all-1.png\n"
                             "start 150 405 feet\ncard-time 0\nspeeds 1\n";
    WriteText("near/pack.txt", "zarvell2-pack 1\nname Near\nauthor Someone\nlevel a.level\nlevel b.level\n");
    WriteText("near/a.level", head + "end 300\nrow 0 405 big.png 2\n");
    WriteText("near/b.level", head + "end 3000\nrow 0 405 wide.png\nrow 5000 1500 big.png\n");
    // Over it: a picture of 4096 x 4096 pixels of its own for each of five levels.
    fs::create_directory("over");
    std::string index = "zarvell2-pack 1\nname Over\nauthor Someone\n";
    for (int n = 1; n <= 5; n++) {
        std::string name = "big" + std::to_string(n) + ".png";
        WriteDeclaredHugePicture("over/" + name, 4096, 4096);
        WriteText("over/l" + std::to_string(n) + ".level", head + "end 300\nrow 0 405 " + name + "\n");
        index += "level l" + std::to_string(n) + ".level\n";
    }
    WriteText("over/pack.txt", index);
    WaitUntilSettled("near");
    WaitUntilSettled("over");

    static LevelErrors errors;
    ClearLevelErrors(errors);
    ASSERT_TRUE(ReadLevelPack("near", levelPack, errors)) << AllErrors(errors);
    EXPECT_GT(levelPack.pictureMemory, PACK_MAX_PICTURE_MEMORY * 4 / 5) << "not near the budget";

#if defined(__SANITIZE_ADDRESS__)
    const std::string limit = "";
#else
    const std::string limit = "ulimit -v 524288 && ";
#endif
    auto run = [&](const std::vector<std::string>& args, const std::string& keys) {
        std::vector<std::string> sh = {"-c", limit + "export LD_PRELOAD=\"$PRELOAD\" && exec \"$@\"", "sh",
                                       GAME_BINARY};
        sh.insert(sh.end(), args.begin(), args.end());
        Child child("/bin/sh", sh,
                    EnvironmentWith({"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "PRELOAD=" KEY_PRELOAD,
                                     "ZARVELL2_KEYS=" + keys}),
                    scratch.Path(), "out.txt", "err.txt");
        return child.Wait(120);
    };
    // Enter on the title, right held through level one (300 pixels) into the
    // second, Escape there.
    ChildEnd played = run({"--levels", "near", "--record", "near.demo"}, "40:return 44:- 46:right 250:escape");
    ASSERT_TRUE(played.ended);
    std::string err = ReadFile("err.txt");
    EXPECT_EQ(played.status, 1) << err;
    EXPECT_EQ(err.find("Image not found"), std::string::npos) << "a picture was not loaded: " << err;
    ChildEnd verified = run({"--levels", "near", "--verify", "near.demo"}, "");
    ASSERT_TRUE(verified.ended);
    EXPECT_EQ(verified.status, 0) << ReadFile("out.txt") << ReadFile("err.txt");
    EXPECT_NE(ReadFile("out.txt").find("\nLevel 2: "), std::string::npos) << ReadFile("out.txt");

    ChildEnd refused = run({"--levels", "over"}, "");
    ASSERT_TRUE(refused.ended);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(ReadFile("err.txt").find("zarvell2: over: its pictures would take "), std::string::npos)
        << ReadFile("err.txt");
}

// A demo whose header names `pack` and `hash` (none: a demo of the game's own levels), one empty frame.
void WriteDemo(const std::string& path, const char* pack, Uint64 hash)
{
    zve_DemoHeader h = {};
    h.format = pack != NULL ? ZVE_DEMO_FORMAT_PACK : ZVE_DEMO_FORMAT;
    snprintf(h.gameVersion, sizeof h.gameVersion, "%s", GameVersion());
    snprintf(h.pack, sizeof h.pack, "%s", pack != NULL ? pack : "");
    h.packHash = hash;
    static Uint8 bytes[ZVE_DEMO_MAX_RECORD];
    std::vector<Uint8> file;
    int n = zve_EncodeDemoHeader(h, bytes);
    file.insert(file.end(), bytes, bytes + n);
    zve_DemoFrame* frame = new zve_DemoFrame();
    n = zve_EncodeDemoFrame(*frame, bytes);
    delete frame;
    file.insert(file.end(), bytes, bytes + n);
    WriteBytes(path, file);
}

// A demo of a pack is played only with the same pack, its files unchanged;
// one of the game's own levels only without a pack.
TEST_F(LevelPacks, ADemoOfAPackPlaysOnlyWithThatPackUnchanged)
{
    ASSERT_TRUE(UseLevelPack("pack"));
    const Uint64 hash = levelPack.hash;
    WriteDemo("pack.demo", "A Test Pack", hash);
    WriteDemo("own.demo", NULL, 0);
    WriteDemo("other.demo", "Another Pack", hash);

    struct Case
    {
        const char* name;
        std::function<void()> levels;   // what --levels gives, if anything
        const char* demo;
        bool played;
    };
    const Case cases[] = {
        {"with the pack", [] { ASSERT_TRUE(UseLevelPack("pack")); }, "pack.demo", true},
        {"without a pack", [] { PlayLevels(NULL, 0); }, "pack.demo", false},
        {"with another pack's name", [] { ASSERT_TRUE(UseLevelPack("pack")); }, "other.demo", false},
        {"with a picture changed", [] { WritePicture("pack/own.png", 200, 30, 41); ASSERT_TRUE(UseLevelPack("pack")); },
         "pack.demo", false},
        {"with a level file changed", [] { WriteText("pack/a.level", LevelWith(6, "card-time 1")); ASSERT_TRUE(UseLevelPack("pack")); },
         "pack.demo", false},
        {"the game's own levels with a pack", [] { ASSERT_TRUE(UseLevelPack("pack")); }, "own.demo", false},
        {"the game's own levels without", [] { PlayLevels(NULL, 0); }, "own.demo", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("pack");
        WriteGoodPack();
        c.levels();
        EXPECT_EQ(LoadDemoToPlay(c.demo), c.played);
        zve_FinishDemo();
    }
}

// The example pack's first level, played by the scripted player with c held,
// changing keys only on a beat of eight frames: a run that survives a key sent
// a frame late, which the end-to-end test plays through X as its plan
// (golden/first-steps-1.demo; ZARVELL2_WRITE_GOLDEN=1 writes it again).
TEST(ExamplePack, ItsFirstLevelIsFinishedAndTheRecordedPlanReplays)
{
    ResetGame();
    ASSERT_TRUE(UseLevelPack("examples/first-steps"));
    ScriptedPlayer bot(HOLD_C, 8, 0);
    LevelRun run = PlayLevel(1, 1, 2000, [&bot](int) { return bot.Decide(); });
    ASSERT_TRUE(run.finished) << (run.died ? "died" : "ran out of frames") << " at " << run.location;
    const std::string plan = std::string(GOLDEN_DIR) + "/first-steps-1.demo";
    if (getenv("ZARVELL2_WRITE_GOLDEN")) {
        Golden g;
        g.seed = 1;
        g.frames = run.frames;
        g.location = run.location;
        g.playerY = run.playerY;
        g.shellersDead = run.shellersDead;
        g.shellerXSum = run.shellerXSum;
        g.keys = run.keys;
        WriteGolden(plan, 1, g);
    }
    Golden g;
    ASSERT_TRUE(ReadGolden(plan, g)) << plan;
    LevelRun replay = PlayLevel(1, g.seed, g.frames, [&g](int frame) { return g.keys[frame]; });
    EXPECT_TRUE(replay.finished);
    EXPECT_EQ(replay.frames, g.frames);
    EXPECT_EQ(replay.location, g.location);
    ResetGame();
}

}  // namespace
