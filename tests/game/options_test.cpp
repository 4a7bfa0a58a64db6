// The command line read more than once in one process, each time from an argv that is gone afterwards.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "game/options.h"
#include "globals.h"

namespace {

struct CommandLineCase
{
    std::vector<std::string> args;  // after the program's name
    int status;                     // what ReadCommandLine returns
    bool windowed;
};

// Reads one command line from copies that are freed at once, as a second
// reader would find them: nothing of it may be read after it returns.
// What it said goes into `out` and `err`.
int ReadOnce(const std::vector<std::string>& args, std::string& out, std::string& err)
{
    std::vector<std::string> copies = {"zarvell2"};
    copies.insert(copies.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : copies)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status = ReadCommandLine((int)copies.size(), argv.data());
    out = testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    return status;
}

int ReadOnce(const std::vector<std::string>& args)
{
    std::string out, err;
    return ReadOnce(args, out, err);
}

// In this order, in one process: a call that stops inside a cluster of
// letters ("-h" of "-hx") must leave nothing for the next call to read.
TEST(CommandLine, EachReadStartsAfreshWhateverTheLastOneLeft)
{
    const CommandLineCase cases[] = {
        {{"-hx"}, 0, false},
        {{}, -1, false},
        {{"-hw"}, 0, false},
        {{}, -1, false},
        {{"-w"}, -1, true},
        {{"--version"}, 0, false},
        {{"--windowed"}, -1, true},
        {{"-x"}, 2, false},
        {{"--windowed"}, -1, true},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        const CommandLineCase& c = cases[i];
        windowed = false;
        EXPECT_EQ(ReadOnce(c.args), c.status) << "read " << i + 1;
        EXPECT_EQ(windowed, c.windowed) << "read " << i + 1;
    }
    windowed = false;
}

struct PathCase
{
    std::vector<std::string> args;
    int status;
    std::string record, play;   // what the game keeps; "" for none
};

// Files named on the command line keep meaning the folder the player typed
// them in, whatever folder the game is in when it opens them: where the
// installed launcher lets the game change into its data folder after reading
// them, they are made absolute; elsewhere they stay as typed.
TEST(CommandLine, FilesAreKeptAbsoluteForTheLauncherAndAnEmptyNameIsRefused)
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::string here = cwd;
    const std::string tooLong(5000, 'a');
    const PathCase cases[] = {
        {{"--record", "my-run.demo"}, -1, here + "/my-run.demo", ""},
        {{"--play", "runs/best.demo"}, -1, "", here + "/runs/best.demo"},
        {{"--play=/tmp/a.demo", "--fast"}, -1, "", "/tmp/a.demo"},
        {{"--record", ""}, 2, "", ""},
        {{"--record="}, 2, "", ""},
        {{"--play", ""}, 2, "", ""},
        {{"--levels", ""}, 2, "", ""},
        {{"--record", tooLong}, 2, "", ""},
    };
    for (bool launcher : {true, false}) {
        if (launcher)
            setenv("ZARVELL2_DATA_DIR", "/usr/share/games/zarvell2", 1);
        else
            unsetenv("ZARVELL2_DATA_DIR");
        for (const PathCase& c : cases) {
            std::string what = c.args[0] + " " + (c.args.size() > 1 ? c.args[1].substr(0, 20) : "") +
                               (launcher ? " (launcher)" : " (build folder)");
            EXPECT_EQ(ReadOnce(c.args), c.status) << what;
            if (c.status != -1)
                continue;
            std::string record = c.record, play = c.play;
            if (!launcher) {
                // As typed.
                if (record.rfind(here + "/", 0) == 0)
                    record = record.substr(here.size() + 1);
                if (play.rfind(here + "/", 0) == 0)
                    play = play.substr(here.size() + 1);
            }
            EXPECT_EQ(recordFile ? recordFile : "", record) << what;
            EXPECT_EQ(playFile ? playFile : "", play) << what;
        }
    }
    unsetenv("ZARVELL2_DATA_DIR");
    ReadOnce({});
}

// The first line of what a refused command line prints: one who looks for
// the pack checker in the game is told the checker's name, and only then.
TEST(CommandLine, AnUnknownOptionIsNamedAndACheckIsSentToTheChecker)
{
    const std::string toChecker = " (to check a level pack, run zarvell2-check PACK)";
    const struct
    {
        std::vector<std::string> args;
        std::string firstLine;
    } cases[] = {
        {{"--check"}, "zarvell2: unknown option '--check'" + toChecker},
        {{"--check", "examples/first-steps"}, "zarvell2: unknown option '--check'" + toChecker},
        {{"--check=examples/first-steps"}, "zarvell2: unknown option '--check=examples/first-steps'" + toChecker},
        {{"-w", "--check"}, "zarvell2: unknown option '--check'" + toChecker},
        {{"--checks"}, "zarvell2: unknown option '--checks'"},
        {{"--chec"}, "zarvell2: unknown option '--chec'"},
        {{"--fullscreen"}, "zarvell2: unknown option '--fullscreen'"},
        {{"-c"}, "zarvell2: unknown option '-c'"},
    };
    for (const auto& c : cases) {
        std::string out, err;
        int status = ReadOnce(c.args, out, err);
        EXPECT_EQ(status, 2) << c.args[0];
        EXPECT_EQ(out, "") << c.args[0];
        EXPECT_EQ(err.substr(0, err.find('\n')), c.firstLine) << c.args.back();
        EXPECT_NE(err.find("Usage: zarvell2"), std::string::npos) << "the usage follows, as for any unknown option";
    }
    windowed = false;
}

TEST(CommandLine, TheGameEntersTheDataFolderItIsGivenOrSaysWhyNot)
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    unsetenv("ZARVELL2_DATA_DIR");
    EXPECT_TRUE(EnterDataFolder());
    char now[4096];
    ASSERT_NE(getcwd(now, sizeof now), nullptr);
    EXPECT_STREQ(now, cwd) << "without the launcher's folder the game stays where it was started";

    setenv("ZARVELL2_DATA_DIR", "/nonexistent/zarvell2-data", 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(EnterDataFolder());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "zarvell2: no game data in /nonexistent/zarvell2-data (No such file or directory)\n");

    setenv("ZARVELL2_DATA_DIR", "/", 1);
    EXPECT_TRUE(EnterDataFolder());
    ASSERT_NE(getcwd(now, sizeof now), nullptr);
    EXPECT_STREQ(now, "/");
    unsetenv("ZARVELL2_DATA_DIR");
    ASSERT_EQ(chdir(cwd), 0);
}

}  // namespace
