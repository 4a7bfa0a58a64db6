// --verify: a demo replayed unseen and as fast as it goes; each game's times, its assists and whether it replays true.
#include "game/verify.h"

#include <cstdlib>
#include <cstring>

#include "demo/demo.h"
#include "game/replay.h"
#include "game/runclock.h"
#include "game/zarvell2.h"
#include "globals.h"
#include "levelfile/pack.h"
#include "levels/levels.h"

namespace {

const char* demoFile = NULL;
bool asJson = false;
zve_DemoHeader header;
int gamesReported = 0;           // games written out so far, each as the next one started

// One game of the demo: from Enter on the title (or a tests' run's level
// start) to the next Enter on the title or the demo's end.
struct Game
{
    int firstLevel;              // 0: no game was started (the demo stays on the title)
    long levelFrames[MAX_TIMED_LEVELS];
    long runFrames;
    int levelsFinished;
    bool c, slow;                // its assists: c spared the player; played below full speed
};

// The game the run's clock holds now; an empty one while no run has started.
Game GameInPlay()
{
    Game g;
    memset(&g, 0, sizeof g);
    g.slow = header.speed < FULL_SPEED;
    if (!runStarted)
        return g;
    g.firstLevel = runFirstLevel;
    memcpy(g.levelFrames, levelFrames, sizeof g.levelFrames);
    g.runFrames = runFrames;
    g.levelsFinished = levelsFinished;
    g.c = harmlessUsed;
    g.slow = g.slow || runSpeed < FULL_SPEED;
    return g;
}

bool EndScreen(const Game& g)
{
    return g.firstLevel > 0 && g.levelsFinished >= PlayableLevels();
}

// A run of the whole game: every level from the first, to the end screen.
bool WholeGame(const Game& g)
{
    return g.firstLevel == 1 && EndScreen(g);
}

// Level `i` + 1 was completed in that game (levels are played in order, and left only so).
bool Finished(const Game& g, int i)
{
    return g.levelFrames[i] > 0 && i + 1 <= g.levelsFinished;
}

void JsonGame(FILE* out, const Game& g)
{
    char time[32];
    if (g.firstLevel > 0)
        fprintf(out, "\"startLevel\":%d", g.firstLevel);
    else
        fputs("\"startLevel\":null", out);
    fprintf(out, ",\"wholeGame\":%s,\"levels\":[", WholeGame(g) ? "true" : "false");
    bool first = true;
    for (int i = 0; i < MAX_TIMED_LEVELS; i++) {
        if (g.levelFrames[i] == 0)
            continue;
        FormatRunTime(g.levelFrames[i], time, sizeof time);
        fprintf(out, "%s{\"level\":%d,\"frames\":%ld,\"time\":\"%s\",\"finished\":%s}", first ? "" : ",", i + 1,
                g.levelFrames[i], time, Finished(g, i) ? "true" : "false");
        first = false;
    }
    FormatRunTime(g.runFrames, time, sizeof time);
    fprintf(out, "],\"run\":{\"frames\":%ld,\"time\":\"%s\"},\"endScreen\":%s,", g.runFrames, time,
            EndScreen(g) ? "true" : "false");
    fprintf(out, "\"assisted\":%s,\"assists\":{\"c\":%s,\"speed\":%s}", g.c || g.slow ? "true" : "false",
            g.c ? "true" : "false", g.slow ? "true" : "false");
}

// A game's lines; `number` heads them when the demo holds more than one game (0: it does not).
void TextGame(FILE* out, const Game& g, int number)
{
    char time[32];
    if (number > 0)
        fprintf(out, "Game %d, from level %d:\n", number, g.firstLevel);
    for (int i = 0; i < MAX_TIMED_LEVELS; i++)
        if (g.levelFrames[i] > 0) {
            FormatRunTime(g.levelFrames[i], time, sizeof time);
            fprintf(out, "Level %d: %ld frames, %s%s\n", i + 1, g.levelFrames[i], time,
                    Finished(g, i) ? "" : " (not finished)");
        }
    FormatRunTime(g.runFrames, time, sizeof time);
    fprintf(out, "Run: %ld frames, %s", g.runFrames, time);
    if (g.firstLevel > 1)
        fprintf(out, ", from level %d", g.firstLevel);
    fputc('\n', out);
    fprintf(out, "End screen: %s\n", EndScreen(g) ? "reached" : "not reached");
    if (WholeGame(g))
        fputs("Whole game: yes, every level from the first to the end screen\n", out);
    else if (g.firstLevel == 0)
        fputs("Whole game: no, no game was started on the title\n", out);
    else if (g.firstLevel != 1)
        fprintf(out, "Whole game: no, it starts at level %d\n", g.firstLevel);
    else
        fputs("Whole game: no, the end screen was not reached\n", out);
    if (g.c || g.slow)
        fprintf(out, "Assisted: yes (%s%s%s)\n", g.c ? "c held" : "", g.c && g.slow ? ", " : "",
                g.slow ? "a slower speed" : "");
    else
        fputs("Assisted: no\n", out);
}

// The report's opening, written as the replay begins: the file, who recorded
// it, where it starts, and (JSON) the opening of the list of games.
void ReportOpening()
{
    FILE* out = stdout;
    if (asJson) {
        fputs("{\"file\":", out);
        WriteJsonString(out, demoFile);
        fprintf(out, ",\"format\":%d,\"version\":", header.format);
        WriteJsonString(out, header.gameVersion);
        fprintf(out, ",\"speed\":%d,\"demoStart\":%d,\"games\":[", header.speed, header.start);
    } else {
        fprintf(out, "Demo %s\n", demoFile);
        fprintf(out, "Recorded by Zarvell 2 %s (demo format %d), at speed %d%%\n", header.gameVersion, header.format,
                header.speed);
        if (header.start == 0)
            fputs("Start: the title\n", out);
        else
            fprintf(out, "Start: level %d, as the tests' runs do\n", header.start);
    }
}

// runEnding: a new game starts on the title while one was going; the one
// that ends is reported now, so that a demo of any number of games takes no
// more memory than one.
void GameEnds()
{
    Game g = GameInPlay();
    gamesReported++;
    if (asJson) {
        fputs(gamesReported > 1 ? ",{" : "{", stdout);
        fprintf(stdout, "\"game\":%d,", gamesReported);
        JsonGame(stdout, g);
        fputc('}', stdout);
    } else {
        TextGame(stdout, g, gamesReported);
    }
}

// Where the demo's frame `frame` was, in the game's terms: the game, the mode
// and, in level play or its pause, the level and its frame on the run's clock.
struct Where
{
    int game;                    // 0: none yet
    const char* in;              // "level", "pause", "title", "card", "end screen", "key set-up", "start"
    int level;                   // 0: not at a level
    long levelFrame;             // -1: not in level play or its pause
};

Where WhereIs(long frame)
{
    Where w = {runStarted ? gamesReported + 1 : 0, "start", 0, -1};
    FrameStart s = LastFrameStart();
    if (s.demoFrame != frame) {
        // A frame the game's own loop did not begin: what came before its
        // first (a tests' run's level build), or a pass of the end screen's
        // loop, the last of which leaves for the title.
        if (frame > 0)
            w.in = "end screen";
        else if (header.start > 0) {
            w.in = "card";
            w.level = header.start;
        }
        return w;
    }
    const int m = s.mode, l = s.level;
    const bool atLevel = l >= 1 && l <= PlayableLevels() && l <= MAX_TIMED_LEVELS;
    if ((m == MODE_LEVEL || m == MODE_PAUSE) && atLevel) {
        w.in = m == MODE_LEVEL ? "level" : "pause";
        w.level = l;
        w.levelFrame = levelFrames[l - 1];
    } else if (m == MODE_INTRO) {
        w.in = atLevel ? "card" : "end screen";
        w.level = atLevel ? l : 0;
    } else if (m == MODE_TITLE) {
        w.in = "title";
        w.game = 0;
    } else if (m == MODE_KEYS) {
        w.in = "key set-up";
        w.game = 0;
    }
    return w;
}

// `n`, or null when it is below `least` (nothing of the kind).
void JsonCount(FILE* out, long n, long least = 1)
{
    if (n >= least)
        fprintf(out, "%ld", n);
    else
        fputs("null", out);
}

// "level 1's frame 546 (game 2)", "on the title", ...: where `w` is, after the demo's frame.
void WhereText(const Where& w, char* text, size_t room)
{
    int n;
    if (strcmp(w.in, "level") == 0)
        n = snprintf(text, room, "level %d's frame %ld", w.level, w.levelFrame);
    else if (strcmp(w.in, "pause") == 0)
        n = snprintf(text, room, "in the pause at level %d's frame %ld", w.level, w.levelFrame);
    else if (strcmp(w.in, "card") == 0)
        n = snprintf(text, room, "on level %d's card", w.level);
    else if (strcmp(w.in, "start") == 0)
        n = snprintf(text, room, "before the game's first frame");
    else
        n = snprintf(text, room, "on the %s%s", w.in, strcmp(w.in, "key set-up") == 0 ? " screen" : "");
    if (n >= 0 && (size_t)n < room && w.game > 1)
        snprintf(text + n, room - n, " (game %d)", w.game);
}

// The rest of the report: the last game (the only one, mostly), the verdict;
// `verdict` being "true", "astray" or "unchecked". Exits with `status`.
[[noreturn]] void Report(int status, const char* verdict, long frame, const char* what)
{
    FILE* out = stdout;
    Game last = GameInPlay();
    if (asJson) {
        if (last.firstLevel > 0) {
            fputs(gamesReported > 0 ? ",{" : "{", out);
            fprintf(out, "\"game\":%d,", gamesReported + 1);
            JsonGame(out, last);
            fputc('}', out);
        }
        // The last game's figures at the top, as a demo of one game was always reported.
        fputs("],", out);
        JsonGame(out, last);
        fprintf(out, ",\"replay\":\"%s\"", verdict);
        if (what != NULL) {
            Where w = WhereIs(frame);
            fprintf(out, ",\"frame\":%ld,\"at\":{\"game\":", frame);
            JsonCount(out, w.game);
            fprintf(out, ",\"in\":\"%s\",\"level\":", w.in);
            JsonCount(out, w.level);
            fputs(",\"levelFrame\":", out);
            JsonCount(out, w.levelFrame, 0);
            fputs("},\"why\":", out);
            WriteJsonString(out, what);
        }
        fprintf(out, ",\"status\":%d}\n", status);
    } else {
        int games = gamesReported + (last.firstLevel > 0 ? 1 : 0);
        TextGame(out, last, gamesReported > 0 ? gamesReported + 1 : 0);
        if (games > 1)
            fprintf(out, "Games: %d, in the order played\n", games);
        if (strcmp(verdict, "true") == 0)
            fputs("Replay: true, it ends in the state the demo holds\n", out);
        else if (strcmp(verdict, "unchecked") == 0)
            fputs("Replay: true to its last frame; its recording was cut short, with no end to check\n", out);
        else {
            char where[96];
            WhereText(WhereIs(frame), where, sizeof where);
            fprintf(out, "Replay: astray at frame %ld of the demo, %s: %s\n", frame, where, what);
        }
    }
    fflush(out);
    _Exit(status);
}

[[noreturn]] void Astray(long frame, const char* what)
{
    char where[96];
    WhereText(WhereIs(frame), where, sizeof where);
    fprintf(stderr, "zarvell2: demo %s: astray at frame %ld of the demo, %s: %s\n", demoFile, frame, where, what);
    Report(VERIFY_ASTRAY, "astray", frame, what);
}

void Ended()
{
    zve_DemoEnd recorded;
    if (!zve_DemoRecordedEnd(recorded))
        Report(VERIFY_TRUE, "unchecked", 0, NULL);
    long long now[ZVE_DEMO_STATE_VALUES];
    int values = DemoStateValues(now);
    if (recorded.values != values || memcmp(recorded.value, now, sizeof(long long) * values) != 0)
        Astray(zve_DemoFramesPlayed(), "the replay ended in another state than the demo's end holds");
    Report(VERIFY_TRUE, "true", 0, NULL);
}

void NotADemo(const char* why)
{
    fprintf(stderr, "zarvell2: demo %s: %s\n", demoFile, why);
    if (asJson) {
        fputs("{\"file\":", stdout);
        WriteJsonString(stdout, demoFile);
        fputs(",\"replay\":\"not a demo\",\"why\":", stdout);
        WriteJsonString(stdout, why);
        fprintf(stdout, ",\"status\":%d}\n", VERIFY_NOT_DEMO);
        fflush(stdout);
    }
    exit(VERIFY_NOT_DEMO);
}

// The length of the well-formed UTF-8 sequence at `c` (RFC 3629: no overlong
// forms, no surrogates, nothing past U+10FFFF), or 0 when there is none.
int Utf8Length(const unsigned char* c)
{
    if (c[0] < 0x80)
        return 1;
    int n;
    unsigned char low = 0x80, high = 0xbf;   // the range of the second byte
    if (c[0] >= 0xc2 && c[0] <= 0xdf)
        n = 2;
    else if (c[0] >= 0xe0 && c[0] <= 0xef) {
        n = 3;
        if (c[0] == 0xe0)
            low = 0xa0;
        else if (c[0] == 0xed)
            high = 0x9f;
    } else if (c[0] >= 0xf0 && c[0] <= 0xf4) {
        n = 4;
        if (c[0] == 0xf0)
            low = 0x90;
        else if (c[0] == 0xf4)
            high = 0x8f;
    } else
        return 0;
    if (c[1] < low || c[1] > high)
        return 0;
    // A zero ends the string and is no continuation byte: the test stops there.
    for (int i = 2; i < n; i++)
        if (c[i] < 0x80 || c[i] > 0xbf)
            return 0;
    return n;
}

}  // namespace

void WriteJsonString(FILE* out, const char* text)
{
    fputc('"', out);
    for (const unsigned char* c = (const unsigned char*)text; *c != '\0';) {
        int n = Utf8Length(c);
        if (n == 0) {
            fputs("\\ufffd", out);
            c++;
        } else if (*c == '"' || *c == '\\') {
            fprintf(out, "\\%c", *c);
            c++;
        } else if (*c < 0x20) {
            fprintf(out, "\\u%04x", *c);
            c++;
        } else {
            fwrite(c, 1, n, out);
            c += n;
        }
    }
    fputc('"', out);
}

void VerifyDemo(const char* path, bool json)
{
    demoFile = path;
    asJson = json;
    zve_DemoReader reader;
    bool ok = zve_OpenDemo(path, reader) && zve_CheckDemo(reader);
    zve_CloseDemo(reader);
    if (!ok)
        NotADemo(reader.error);
    // A demo of a level pack is proved on that pack alone, its files unchanged.
    const char* pack = NULL;
    Uint64 hash = 0;
    bool inPlay = PackInPlay(pack, hash);
    if (reader.header.pack[0] != '\0' && (!inPlay || strcmp(reader.header.pack, pack) != 0 ||
                                          reader.header.packHash != hash)) {
        char why[200];
        snprintf(why, sizeof why, "it was played on the level pack \"%s\": verify it with --levels and that pack, "
                                  "its files unchanged", reader.header.pack);
        NotADemo(why);
    }
    // Before format 3 a demo does not say which levels it was played on.
    if (reader.header.pack[0] == '\0' && inPlay && reader.header.format >= ZVE_DEMO_FORMAT_PACK)
        NotADemo("it was played on the game's own levels: verify it without --levels");

    // No display and no sound, whatever the caller's environment holds.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("DISPLAY");
    SetSoundFormat(fmt);
    zve_Init(640, 480, 24, 0, "Zarvell 2");
    if (!zve_LoadDemo(path))
        exit(VERIFY_NOT_DEMO);
    zve_DemoHeaderOf(header);
    gameSpeed = header.speed;
    zve_demoState = DemoStateValues;
    zve_demoEnded = Ended;
    zve_demoAstray = Astray;
    StartRunClock();
    runStarted = false;
    runEnding = GameEnds;
    ReportOpening();
    zve_PlayDemo(true);
    if (header.start == 0) {
        mode = MODE_TITLE;
        for (;;)
            MainLoop();
    }
    // The tests' runs: a level built from its start, then level play alone,
    // each frame beginning on the clock as the last reading left it. The run
    // begins at that level.
    level = header.start;
    runFirstLevel = level;
    runStarted = true;
    mode = MODE_LEVEL;
    falling = true;
    jumping = false;
    jumpingHeight = 0;
    playMusic = false;
    LoadLevel(level);
    for (;;) {
        startTime = zve_DemoClockNow();
        zve_DemoNewFrame();
        CountFrame();
        Level();
    }
}
