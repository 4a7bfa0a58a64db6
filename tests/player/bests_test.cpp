// The personal bests: what each kind of file gives, and new bests kept whole with their demos, however a save is broken.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "child.h"
#include "files.h"
#include "fixtures.h"
#include "player/bests.h"

namespace {

Bests bests;

// The bests as "name frames" pairs in the file's order, each with its day
// after it when it has one ("level1 1105 2026-12-14"), for comparing.
std::string Figures(const Bests& b)
{
    std::string all;
    for (int a = 0; a < 2; a++)
        for (int k = 0; k < BESTS_KINDS; k++)
            if (b.frames[a][k] != BESTS_NONE) {
                all += std::string(all.empty() ? "" : ", ") + bestNames[a][k] + " " + std::to_string(b.frames[a][k]);
                if (b.dates[a][k] != BESTS_NO_DATE)
                    all += " " + std::to_string(b.dates[a][k]);
            }
    return all;
}

// The day the saves below are made on, set by each test.
long saveDay = 20261214;
long SaveDay()
{
    return saveDay;
}

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Every text the reader meets, and what it makes of it: the figures taken,
// or the first thing wrong; a file is taken whole or not at all.
TEST(BestsText, ReadsWholeFilesOnlyAndSaysWhatIsWrong)
{
    using namespace std::string_literals;
    struct Case
    {
        std::string text;
        const char* figures;  // what is read, or null when the text is refused
        const char* why;      // the reason given when refused
    };
    const Case cases[] = {
        {"zarvell2 bests 1\n", "", ""},
        {"zarvell2 bests 1\nlevel1 = 1105\ngame = 4200\n", "level1 1105, game 4200", ""},
        {"zarvell2 bests 1\nassisted-game = 9\nlevel3 = 1239\n", "level3 1239, assisted-game 9", ""},
        {"zarvell2 bests 1\nlevel2 = 10000000\n", "level2 10000000", ""},
        {"", nullptr, "it is empty"},
        {"zarvell2 bests 2\nlevel1 = 5\n", nullptr, "not a bests file of this game"},
        {"# Zarvell 2\nlevel1 = 5\n", nullptr, "not a bests file of this game"},
        {"\xef\xbb\xbfzarvell2 bests 1\n", nullptr, "not a bests file of this game"},
        {"zarvell2 bests 1", nullptr, "line 1: it ends before the line does"},
        {"zarvell2 bests 1\nlevel1 = 1105", nullptr, "line 2: it ends before the line does"},
        {"zarvell2 bests 1\nlevel4 = 1105\n", nullptr, "line 2: no best is called 'level4'"},
        {"zarvell2 bests 1\nlevel1 = 1105\nlevel1 = 1100\n", nullptr, "line 3: level1 is given twice"},
        {"zarvell2 bests 1\nlevel1 = 0\n", nullptr, "line 2: level1 is not a number of frames from 1 to 10000000"},
        {"zarvell2 bests 1\nlevel1 = 0110\n", nullptr, "line 2: level1 is not a number"},
        {"zarvell2 bests 1\nlevel1 = 10000001\n", nullptr, "line 2: level1 is not a number"},
        {"zarvell2 bests 1\nlevel1 = 99999999999999999999\n", nullptr, "line 2: level1 is not a number"},
        {"zarvell2 bests 1\nlevel1 = -5\n", nullptr, "line 2: level1 is not a number"},
        // The day a best was set, after its figure; a file written before days were kept has none.
        {"zarvell2 bests 1\nlevel1 = 1105 2026-12-14\ngame = 4200\n", "level1 1105 20261214, game 4200", ""},
        {"zarvell2 bests 1\nassisted-level2 = 9 2000-01-01\n", "assisted-level2 9 20000101", ""},
        {"zarvell2 bests 1\nlevel1 = 5 2024-02-29\nlevel2 = 6 9999-12-31\n", "level1 5 20240229, level2 6 99991231", ""},
        {"zarvell2 bests 1\nlevel1 = 12 \n", nullptr, "line 2: level1's day is not a date written YYYY-MM-DD"},
        {"zarvell2 bests 1\nlevel1 = 12 2026-13-01\n", nullptr, "line 2: level1's day is not a date"},
        {"zarvell2 bests 1\nlevel1 = 12 2026-00-10\n", nullptr, "line 2: level1's day is not a date"},
        {"zarvell2 bests 1\nlevel1 = 12 2026-04-31\n", nullptr, "line 2: level1's day is not a date"},
        {"zarvell2 bests 1\nlevel1 = 12 2026-02-29\n", nullptr, "line 2: level1's day is not a date"},
        {"zarvell2 bests 1\nlevel1 = 12 2100-02-29\n", nullptr, "line 2: level1's day is not a date"},
        {"zarvell2 bests 1\nlevel1 = 12 2026-01-00\n", nullptr, "line 2: level1's day is not a date"},
        {"zarvell2 bests 1\nlevel1 = 12 1999-12-31\n", nullptr, "line 2: level1's day is not a date"},
        {"zarvell2 bests 1\nlevel1 = 12 2026-1-01\n", nullptr, "line 2: level1's day is not a date"},
        {"zarvell2 bests 1\nlevel1 = 12 2026/01/01\n", nullptr, "line 2: level1's day is not a date"},
        {"zarvell2 bests 1\nlevel1 = 12 +026-01-01\n", nullptr, "line 2: level1's day is not a date"},
        {"zarvell2 bests 1\nlevel1 = 12 2026-01-01 \n", nullptr, "line 2: level1's day is not a date"},
        {"zarvell2 bests 1\nlevel1 = 12  2026-01-01\n", nullptr, "line 2: level1's day is not a date"},
        {"zarvell2 bests 1\nlevel1 = 12 2026-01-01\r\n", nullptr, "line 2: level1's day is not a date"},
        {"zarvell2 bests 1\nlevel1 = 2026-01-01\n", nullptr, "line 2: level1 is not a number"},
        {"zarvell2 bests 1\nlevel1 = x 2026-01-01\n", nullptr, "line 2: level1 is not a number"},
        {"zarvell2 bests 1\nlevel1 = 12\r\n", nullptr, "line 2: level1 is not a number"},
        {"zarvell2 bests 1\nlevel1=12\n", nullptr, "line 2: not \"name = frames\""},
        {"zarvell2 bests 1\n\n", nullptr, "line 2: not \"name = frames\""},
        {"zarvell2 bests 1\nlevel1 =\n", nullptr, "line 2: not \"name = frames\""},
        {"zarvell2 bests 1\n = 12\n", nullptr, "line 2: no best is called ''"},
        {"zarvell2 bests 1\nlevel1 = 12\nlevel2 = 1\0\n"s, nullptr, "line 3: level2 is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string& text = c.text;
        char why[200] = "";
        bool read = ReadBestsText((const Uint8*)text.data(), text.size(), bests, why, sizeof why);
        if (c.figures == nullptr) {
            EXPECT_FALSE(read);
            EXPECT_EQ(std::string(why).rfind(c.why, 0), 0u) << why;
            EXPECT_EQ(Figures(bests), "") << "a refused file gives no bests";
        } else {
            EXPECT_TRUE(read) << why;
            EXPECT_EQ(Figures(bests), c.figures);
            // What the game writes for them reads back the same.
            char saved[BESTS_MAX_BYTES];
            long n = FormatBests(bests, saved, sizeof saved);
            ASSERT_GT(n, 0);
            Bests again;
            EXPECT_TRUE(ReadBestsText((const Uint8*)saved, (size_t)n, again, why, sizeof why)) << why;
            EXPECT_EQ(Figures(again), c.figures);
        }
    }
}

// Two copies of the file, each changed by a game (the page's tabs): their
// merge keeps the better figure of every line, and a copy that does not read
// gives way to the other rather than costing a best.
TEST(BestsText, TwoCopiesMergeToTheBetterFigureOfEachLine)
{
    struct Case
    {
        const char* a;
        const char* b;
        const char* merged;   // the merge's text, or null when there is none
    };
    const char* const TOP = "zarvell2 bests 1\n";
    const Case cases[] = {
        {"level1 = 1105\n", "level2 = 1800\n", "level1 = 1105\nlevel2 = 1800\n"},
        {"level1 = 1105\ngame = 4200\n", "level1 = 1000\ngame = 4300\n", "level1 = 1000\ngame = 4200\n"},
        {"level3 = 1239\n", "assisted-level3 = 1100\n", "level3 = 1239\nassisted-level3 = 1100\n"},
        {"", "", ""},
        {"level1 = 5\n", "level1 = 5\n", "level1 = 5\n"},
        {"level1 = 0\n", "level2 = 7\n", "level2 = 7\n"},         // a damaged copy gives way
        {"level2 = 7\n", "level1 = x\n", "level2 = 7\n"},
        {"level1 = 0\n", "level1 = 0\n", nullptr},              // neither reads
        // Each figure keeps the day it was set, or none.
        {"level1 = 1105 2026-12-01\n", "level1 = 1000 2026-12-14\n", "level1 = 1000 2026-12-14\n"},
        {"level1 = 1000 2026-12-01\n", "level1 = 1105 2026-12-14\n", "level1 = 1000 2026-12-01\n"},
        {"level1 = 1105\n", "level1 = 1000 2026-12-14\ngame = 9\n", "level1 = 1000 2026-12-14\ngame = 9\n"},
        {"level1 = 1000 2026-12-01\n", "level1 = 1000 2026-12-14\n", "level1 = 1000 2026-12-01\n"},
    };
    for (const Case& c : cases) {
        std::string a = TOP + std::string(c.a), b = TOP + std::string(c.b);
        SCOPED_TRACE(a + "|" + b);
        char out[BESTS_MAX_BYTES];
        long n = MergeBestsTexts((const Uint8*)a.data(), a.size(), (const Uint8*)b.data(), b.size(), out, sizeof out);
        if (c.merged == nullptr) {
            EXPECT_EQ(n, -1);
            continue;
        }
        ASSERT_GT(n, 0);
        EXPECT_EQ(std::string(out, (size_t)n), TOP + std::string(c.merged));
    }
}

// The file where it is: a file that cannot be used is named in one line and
// left as it is; no file at all is no bests and nothing said.
TEST(BestsFile, AFileThatCannotBeUsedIsNamedOnceAndLeftAlone)
{
    ScratchFolder folder;
    const std::string path = folder.Path() + "/bests";
    struct Case
    {
        const char* name;
        void (*make)(const std::string& path);
        int result;
        const char* said;  // after "zarvell2: bests PATH: "; empty for nothing said
    };
    const Case cases[] = {
        {"missing", [](const std::string&) {}, BESTS_MISSING, ""},
        {"good", [](const std::string& p) { WriteText(p, "zarvell2 bests 1\nlevel1 = 1105\n"); }, BESTS_READ, ""},
        {"foreign", [](const std::string& p) { WriteText(p, "<html>\n"); }, BESTS_LEFT_ASIDE,
         "not a bests file of this game (its first line is not \"zarvell2 bests 1\")"},
        {"damaged", [](const std::string& p) { WriteText(p, "zarvell2 bests 1\nlevel1 = 11"); }, BESTS_LEFT_ASIDE,
         "line 2: it ends before the line does"},
        {"too large",
         [](const std::string& p) { WriteText(p, "zarvell2 bests 1\n" + std::string(BESTS_MAX_BYTES, '#')); },
         BESTS_LEFT_ASIDE, "it is 4113 bytes long; a bests file is at most 4096"},
        {"a folder", [](const std::string& p) { mkdir(p.c_str(), 0755); }, BESTS_LEFT_ASIDE,
         "it is a folder, not a regular file"},
        {"a FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0644); }, BESTS_LEFT_ASIDE,
         "it is a FIFO, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(path);
        c.make(path);
        std::string before = Exists(path) && std::filesystem::is_regular_file(path) ? ReadFile(path) : "";
        ::testing::internal::CaptureStderr();
        int result = ReadBestsFile(folder.Path().c_str(), bests);
        std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.result);
        std::string expected = "zarvell2: bests " + path + ": " + c.said + "; it is left as it is until a new best\n";
        EXPECT_EQ(said, c.said[0] == '\0' ? "" : expected);
        if (result != BESTS_READ) {
            EXPECT_EQ(Figures(bests), "");
        }
        if (std::filesystem::is_regular_file(path)) {
            EXPECT_EQ(ReadFile(path), before) << "reading never changes the file";
        }
    }
}

// New bests: the demo kept under its best's name, the file naming it, the
// demo of the best it beat removed; a damaged file gives way to a new best.
TEST(BestsSave, KeepsEachBestWithItsRunsDemoAndDropsTheOneItBeat)
{
    ScratchFolder folder;
    const std::string bestsFolder = folder.Path() + "/data/zarvell2";
    WriteText(folder.Path() + "/run-a.demo", "first run");
    WriteText(folder.Path() + "/run-b.demo", "second, faster run");
    WriteText(bestsFolder + "/bests", "damaged");

    ::testing::internal::CaptureStderr();
    ASSERT_EQ(ReadBestsFile(bestsFolder.c_str(), bests), BESTS_LEFT_ASIDE);
    ::testing::internal::GetCapturedStderr();
    const std::string runA = folder.Path() + "/run-a.demo", runB = folder.Path() + "/run-b.demo";
    bestsToday = SaveDay;
    saveDay = 20261214;
    ASSERT_EQ(SaveBest(bestsFolder.c_str(), bests, BESTS_PLAIN, 0, 1200, runA.c_str()), BEST_KEPT);
    ASSERT_EQ(SaveBest(bestsFolder.c_str(), bests, BESTS_ASSISTED, BEST_GAME, 5000, runA.c_str()), BEST_KEPT);
    EXPECT_EQ(ReadFile(bestsFolder + "/bests"),
              "zarvell2 bests 1\nlevel1 = 1200 2026-12-14\nassisted-game = 5000 2026-12-14\n");
    EXPECT_EQ(Figures(bests), "level1 1200 20261214, assisted-game 5000 20261214");
    EXPECT_EQ(ReadFile(bestsFolder + "/level1-1200.demo"), "first run");
    EXPECT_EQ(ReadFile(bestsFolder + "/assisted-game-5000.demo"), "first run");

    // A new best the next day takes that day; the other keeps its own.
    saveDay = 20261215;
    ASSERT_EQ(SaveBest(bestsFolder.c_str(), bests, BESTS_PLAIN, 0, 1150, runB.c_str()), BEST_KEPT);
    const char* const afterSecond = "zarvell2 bests 1\nlevel1 = 1150 2026-12-15\nassisted-game = 5000 2026-12-14\n";
    EXPECT_EQ(ReadFile(bestsFolder + "/bests"), afterSecond);
    EXPECT_EQ(ReadFile(bestsFolder + "/level1-1150.demo"), "second, faster run");
    EXPECT_FALSE(Exists(bestsFolder + "/level1-1200.demo"));
    EXPECT_TRUE(Exists(bestsFolder + "/assisted-game-5000.demo"));

    // A tie or a slower run writes nothing.
    for (long frames : {1150L, 1300L}) {
        EXPECT_EQ(SaveBest(bestsFolder.c_str(), bests, BESTS_PLAIN, 0, frames, runA.c_str()), BEST_NOT_BETTER);
        EXPECT_EQ(ReadFile(bestsFolder + "/level1-1150.demo"), "second, faster run");
    }

    // A run's demo that cannot be read: one line, and the best before stands.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(SaveBest(bestsFolder.c_str(), bests, BESTS_PLAIN, 0, 1000, (folder.Path() + "/gone.demo").c_str()),
              BEST_FAILED);
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("zarvell2: bests " + bestsFolder + "/bests: the new best of level1 is not kept: the run's "
                         "demo " + folder.Path() + "/gone.demo: it cannot be opened (No such file or directory)", 0), 0u)
        << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
    EXPECT_EQ(ReadFile(bestsFolder + "/bests"), afterSecond);
    EXPECT_TRUE(Exists(bestsFolder + "/level1-1150.demo"));
}

// Two games running at once, each with the bests it read at its start: what
// one saves is never lost by the other's save, each line keeps the better
// figure, and no demo the file names is removed.
TEST(BestsSave, TwoGamesAtOnceKeepEachOthersBests)
{
    ScratchFolder folder;
    const std::string bestsFolder = folder.Path() + "/zarvell2";
    WriteText(bestsFolder + "/bests", "zarvell2 bests 1\nlevel1 = 2000\n");
    WriteText(bestsFolder + "/level1-2000.demo", "the old best");
    WriteText(folder.Path() + "/a.demo", "game A's run");
    WriteText(folder.Path() + "/b.demo", "game B's run");
    Bests a, b;
    ASSERT_EQ(ReadBestsFile(bestsFolder.c_str(), a), BESTS_READ);
    ASSERT_EQ(ReadBestsFile(bestsFolder.c_str(), b), BESTS_READ);
    struct Step
    {
        Bests* game;
        const char* run;
        int kind;
        long frames;
        int result;
        const char* file;   // the bests file after the step
    };
    const std::string runA = folder.Path() + "/a.demo", runB = folder.Path() + "/b.demo";
    bestsToday = SaveDay;
    saveDay = 20261214;
    const Step steps[] = {
        {&a, runA.c_str(), 0, 1500, BEST_KEPT, "zarvell2 bests 1\nlevel1 = 1500 2026-12-14\n"},
        // B still holds level1 = 2000 from its start: its level 2 keeps A's level 1, and its day.
        {&b, runB.c_str(), 1, 1800, BEST_KEPT, "zarvell2 bests 1\nlevel1 = 1500 2026-12-14\nlevel2 = 1800 2026-12-14\n"},
        // B's 1700 beats what B read, not what A saved since: nothing is written.
        {&b, runB.c_str(), 0, 1700, BEST_NOT_BETTER,
         "zarvell2 bests 1\nlevel1 = 1500 2026-12-14\nlevel2 = 1800 2026-12-14\n"},
        {&a, runA.c_str(), 1, 1900, BEST_NOT_BETTER,
         "zarvell2 bests 1\nlevel1 = 1500 2026-12-14\nlevel2 = 1800 2026-12-14\n"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.kind) + " " + std::to_string(s.frames));
        EXPECT_EQ(SaveBest(bestsFolder.c_str(), *s.game, BESTS_PLAIN, s.kind, s.frames, s.run), s.result);
        EXPECT_EQ(ReadFile(bestsFolder + "/bests"), s.file);
        Bests onFile;
        char why[200];
        ASSERT_TRUE(ReadBestsText((const Uint8*)s.file, strlen(s.file), onFile, why, sizeof why));
        EXPECT_EQ(Figures(*s.game), Figures(onFile)) << "the game sees the file as it now stands";
    }
    EXPECT_EQ(ReadFile(bestsFolder + "/level1-1500.demo"), "game A's run");
    EXPECT_EQ(ReadFile(bestsFolder + "/level2-1800.demo"), "game B's run");
    EXPECT_FALSE(Exists(bestsFolder + "/level1-2000.demo")) << "named by no file any more";
    EXPECT_FALSE(Exists(bestsFolder + "/level1-1700.demo"));
    EXPECT_FALSE(Exists(bestsFolder + "/level2-1900.demo"));
}

TEST(BestsSave, TheFolderFollowsXdgDataHomeThenHome)
{
    struct Case
    {
        const char* dataHome;  // null: unset
        const char* home;
        const char* folder;    // empty: none
    };
    const Case cases[] = {
        {"/x/data", "/home/p", "/x/data/zarvell2"},
        {"relative/data", "/home/p", "/home/p/.local/share/zarvell2"},
        {"", "/home/p", "/home/p/.local/share/zarvell2"},
        {nullptr, "/home/p", "/home/p/.local/share/zarvell2"},
        {nullptr, nullptr, ""},
    };
    std::string savedData = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
    bool hadData = getenv("XDG_DATA_HOME") != nullptr, hadHome = getenv("HOME") != nullptr;
    for (const Case& c : cases) {
        c.dataHome ? setenv("XDG_DATA_HOME", c.dataHome, 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        char folder[4096];
        EXPECT_EQ(BestsFolder(folder, sizeof folder), c.folder[0] != '\0');
        EXPECT_STREQ(folder, c.folder);
    }
    hadData ? setenv("XDG_DATA_HOME", savedData.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    hadHome ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}

// A new best's save broken at each of its steps in turn, by SIGKILL, then by
// a full disk: the file is always the old one or the new one, whole, and the
// demo it names is there, whole.
class BrokenBestSaves : public ::testing::Test
{
protected:
    ScratchFolder folder;
    const std::string OLD = "zarvell2 bests 1\nlevel1 = 1200\ngame = 4500\n";
    const std::string NEW = "zarvell2 bests 1\nlevel1 = 1100 2026-12-14\ngame = 4500\n";
    const std::string OLD_RUN = "the old run's demo";
    const std::string NEW_RUN = std::string(200000, 'n') + "the new run's demo";

    ChildEnd Save(const std::string& fault)
    {
        std::filesystem::remove_all(folder.Path() + "/bests");
        std::filesystem::create_directories(folder.Path() + "/bests");
        WriteText(folder.Path() + "/bests/bests", OLD);
        WriteText(folder.Path() + "/bests/level1-1200.demo", OLD_RUN);
        WriteText(folder.Path() + "/run.demo", NEW_RUN);
        Child probe(BESTS_PROBE, {folder.Path() + "/bests", "1100", folder.Path() + "/run.demo", "20261214"},
                    EnvironmentWith({"LD_PRELOAD=" + std::string(SAVE_FAULTS), fault}), folder.Path(),
                    folder.Path() + "/out", folder.Path() + "/err");
        return probe.Wait(60);
    }
};

TEST_F(BrokenBestSaves, KilledAtEveryStepTheBestIsTheOldOrTheNewOneWithItsDemo)
{
    int killed = 0, leftOld = 0, madeNew = 0;
    bool finished = false;
    for (int step = 1; step <= 80 && !finished; step++) {
        ChildEnd end = Save("ZARVELL2_KILL_AT=" + std::to_string(step));
        ASSERT_TRUE(end.ended) << "step " << step;
        std::string now = ReadFile(folder.Path() + "/bests/bests");
        ASSERT_TRUE(now == OLD || now == NEW) << "killed at step " << step << ", the file holds:\n" << now;
        if (now == OLD)
            EXPECT_EQ(ReadFile(folder.Path() + "/bests/level1-1200.demo"), OLD_RUN) << "step " << step;
        else
            EXPECT_EQ(ReadFile(folder.Path() + "/bests/level1-1100.demo"), NEW_RUN) << "step " << step;
        if (end.signal == SIGKILL) {
            killed++;
            leftOld += now == OLD;
            madeNew += now == NEW;
        } else {
            EXPECT_EQ(end.status, 0) << ReadFile(folder.Path() + "/err");
            EXPECT_EQ(now, NEW);
            EXPECT_FALSE(Exists(folder.Path() + "/bests/level1-1200.demo")) << "the beaten best's demo is removed";
            finished = true;
        }
    }
    EXPECT_TRUE(finished) << "the save never ran to its end";
    // Two whole writes (the demo, then the file), each with its temporary
    // file, writing, flush, close and rename, then the old demo's removal.
    EXPECT_GE(killed, 11);
    EXPECT_GE(leftOld, 9) << "kills before the file's rename leave the old best";
    EXPECT_GE(madeNew, 1) << "a kill after the file's rename leaves the new one";
}

TEST_F(BrokenBestSaves, OnAFullDiskTheOldBestStandsAndOneLineSaysSo)
{
    ChildEnd end = Save("ZARVELL2_DISK_FULL=1");
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(ReadFile(folder.Path() + "/bests/bests"), OLD);
    EXPECT_EQ(ReadFile(folder.Path() + "/bests/level1-1200.demo"), OLD_RUN);
    EXPECT_EQ(ReadFile(folder.Path() + "/err"), "zarvell2: bests " + folder.Path() + "/bests/bests: the new best of "
                                               "level1 is not kept: it cannot be written (No space left on device)\n");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path() + "/bests"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"bests", "bests.lock", "level1-1200.demo"})) << "no temporary file is left";
}

}  // namespace
