// The command line read more than once in one process, each time from an argv that is gone afterwards.
#include <gtest/gtest.h>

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
int ReadOnce(const std::vector<std::string>& args)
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
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return status;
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

}  // namespace
