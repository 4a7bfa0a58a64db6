// What --verify says of a demo: where it starts, whether it is a whole game, every game a session holds, and a frame astray named as the demo's and as the level's.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "demo/demo.h"
#include "fake_clock.h"
#include "files.h"
#include "fixtures.h"
#include "game/replay.h"
#include "game/runclock.h"
#include "game/zarvell2.h"
#include "globals.h"
#include "keys.h"
#include "keyscript.h"
#include "levels/levels.h"
#include "levelstart.h"
#include "scripted_player.h"

namespace {

// What --verify printed and how it ended.
struct Verified
{
    int status = -1;
    std::string out, err;
};

// Runs the game's --verify on `demo` (with `json`, --json too), unseen.
Verified RunVerify(const std::string& demo, bool json)
{
    char errFile[] = "/tmp/zarvell2-verify-err-XXXXXX";
    int fd = mkstemp(errFile);
    EXPECT_GE(fd, 0);
    close(fd);
    std::string command = "env -u DISPLAY " + std::string(GAME_BINARY) + " --verify '" + demo + "'" +
                          (json ? " --json" : "") + " 2>" + errFile;
    Verified v;
    FILE* out = popen(command.c_str(), "r");
    EXPECT_NE(out, nullptr);
    if (out == nullptr)
        return v;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, out)) > 0)
        v.out.append(buffer, n);
    int status = pclose(out);
    v.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    v.err = ReadFile(errFile);
    unlink(errFile);
    return v;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// `want` are lines of `out`, in that order (others may come between).
void ExpectLinesInOrder(const std::string& out, const std::vector<std::string>& want)
{
    std::vector<std::string> lines = Lines(out);
    size_t at = 0;
    for (const std::string& w : want) {
        while (at < lines.size() && lines[at] != w)
            at++;
        ASSERT_LT(at, lines.size()) << "no line \"" << w << "\" (in this order) in:\n" << out;
        at++;
    }
}

std::string Time(long frames)
{
    char text[32];
    FormatRunTime(frames, text, sizeof text);
    return text;
}

// A frame of level play as the game counted it while recording.
struct LevelFrameAt
{
    int game;
    int level;
    long levelFrame;     // the level's frame on the run's clock
    long demoFrame;      // the demo's frame it is in
    bool walked;         // the player walked right in it: a frame whose right key matters
};

// A session of two games, as the game records one for its bests: the title,
// Enter, the scripted player holding c through the three levels (c spares it
// at some moment: an assisted run) to the end screen; Enter there and on the
// title; a second game walking right on level one for 63 frames, no c, and
// the end of the recording, as Escape would end it.
struct TwoGames
{
    std::string path;
    long firstGame[3] = {0, 0, 0};   // the first game's frames of each level, as its clock counted them
    bool firstAssisted = false;
    std::vector<LevelFrameAt> frames;
};

const long SECOND_GAME_FRAMES = 63;

void RecordTwoGames(TwoGames& s)
{
    ResetGame();
    SDL_Surface* display = zve_screen;
    // Drawn onto one pixel: the pictures are not what is looked at here.
    zve_screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    FakeClock clock(1000);
    clock.KeepDelays(false);
    WatchDeaths(true);
    zve_demoState = DemoStateValues;
    zve_RecordDemo(s.path.c_str(), GameVersion(), 0, 7);
    mode = MODE_TITLE;
    level = 1;
    int game = 0, botFor = 0;
    bool enterHeld = false;   // held in the frame before
    std::unique_ptr<ScriptedPlayer> bot;
    for (int f = 0; f < 20000; f++) {
        ReleaseAllKeys();
        const int modeBefore = mode, levelBefore = level;
        const int locationBefore = location;
        if (mode == MODE_TITLE || (mode == MODE_INTRO && level > PlayableLevels())) {
            // Enter on the title, and on the end screen, whose loop reads it as this frame begins.
            if (mode == MODE_TITLE && game == 1) {
                for (int i = 0; i < 3; i++)
                    s.firstGame[i] = levelFrames[i];
                s.firstAssisted = RunAssisted();
            }
            // The title starts on a new press: Enter let go of for a frame
            // after the end screen, as a player's finger leaves the key.
            if (mode != MODE_TITLE || !enterHeld)
                HoldKey(SDLK_RETURN);
        } else if (mode == MODE_LEVEL && game == 1) {
            if (botFor != level) {
                bot.reset(new ScriptedPlayer());
                botFor = level;
            }
            HoldKeys(bot->Decide());
        } else if (mode == MODE_LEVEL && game == 2) {
            if (levelFrames[0] == SECOND_GAME_FRAMES)
                break;
            HoldKeys(HOLD_RIGHT);
        }
        enterHeld = SDL_GetKeyState(NULL)[SDLK_RETURN] != 0;
        MainLoop();
        if (modeBefore == MODE_TITLE && mode != MODE_TITLE)
            game++;
        if (modeBefore == MODE_LEVEL)
            s.frames.push_back({game, levelBefore, levelFrames[levelBefore - 1], zve_DemoFramesPlayed(),
                                location > locationBefore});
    }
    zve_FinishDemo();
    zve_demoState = NULL;
    StopWatchingDeaths();
    ReleaseAllKeys();
    SDL_FreeSurface(zve_screen);
    zve_screen = display;
    EXPECT_EQ(game, 2) << "the session did not come to its second game";
    EXPECT_EQ(levelFrames[0], SECOND_GAME_FRAMES);
    ResetGame();
}

class Verify : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        char folder[] = "/tmp/zarvell2-verify-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        scratch = folder;
    }
    static void TearDownTestSuite()
    {
        std::string remove = "rm -rf '" + scratch + "'";
        EXPECT_EQ(system(remove.c_str()), 0);
    }
    void TearDown() override { ResetGame(); }

    // The session of two games, recorded once for the tests that read it.
    static const TwoGames& Session()
    {
        if (session.path.empty()) {
            session.path = scratch + "/two-games.demo";
            RecordTwoGames(session);
        }
        return session;
    }

    static std::string scratch;
    static TwoGames session;
};

std::string Verify::scratch;
TwoGames Verify::session;

std::string GoldenDemo(const char* name)
{
    return std::string(GOLDEN_DIR) + "/" + name;
}

// Where a demo starts is told, and only a run from level one to the end
// screen is a run of the whole game: a run of level three alone that reaches
// the end screen is not one. (A whole game, from the title, is the first of
// the session below.)
TEST_F(Verify, TellsWhereTheDemoStartsAndCallsOnlyARunFromLevelOneToTheEndAWholeGame)
{
    const struct
    {
        std::string demo;
        std::vector<std::string> lines;   // in this order in the report
        std::string json;                 // in the JSON report: the last game's start and verdict
    } cases[] = {
        {GoldenDemo("level1.demo"),
         {"Start: level 1, as the tests' runs do", "Level 1: 1078 frames, 00:21.56", "Run: 1078 frames, 00:21.56",
          "End screen: not reached", "Whole game: no, the end screen was not reached"},
         "\"demoStart\":1,"},
        {GoldenDemo("level3.demo"),
         {"Start: level 3, as the tests' runs do", "Level 3: 1239 frames, 00:24.78",
          "Run: 1239 frames, 00:24.78, from level 3", "End screen: reached", "Whole game: no, it starts at level 3"},
         "\"demoStart\":3,"},
        {GoldenDemo("game.demo"),
         {"Start: the title", "Level 1: 1078 frames, 00:21.56", "End screen: not reached",
          "Whole game: no, the end screen was not reached"},
         "\"demoStart\":0,"},
    };
    const std::string lastGame[] = {
        "\"startLevel\":1,\"wholeGame\":false,",
        "\"startLevel\":3,\"wholeGame\":false,",
        "\"startLevel\":1,\"wholeGame\":false,",
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.demo);
        Verified text = RunVerify(c.demo, false);
        EXPECT_EQ(text.status, 0) << text.err;
        ExpectLinesInOrder(text.out, c.lines);
        Verified json = RunVerify(c.demo, true);
        EXPECT_EQ(json.status, 0) << json.err;
        EXPECT_NE(json.out.find(c.json), std::string::npos) << json.out;
        // The top-level figures are the last game's: they follow the list of games.
        size_t listEnd = json.out.find("}}],");
        ASSERT_NE(listEnd, std::string::npos) << json.out;
        EXPECT_EQ(json.out.compare(listEnd + 4, lastGame[i].size(), lastGame[i]), 0) << json.out;
        i++;
    }
}

// The levels of one game in JSON, as the report lists them.
std::string JsonLevels(const long* frames, int levels, int finished)
{
    std::string text = "[";
    for (int i = 0; i < levels; i++)
        text += std::string(i > 0 ? "," : "") + "{\"level\":" + std::to_string(i + 1) + ",\"frames\":" +
                std::to_string(frames[i]) + ",\"time\":\"" + Time(frames[i]) + "\",\"finished\":" +
                (i < finished ? "true" : "false") + "}";
    return text + "]";
}

// A session of two games is reported game by game, in the order played: the
// won, assisted first game as well as the unfinished second, which the JSON's
// top-level figures repeat.
TEST_F(Verify, ReportsEveryGameOfASessionInOrder)
{
    const TwoGames& s = Session();
    ASSERT_TRUE(s.firstAssisted) << "c never spared the scripted player: the first game is not an assisted one";
    long run = s.firstGame[0] + s.firstGame[1] + s.firstGame[2];
    Verified text = RunVerify(s.path, false);
    EXPECT_EQ(text.status, 0) << text.err;
    const std::vector<std::string> want = {
        "Demo " + s.path,
        "Recorded by Zarvell 2 " + std::string(GameVersion()) + " (demo format 4), at speed 100%",
        "Start: the title",
        "Game 1, from level 1:",
        "Level 1: " + std::to_string(s.firstGame[0]) + " frames, " + Time(s.firstGame[0]),
        "Level 2: " + std::to_string(s.firstGame[1]) + " frames, " + Time(s.firstGame[1]),
        "Level 3: " + std::to_string(s.firstGame[2]) + " frames, " + Time(s.firstGame[2]),
        "Run: " + std::to_string(run) + " frames, " + Time(run),
        "End screen: reached",
        "Whole game: yes, every level from the first to the end screen",
        "Assisted: yes (c held)",
        "Game 2, from level 1:",
        "Level 1: 63 frames, 00:01.26 (not finished)",
        "Run: 63 frames, 00:01.26",
        "End screen: not reached",
        "Whole game: no, the end screen was not reached",
        "Assisted: no",
        "Games: 2, in the order played",
        "Replay: true, it ends in the state the demo holds",
    };
    EXPECT_EQ(Lines(text.out), want) << text.out;

    Verified json = RunVerify(s.path, true);
    EXPECT_EQ(json.status, 0) << json.err;
    const long second[] = {SECOND_GAME_FRAMES};
    const std::string first = "\"startLevel\":1,\"wholeGame\":true,\"levels\":" + JsonLevels(s.firstGame, 3, 3) +
                              ",\"run\":{\"frames\":" + std::to_string(run) + ",\"time\":\"" + Time(run) +
                              "\"},\"endScreen\":true,\"assisted\":true,\"assists\":{\"c\":true,\"speed\":false}";
    const std::string last = "\"startLevel\":1,\"wholeGame\":false,\"levels\":" + JsonLevels(second, 1, 0) +
                             ",\"run\":{\"frames\":63,\"time\":\"00:01.26\"},\"endScreen\":false,"
                             "\"assisted\":false,\"assists\":{\"c\":false,\"speed\":false}";
    const std::string whole = "{\"file\":\"" + s.path + "\",\"format\":4,\"version\":\"" + GameVersion() +
                              "\",\"speed\":100,\"demoStart\":0,\"games\":[{\"game\":1," + first + "},{\"game\":2," +
                              last + "}]," + last + ",\"replay\":\"true\",\"status\":0}\n";
    EXPECT_EQ(json.out, whole);
}

// A copy of `in` with every read of the right key in the demo's frame `at`
// turned the other way: the player stops where the demo walked on.
void FlipRight(const std::string& in, const std::string& out, long at)
{
    int right = -1;
    for (int k = 0; k < ZVE_DEMO_KEYS; k++)
        if (zve_demoKeys[k] == SDLK_RIGHT)
            right = k;
    ASSERT_GE(right, 0);
    static zve_DemoReader reader;
    static zve_DemoFrame frame;
    static Uint8 record[ZVE_DEMO_MAX_RECORD];
    ASSERT_TRUE(zve_OpenDemo(in.c_str(), reader)) << reader.error;
    std::vector<Uint8> bytes;
    int n = zve_EncodeDemoHeader(reader.header, record);
    bytes.insert(bytes.end(), record, record + n);
    int flipped = 0, got;
    for (long index = 0; (got = zve_ReadDemoFrame(reader, frame)) == 1; index++) {
        for (int r = 0; r < frame.reads && index == at; r++)
            if ((frame.read[r] & ~ZVE_DEMO_HELD) == right) {
                frame.read[r] ^= ZVE_DEMO_HELD;
                flipped++;
            }
        n = zve_EncodeDemoFrame(frame, record, reader.header.format);
        bytes.insert(bytes.end(), record, record + n);
    }
    EXPECT_EQ(got, 0) << reader.error;
    ASSERT_TRUE(reader.ended);
    n = zve_EncodeDemoEnd(reader.end, record);
    bytes.insert(bytes.end(), record, record + n);
    zve_CloseDemo(reader);
    ASSERT_GT(flipped, 0) << "no read of the right key at frame " << at;
    WriteBytes(out, bytes);
}

// A replay astray at a frame names it twice: as the demo's frame, which
// counts the title, the cards and the end screen too, and as the frame of the
// level it was in on the run's clock, the count its "Level" line shows.
TEST_F(Verify, NamesAFrameAstrayAsTheDemosAndAsTheLevels)
{
    const TwoGames& s = Session();
    const struct { int game, level; long levelFrame; } cases[] = {
        {1, 2, 100}, {2, 1, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("game " + std::to_string(c.game) + ", level " + std::to_string(c.level));
        // The first frame from there on in which the player walked right, as the game counted it while recording.
        const LevelFrameAt* at = nullptr;
        for (const LevelFrameAt& f : s.frames)
            if (f.game == c.game && f.level == c.level && f.levelFrame >= c.levelFrame && f.walked) {
                at = &f;
                break;
            }
        ASSERT_NE(at, nullptr);
        EXPECT_GT(at->demoFrame, at->levelFrame) << "the demo's frames count the title and the cards too";
        const std::string flipped = scratch + "/flipped.demo";
        FlipRight(s.path, flipped, at->demoFrame);
        const std::string where = "frame " + std::to_string(at->demoFrame) + " of the demo, level " +
                                  std::to_string(c.level) + "'s frame " + std::to_string(at->levelFrame) +
                                  (c.game > 1 ? " (game " + std::to_string(c.game) + ")" : "");
        const std::string why = "the game ended the frame in another state than the demo holds";

        Verified text = RunVerify(flipped, false);
        EXPECT_EQ(text.status, 3) << text.out << text.err;
        EXPECT_EQ(text.err, "zarvell2: demo " + flipped + ": astray at " + where + ": " + why + "\n");
        ExpectLinesInOrder(text.out, {"Level " + std::to_string(c.level) + ": " + std::to_string(at->levelFrame) +
                                          " frames, " + Time(at->levelFrame) + " (not finished)",
                                      "Replay: astray at " + where + ": " + why});

        Verified json = RunVerify(flipped, true);
        EXPECT_EQ(json.status, 3);
        const std::string astray = ",\"replay\":\"astray\",\"frame\":" + std::to_string(at->demoFrame) +
                                   ",\"at\":{\"game\":" + std::to_string(c.game) + ",\"in\":\"level\",\"level\":" +
                                   std::to_string(c.level) + ",\"levelFrame\":" + std::to_string(at->levelFrame) +
                                   "},\"why\":\"" + why + "\",\"status\":3}\n";
        EXPECT_NE(json.out.find(astray), std::string::npos) << json.out;
    }
}

}  // namespace
