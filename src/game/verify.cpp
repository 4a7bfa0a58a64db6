// --verify: a demo replayed unseen and as fast as it goes; its times, its assists and whether it replays true.
#include "game/verify.h"

#include <cstdlib>
#include <cstring>

#include "engine/demo.h"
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
bool reachedEnd = false;         // a level after the last was entered: the end screen

// A string as JSON writes it, quotes included.
void JsonString(FILE* out, const char* text)
{
    fputc('"', out);
    for (const unsigned char* c = (const unsigned char*)text; *c != '\0'; c++) {
        if (*c == '"' || *c == '\\')
            fprintf(out, "\\%c", *c);
        else if (*c < 0x20 || *c >= 0x7f)
            fprintf(out, "\\u%04x", *c);
        else
            fputc(*c, out);
    }
    fputc('"', out);
}

// Level `i` + 1 was completed: the game has gone on past it (levels are left only so), or back to the title after the end screen.
bool Finished(int i)
{
    return levelFrames[i] > 0 && (i + 1 < level || level == 0);
}

// The whole report, `verdict` being "true", "astray" or "unchecked"; exits with `status`.
[[noreturn]] void Report(int status, const char* verdict, long frame, const char* what)
{
    FILE* out = stdout;
    char time[32];
    bool c = harmlessUsed, slow = header.speed < FULL_SPEED;
    reachedEnd = reachedEnd || levelsFinished >= PlayableLevels();
    if (asJson) {
        fputs("{\"file\":", out);
        JsonString(out, demoFile);
        fprintf(out, ",\"format\":%d,\"version\":", header.format);
        JsonString(out, header.gameVersion);
        fprintf(out, ",\"speed\":%d,\"levels\":[", header.speed);
        bool first = true;
        for (int i = 0; i < MAX_TIMED_LEVELS; i++) {
            if (levelFrames[i] == 0)
                continue;
            FormatRunTime(levelFrames[i], time, sizeof time);
            fprintf(out, "%s{\"level\":%d,\"frames\":%ld,\"time\":\"%s\",\"finished\":%s}", first ? "" : ",",
                    i + 1, levelFrames[i], time, Finished(i) ? "true" : "false");
            first = false;
        }
        FormatRunTime(runFrames, time, sizeof time);
        fprintf(out, "],\"run\":{\"frames\":%ld,\"time\":\"%s\"},\"endScreen\":%s,", runFrames, time,
                reachedEnd ? "true" : "false");
        fprintf(out, "\"assisted\":%s,\"assists\":{\"c\":%s,\"speed\":%s},\"replay\":\"%s\"",
                c || slow ? "true" : "false", c ? "true" : "false", slow ? "true" : "false", verdict);
        if (what != NULL) {
            fprintf(out, ",\"frame\":%ld,\"why\":", frame);
            JsonString(out, what);
        }
        fprintf(out, ",\"status\":%d}\n", status);
    } else {
        fprintf(out, "Demo %s\n", demoFile);
        fprintf(out, "Recorded by Zarvell 2 %s (demo format %d), at speed %d%%\n", header.gameVersion, header.format,
                header.speed);
        for (int i = 0; i < MAX_TIMED_LEVELS; i++)
            if (levelFrames[i] > 0) {
                FormatRunTime(levelFrames[i], time, sizeof time);
                fprintf(out, "Level %d: %ld frames, %s%s\n", i + 1, levelFrames[i], time,
                        Finished(i) ? "" : " (not finished)");
            }
        FormatRunTime(runFrames, time, sizeof time);
        fprintf(out, "Run: %ld frames, %s\n", runFrames, time);
        fprintf(out, "End screen: %s\n", reachedEnd ? "reached" : "not reached");
        if (c || slow)
            fprintf(out, "Assisted: yes (%s%s%s)\n", c ? "c held" : "", c && slow ? ", " : "",
                    slow ? "a slower speed" : "");
        else
            fputs("Assisted: no\n", out);
        if (strcmp(verdict, "true") == 0)
            fputs("Replay: true, it ends in the state the demo holds\n", out);
        else if (strcmp(verdict, "unchecked") == 0)
            fputs("Replay: true to its last frame; its recording was cut short, with no end to check\n", out);
        else
            fprintf(out, "Replay: astray at frame %ld: %s\n", frame, what);
    }
    fflush(out);
    _Exit(status);
}

[[noreturn]] void Astray(long frame, const char* what)
{
    fprintf(stderr, "zarvell2: demo %s: astray at frame %ld: %s\n", demoFile, frame, what);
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
        JsonString(stdout, demoFile);
        fputs(",\"replay\":\"not a demo\",\"why\":", stdout);
        JsonString(stdout, why);
        fprintf(stdout, ",\"status\":%d}\n", VERIFY_NOT_DEMO);
        fflush(stdout);
    }
    exit(VERIFY_NOT_DEMO);
}

}  // namespace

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
    zve_PlayDemo(true);
    if (header.start == 0) {
        mode = MODE_TITLE;
        for (;;)
            MainLoop();
    }
    // The tests' runs: a level built from its start, then level play alone,
    // each frame beginning on the clock as the last reading left it.
    level = header.start;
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
