// The session's recording, the proof of a best to come: kept in a folder of the player's own, made anew, and never left behind.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "demo/demo.h"
#include "files.h"
#include "fixtures.h"
#include "game/bestsplay.h"
#include "game/replay.h"
#include "globals.h"
#include "player/bests.h"

namespace fs = std::filesystem;

namespace {

// An environment variable set for the life of the object, then put back.
class Setting
{
public:
    Setting(const char* name, const std::string& value) : name(name)
    {
        const char* old = getenv(name);
        had = old != NULL;
        if (had)
            before = old;
        setenv(name, value.c_str(), 1);
    }
    ~Setting() { had ? (void)setenv(name, before.c_str(), 1) : (void)unsetenv(name); }

private:
    const char* name;
    bool had;
    std::string before;
};

// A scratch folder whose data, state and temporary folders the game is given
// (XDG_DATA_HOME, XDG_STATE_HOME, TMPDIR); the temporary one is shared as
// /tmp is (mode 1777).
class SessionFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGame();
        recordFile = NULL;
        gameSpeed = 100;
        mkdir((folder.Path() + "/tmp").c_str(), 0777);
        chmod((folder.Path() + "/tmp").c_str(), 01777);
        data.reset(new Setting("XDG_DATA_HOME", folder.Path() + "/data"));
        state.reset(new Setting("XDG_STATE_HOME", folder.Path() + "/state"));
        temp.reset(new Setting("TMPDIR", folder.Path() + "/tmp"));
    }
    void TearDown() override
    {
        if (zve_demoMode != ZVE_DEMO_OFF)
            zve_FinishDemo();
        // Nothing of this test's is left to be removed at the program's exit.
        StartBestsWithout();
        temp.reset();
        state.reset();
        data.reset();
        runStarted = false;
        levelFrames[0] = 0;
    }
    // Forgets this test's folders (a game that keeps no bests: a replay).
    static void StartBestsWithout()
    {
        playFile = "none";
        StartBests();
        playFile = NULL;
    }
    std::string Session() const { return folder.Path() + "/state/zarvell2"; }

    ScratchFolder folder;
    std::unique_ptr<Setting> data, state, temp;
};

// A user who is not this one, for files another user made; -1 when this
// process cannot make files as another (it is not root).
uid_t OtherUser()
{
    if (geteuid() != 0)
        return (uid_t)-1;
    struct passwd* nobody = getpwnam("nobody");
    return nobody != NULL ? nobody->pw_uid : (uid_t)-1;
}

// A PID that no process has: a child's that has ended and been waited for.
pid_t DeadPid()
{
    pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, NULL, 0);
    return child;
}

std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// A level finished in the frame before, in a run that beats every best: the
// next frame's start keeps it, with the demo up to there.
void FinishLevelOne(long frames)
{
    runStarted = true;
    levelFrames[0] = frames;
    NoteLevelFinished(1);
    zve_DemoNewFrame();
    KeepNewBests();
}

// The recording is the player's alone, and the file that becomes a best's
// demo cannot be another user's to rewrite: it lives in the session folder
// (mode 0700) and is made anew there, whatever stood at its name, in that
// folder or at the names it once had in the shared temporary folder.
TEST_F(SessionFolders, TheRecordingIsMadeAnewInAFolderOfThePlayersOwnAndNothingStandingThereIsWrittenThrough)
{
    const std::string pid = std::to_string(getpid());
    const std::string theirs = "another user's file\n";
    // Put there before the game starts: files another user may make in a
    // shared /tmp, and links in the session folder to files elsewhere.
    const std::string sharedPart = folder.Path() + "/tmp/zarvell2-run-" + pid + ".demo.part";
    const std::string sharedBest = folder.Path() + "/tmp/zarvell2-best-" + pid + ".demo.new";
    const std::string linkedPart = Session() + "/run-" + pid + ".demo.part";
    const std::string linkedBest = Session() + "/best-" + pid + ".demo";
    const std::string target = folder.Path() + "/target";
    for (const std::string& path : {sharedPart, sharedBest, target}) {
        WriteText(path, theirs);
        chmod(path.c_str(), 0666);
        if (OtherUser() != (uid_t)-1) {
            ASSERT_EQ(chown(path.c_str(), OtherUser(), (gid_t)-1), 0) << path;
        }
    }
    fs::create_directories(Session());
    chmod(Session().c_str(), 0700);
    fs::create_symlink(target, linkedPart);
    fs::create_symlink(target, linkedBest);

    ASSERT_TRUE(StartBests());
    StartDemo();
    ASSERT_EQ(zve_demoMode, ZVE_DEMO_RECORDING);
    ASSERT_NE(RunDemoPath(), nullptr);
    const std::string part = std::string(RunDemoPath()) + ".part";
    EXPECT_EQ(fs::path(part).parent_path(), fs::path(Session())) << part;
    struct stat st;
    ASSERT_EQ(stat(Session().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, geteuid());
    ASSERT_EQ(lstat(part.c_str(), &st), 0) << part;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the recording goes through what stood at its name";
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_EQ(st.st_nlink, 1u);

    // Some frames, then a best kept from them.
    for (int f = 0; f < 20; f++)
        zve_DemoNewFrame();
    FinishLevelOne(100);
    Bests b;
    ASSERT_EQ(ReadBestsFile((folder.Path() + "/data/zarvell2").c_str(), b), BESTS_READ);
    EXPECT_NE(b.frames[BESTS_PLAIN][0] + b.frames[BESTS_ASSISTED][0], BESTS_NONE) << "no best was kept";
    zve_FinishDemo();

    for (const std::string& path : {sharedPart, sharedBest, target})
        EXPECT_EQ(ReadFile(path), theirs) << path << " was written into";
    EXPECT_FALSE(fs::is_symlink(linkedPart));
    EXPECT_FALSE(fs::is_symlink(linkedBest));
}

// Frames of play recorded until the session's recording holds `bytes`.
void RecordUntil(const std::string& part, long bytes)
{
    for (;;) {
        for (int f = 0; f < 1000; f++) {
            zve_DemoNewFrame();
            for (int read = 0; read < 8; read++)
                zve_GetTicks();
        }
        struct stat st;
        if (stat(part.c_str(), &st) != 0 || st.st_size >= bytes)
            return;
    }
}

// The demo of `path` read through: its frames when it is a finished demo, -1 otherwise.
long FinishedFrames(const std::string& path)
{
    static zve_DemoReader r;
    if (!zve_OpenDemo(path.c_str(), r))
        return -1;
    bool whole = zve_CheckDemo(r) && r.ended;
    long frames = r.end.frames;
    zve_CloseDemo(r);
    return whole ? frames : -1;
}

// A new best late in a long session: the level's end does not wait while the
// whole session is copied. Its demo is written a piece a frame, and the best
// kept once the demo is whole: a finished demo of the frames up to the
// level's end.
TEST_F(SessionFolders, ALateBestsDemoIsWrittenAPieceAFrame)
{
    const std::string bestsFolder = folder.Path() + "/data/zarvell2";
    ASSERT_TRUE(StartBests());
    StartDemo();
    RecordUntil(std::string(RunDemoPath()) + ".part", 1100 * 1000);
    const long framesAtEnd = zve_DemoFramesPlayed() + 1;

    FinishLevelOne(100);
    EXPECT_NE(BestsInPlay().frames[BESTS_PLAIN][0], 100) << "the level's end copied the whole session at once";
    int frames = 0;
    while (BestsInPlay().frames[BESTS_PLAIN][0] != 100 && frames < 100) {
        zve_DemoNewFrame();
        KeepNewBests();
        frames++;
    }
    EXPECT_GE(frames, 3);
    EXPECT_LE(frames, 12);
    Bests b;
    ASSERT_EQ(ReadBestsFile(bestsFolder.c_str(), b), BESTS_READ);
    EXPECT_EQ(b.frames[BESTS_PLAIN][0], 100);
    EXPECT_EQ(FinishedFrames(bestsFolder + "/level1-100.demo"), framesAtEnd);
    EXPECT_EQ(Names(Session()).count("best-" + std::to_string(getpid()) + ".demo"), 0u) << "the snapshot is left";
}

long lateFramesAtEnd = 0;

// At the game's exit, after everything the game does then: status 0 when
// the best and its whole demo are kept.
void LookForTheLateBest()
{
    std::string bestsFolder = std::string(getenv("XDG_DATA_HOME")) + "/zarvell2";
    Bests b;
    bool kept = ReadBestsFile(bestsFolder.c_str(), b) == BESTS_READ && b.frames[BESTS_PLAIN][0] == 100 &&
                FinishedFrames(bestsFolder + "/level1-100.demo") == lateFramesAtEnd;
    // _exit leaves the folders of this copy of the test to be removed here.
    std::error_code ignored;
    fs::remove_all(fs::path(getenv("XDG_DATA_HOME")).parent_path(), ignored);
    if (getenv("XDG_CONFIG_HOME") != NULL)
        fs::remove_all(getenv("XDG_CONFIG_HOME"), ignored);
    _exit(kept ? 0 : 4);
}

// The game ends (Escape, the window closed) while such a demo is being
// written: the best is kept all the same.
TEST_F(SessionFolders, TheGamesEndFinishesALateBestsDemo)
{
    EXPECT_EXIT(
        {
            // Registered first, so run last.
            atexit(LookForTheLateBest);
            StartBests();
            StartDemo();
            RecordUntil(std::string(RunDemoPath()) + ".part", 1100 * 1000);
            lateFramesAtEnd = zve_DemoFramesPlayed() + 1;
            FinishLevelOne(100);
            exit(BestsInPlay().frames[BESTS_PLAIN][0] == 100 ? 5 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A game killed (SIGKILL, a crash, the power) removes nothing: the next game
// to start removes what games no longer running left, and nothing else.
TEST_F(SessionFolders, StaleRecordingsOfGamesNoLongerRunningAreRemovedAtStartUpALiveOnesAreKept)
{
    const std::string dead = std::to_string(DeadPid()), alive = std::to_string(getppid());
    const std::string own = std::to_string(getpid());
    const struct
    {
        std::string name;
        bool removed;
    } files[] = {
        {"run-" + dead + ".demo.part", true},
        {"run-" + dead + ".demo", true},
        {"best-" + dead + ".demo", true},
        {"best-" + dead + ".demo.Ab12Cd", true},   // a snapshot's temporary file
        {"run-" + own + ".demo.part", true},       // a game before this one with the same PID
        {"run-" + alive + ".demo.part", false},    // a game running now
        {"best-" + alive + ".demo", false},
        {"run-" + dead + ".demo.txt", false},      // not the game's
        {"run-" + dead + "x.demo", false},
        {"run-0.demo", false},
        {"run-99999999999.demo", false},
        {"notes.txt", false},
    };
    fs::create_directories(Session());
    for (const auto& f : files)
        WriteText(Session() + "/" + f.name, "x");
    ASSERT_TRUE(StartBests());
    const std::set<std::string> left = Names(Session());
    for (const auto& f : files)
        EXPECT_EQ(left.count(f.name) == 0, f.removed) << f.name;
}

// A session folder that cannot be the player's own keeps no recording: one
// line says why, and no new best is kept this session.
TEST_F(SessionFolders, ASessionFolderNotThePlayersOwnIsNamedInOneLineAndNothingIsRecordedThere)
{
    const uid_t other = OtherUser();
    const std::string elsewhere = folder.Path() + "/elsewhere";
    const struct
    {
        const char* what;
        std::function<void(const std::string&)> make;   // given the session folder's path
        bool anotherUser;     // needs another user
        const char* said;     // the line's reason; null when the folder is taken
    } cases[] = {
        {"missing", [](const std::string&) {}, false, nullptr},
        {"open to all", [](const std::string& s) { fs::create_directories(s); chmod(s.c_str(), 0777); }, false,
         nullptr},
        {"a file", [](const std::string& s) { WriteText(s, "x"); }, false, "it is not a folder"},
        {"another user's", [other](const std::string& s) {
             fs::create_directories(s);
             chmod(s.c_str(), 0777);
             (void)!chown(s.c_str(), other, (gid_t)-1);
         }, true, "it belongs to another user"},
        {"a link to another user's", [other, elsewhere](const std::string& s) {
             fs::create_directories(elsewhere);
             chmod(elsewhere.c_str(), 0777);
             (void)!chown(elsewhere.c_str(), other, (gid_t)-1);
             fs::create_directories(fs::path(s).parent_path());
             fs::create_symlink(elsewhere, s);
         }, true, "it belongs to another user"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.anotherUser && other == (uid_t)-1) {
            printf("skipped \"%s\": it needs root, to make files as another user\n", c.what);
            continue;
        }
        fs::remove_all(folder.Path() + "/state");
        fs::remove_all(elsewhere);
        c.make(Session());
        ::testing::internal::CaptureStderr();
        bool kept = StartBests();
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(kept, c.said == nullptr);
        if (c.said == nullptr) {
            EXPECT_EQ(said, "");
            struct stat st;
            ASSERT_EQ(stat(Session().c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0700u);
            ASSERT_NE(RunDemoPath(), nullptr);
            EXPECT_EQ(fs::path(RunDemoPath()).parent_path(), fs::path(Session()));
        } else {
            EXPECT_EQ(said, "zarvell2: " + Session() + ": " + c.said +
                                "; the session is not recorded there, so new bests are not kept\n");
            EXPECT_EQ(RunDemoPath(), nullptr);
            StartDemo();
            EXPECT_EQ(zve_demoMode, ZVE_DEMO_OFF);
            if (fs::is_directory(Session())) {
                EXPECT_TRUE(Names(Session()).empty()) << "something was written in it";
            }
        }
    }
}

}  // namespace
