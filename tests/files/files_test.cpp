// The file handling every reader and writer shares: what each kind of path gives when read, where a write through links goes, and the lock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "files.h"
#include "files/readfile.h"
#include "files/wholefile.h"
#include "fixtures.h"

namespace {

namespace fs = std::filesystem;

// Every kind of thing that may stand where a file is read: what the one
// reader says of it, in the same words for settings, bests, demos, packs and pictures.
TEST(ReadBounded, EachKindOfPathIsReadOrRefusedInOneWay)
{
    ScratchFolder folder;
    const std::string dir = folder.Path();
    WriteText(dir + "/good", "twelve bytes");
    WriteText(dir + "/large", std::string(101, 'x'));
    WriteText(dir + "/empty", "");
    fs::create_directory(dir + "/folder");
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir + "/device");
    fs::create_symlink(dir + "/good", dir + "/link");
    struct Case
    {
        const char* name;
        int look;
        long size;
        const char* said;   // the start of what is said; empty when it is read
    };
    const Case cases[] = {
        {"good", FILE_OPENED, 12, ""},
        {"link", FILE_OPENED, 12, ""},
        {"empty", FILE_OPENED, 0, ""},
        {"large", FILE_REFUSED, 0, "it is 101 bytes long; a test file is at most 100"},
        {"missing", FILE_MISSING, 0, "it cannot be opened (No such file or directory)"},
        {"folder", FILE_REFUSED, 0, "it is a folder, not a regular file"},
        {"fifo", FILE_REFUSED, 0, "it is a FIFO, not a regular file"},
        {"device", FILE_REFUSED, 0, "it is a device, not a regular file"},
        {"good/below", FILE_REFUSED, 0, "it cannot be opened (Not a directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[100], why[200] = "";
        long size = -1;
        EXPECT_EQ(ReadBounded((dir + "/" + c.name).c_str(), buffer, sizeof buffer, "a test file", size, why, sizeof why),
                  c.look);
        EXPECT_STREQ(why, c.said);
        if (c.look == FILE_OPENED) {
            EXPECT_EQ(size, c.size);
            EXPECT_EQ(std::string(buffer, size), ReadFile(dir + "/" + c.name));
        }
    }
}

// A write goes where the links at the path lead, and links that go round are refused.
TEST(WholeFile, WritesThroughLinksAndRefusesLinksThatGoRound)
{
    ScratchFolder folder;
    const std::string dir = folder.Path();
    fs::create_directories(dir + "/repo");
    fs::create_symlink("repo/real.conf", dir + "/relative");
    fs::create_symlink(dir + "/relative", dir + "/twice");
    fs::create_symlink(dir + "/round-b", dir + "/round-a");
    fs::create_symlink(dir + "/round-a", dir + "/round-b");
    char why[200];
    for (const char* name : {"twice", "relative"}) {
        SCOPED_TRACE(name);
        std::string text = std::string("through ") + name;
        ASSERT_TRUE(WriteWhole((dir + "/" + name).c_str(), -1, 0, text.data(), (long)text.size(), why, sizeof why))
            << why;
        EXPECT_TRUE(fs::is_symlink(dir + "/" + name));
        EXPECT_EQ(ReadFile(dir + "/repo/real.conf"), text);
    }
    EXPECT_FALSE(WriteWhole((dir + "/round-a").c_str(), -1, 0, "x", 1, why, sizeof why));
    EXPECT_STREQ(why, "its symbolic links go round or too deep");
    EXPECT_FALSE(fs::exists(dir + "/round-a.XXXXXX"));
}

// The lock is held until it is let go of, and a second taker waits for it:
// seen from another process, which can take it only once it is free.
TEST(WholeFile, TheLockKeepsASecondTakerOutUntilItIsLetGo)
{
    ScratchFolder folder;
    const std::string path = folder.Path() + "/bests";
    int lock = LockFile(path.c_str());
    ASSERT_GE(lock, 0);
    auto freeFromOutside = [&]() {
        pid_t child = fork();
        if (child == 0) {
            int fd = open((path + ".lock").c_str(), O_RDWR);
            _exit(fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
        }
        int status = -1;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    EXPECT_FALSE(freeFromOutside()) << "another process took the lock while it was held";
    UnlockFile(lock);
    EXPECT_TRUE(freeFromOutside()) << "the lock was not let go of";
}

}  // namespace
