// The real game started on broken files, without audio, without a display: its messages, status 1, no crash.
//
// Each case prepares a working folder (a copy of data/ with one thing broken),
// runs the game binary itself headless there with keys held on a schedule by a
// test-only preload (key_schedule.cpp): the title, Enter, a few hundred frames
// walking right, then Escape. Every line the game prints must be one the case
// expects, on the stream it belongs to, as many times as the game loads the
// file; whatever else appears (a sanitizer's report, a crash) fails the case.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "broken_files.h"
#include "child.h"
#include "engine/zvengine.h"
#include "files.h"
#include "fixtures.h"
#include "game/zarvell2.h"
#include "globals.h"
#include "runtime.h"

namespace {

namespace fs = std::filesystem;

// ---- What the game prints ----

std::string ImageMessage(const std::string& path)
{
    return ZVE_IMAGE_NOT_FOUND + path + ")\n";
}

// Lines that end in SDL's own error text are matched up to it: "<prefix><reason>\n".
const std::string MUSIC_UNREADABLE = "Couldn't load data/snd/addiction.wav: ";
const std::string MUSIC_UNCONVERTIBLE = "Couldn't convert data/snd/addiction.wav: ";
const std::string NO_AUDIO = NO_AUDIO_MESSAGE;
const std::string NO_SDL = ZVE_INIT_FAILED;
const std::string NO_WINDOW = ZVE_VIDEO_FAILED;
const std::string ANY_IMAGE = ZVE_IMAGE_NOT_FOUND "data";

// Lines that the libraries print on their own, which the game cannot stop:
// libpng names what it found wrong in a damaged file before SDL_image gives up
// on it, and SDL's disk audio driver announces itself, in words that differ
// from one runtime to the other (asked of the runtime, up to the file's name).
const char* const LIBRARY_LINES[] = {
    "libpng error: ",
    "libpng warning: ",
};

bool IsLibraryLine(const std::string& line)
{
    for (const char* library : LIBRARY_LINES)
        if (line.rfind(library, 0) == 0)
            return true;
    for (const std::string& notice : AskAudioRuntime().diskNotice) {
        const std::string start = notice.substr(0, notice.find('['));
        if (!start.empty() && line.rfind(start, 0) == 0)
            return true;
    }
    return false;
}

// Whether this runtime's WAV reader takes the music cut short in its samples:
// sdl12-compat plays what there is, classic SDL 1.2 gives up on it.
bool RuntimeReadsMusicCutShort()
{
    const std::string copy = fs::temp_directory_path() / ("zarvell2-cut-short-" + std::to_string(getpid()) + ".wav");
    fs::copy_file(std::string(DATA_DIR) + "/snd/addiction.wav", copy, fs::copy_options::overwrite_existing);
    Truncate(copy, fs::file_size(copy) / 2);
    bool reads = RuntimeReadsWav(copy);
    fs::remove(copy);
    return reads;
}

enum Stream { OUT, ERR };

// How often a message must appear.
const int ANY = -1;  // any number of times, none included
struct Count
{
    int exactly;       // this many times, or ANY; unused when perBuild > 0 or perMusicStart
    int perBuild;      // this many times per level build: the same multiple for every such line of a case
    bool perMusicStart;  // once per start of the music: at the first frame after Enter, then every 36 s
};
Count Exactly(int n) { return {n, 0, false}; }
Count PerBuild(int n) { return {0, n, false}; }
const Count PER_MUSIC_START = {0, 0, true};
const double MUSIC_PERIOD_S = 36;

struct Expect
{
    Stream stream;
    std::string text;  // a whole message, or a prefix ending in ": " or "data" that the line goes on from
    Count count;
    bool thenReason = false;  // followed by one line that starts "SDL says: " and gives a reason
};

// ---- The keys ----

// Enter after the title has shown for 20 frames (the title flips twice a
// frame), then walking and jumping right with the shellers harmless for some
// 200 frames of level play, then Escape, held until the game ends.
const int ENTER_FLIP = 40;
const char* const PLAY = "40:return 44:- 46:right+up+c 250:escape";
const int TITLE_FRAMES = ENTER_FLIP / 2 + 1;  // the frame that reads Enter loads the title too
// Every key the game reads held at once through level play.
const char* const ALL_KEYS = "40:return 44:- 46:right+left+up+down+c+p+m 250:escape";
// The flip at which PLAY starts walking: level one is built and playing.
const long IN_PLAY = 46;

// ---- The cases ----

enum Display
{
    HEADLESS,      // SDL's dummy video driver: a working 640x480x24 screen
    NO_DRIVER,     // a video driver that does not exist
    X_NOWHERE,     // X11, with DISPLAY naming a display that is not there
    X_256_COLOURS  // X11 on a virtual display of 8 bits per pixel
};

struct Case
{
    const char* name;
    std::function<void(const std::string& data)> breakIt;  // given the path of the copy of data/
    std::vector<Expect> expect;
    const char* keys = PLAY;
    Display display = HEADLESS;
    const char* audio = "disk";  // SDL's audio driver; "none-such" for none at all
    int runs = 1;       // start-up failures are quick: run them several times, as a crash at exit may not come every time
    int maxResidentMB = 0;  // if not 0, the most resident memory the game may take
    // A signal sent once the key schedule has reached the flip `signalAt`, and
    // the signal that must end the game (0: it ends by itself, status 1).
    int signal = 0;
    long signalAt = IN_PLAY;
    int endsBySignal = 0;
    int instances = 1;      // games started at once from the same folder
    bool readOnly = false;  // the folder and data/ cannot be written by the game
};

const std::string ART = "/art/";

// Uses of a file in one build of level one: shellers walk with one picture each way.
const int LEVEL_ONE_SHELLERS = 110;
const int LEVEL_ONE_G3_PLATFORMS = 13;

// What no picture may do: take more than this much memory.
const int PICTURE_BOMB_MB = 200;

std::vector<Case> PictureCases()
{
    auto remove = [](const char* name) { return [name](const std::string& data) { fs::remove(data + ART + name); }; };
    // Puts something else in the place of a picture: make(path) makes it.
    auto replace = [](const char* name, std::function<void(const std::string&)> make) {
        return [name, make](const std::string& data) {
            fs::remove(data + ART + name);
            make(data + ART + name);
        };
    };
    auto other = [](const char* name, OtherFormat format) {
        return [name, format](const std::string& data) {
            WriteBytes(data + ART + name, DeclaredHugeOtherFormat(format, 16000, 16000));
        };
    };
    auto withMemory = [](Case c) {
        c.maxResidentMB = PICTURE_BOMB_MB;
        return c;
    };
    return {
        {"no data folder", [](const std::string& data) { fs::remove_all(data); },
         {{ERR, ImageMessage("data/art/title.png"), Exactly(TITLE_FRAMES)},
          {ERR, ImageMessage("data/art/lvl1.png"), PerBuild(1)},
          {ERR, ImageMessage("data/art/sky-right_all-1.png"), PerBuild(1)},
          {ERR, ImageMessage("data/art/zarvell-right_all-1.png"), PerBuild(1)},
          {ERR, ImageMessage("data/art/zarvell-left_all-2.png"), PerBuild(1)},
          {ERR, ImageMessage("data/art/lvl1_g3.png"), PerBuild(LEVEL_ONE_G3_PLATFORMS)},
          {ERR, ImageMessage("data/art/sheller-left_walking-1.png"), PerBuild(LEVEL_ONE_SHELLERS)},
          {ERR, ImageMessage("data//art/sheller-right_walking-1.png"), PerBuild(LEVEL_ONE_SHELLERS)},
          {ERR, MUSIC_UNREADABLE, PER_MUSIC_START},
          {ERR, ANY_IMAGE, Exactly(ANY)}}},
        {"title missing", remove("title.png"), {{ERR, ImageMessage("data/art/title.png"), Exactly(TITLE_FRAMES)}}},
        {"level card missing", remove("lvl1.png"), {{ERR, ImageMessage("data/art/lvl1.png"), PerBuild(1)}}},
        {"sky missing", remove("sky-right_all-1.png"),
         {{ERR, ImageMessage("data/art/sky-right_all-1.png"), PerBuild(1)}}},
        {"player frame missing", remove("zarvell-right_all-1.png"),
         {{ERR, ImageMessage("data/art/zarvell-right_all-1.png"), PerBuild(1)}}},
        {"sheller missing", remove("sheller-left_walking-1.png"),
         {{ERR, ImageMessage("data/art/sheller-left_walking-1.png"), PerBuild(LEVEL_ONE_SHELLERS)}}},
        {"platform missing", remove("lvl1_g2.png"), {{ERR, ImageMessage("data/art/lvl1_g2.png"), PerBuild(1)}}},
        {"sheller picture of zero bytes",
         [](const std::string& data) { Truncate(data + ART + "sheller-right_walking-1.png", 0); },
         {{ERR, ImageMessage("data//art/sheller-right_walking-1.png"), PerBuild(LEVEL_ONE_SHELLERS)}}},
        {"platform PNG cut in half",
         [](const std::string& data) {
             std::string file = data + ART + "lvl1_g3.png";
             Truncate(file, fs::file_size(file) / 2);
         },
         {{ERR, ImageMessage("data/art/lvl1_g3.png"), PerBuild(LEVEL_ONE_G3_PLATFORMS)}}},
        {"title that is a text file",
         [](const std::string& data) { WriteBytes(data + ART + "title.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g', '\n'}); },
         {{ERR, ImageMessage("data/art/title.png"), Exactly(TITLE_FRAMES)}}},
        // Pictures of more than 4096x4096 pixels, or with a side over 8192,
        // are refused unread: one truly that big, and small files that
        // declare a huge size.
        {"title of 8000x8000 pixels",
         [](const std::string& data) { WriteHugePicture(data + ART + "title.png", 8000); },
         {{ERR, ImageMessage("data/art/title.png"), Exactly(TITLE_FRAMES)}}},
        withMemory({"title of 30 KB that declares 16000x16000 pixels",
                    [](const std::string& data) { WriteDeclaredHugePicture(data + ART + "title.png", 16000, 16000); },
                    {{ERR, ImageMessage("data/art/title.png"), Exactly(TITLE_FRAMES)}}}),
        // Each sheller would decode a copy of its own.
        withMemory({"sheller of 30 KB that declares 16000x16000 pixels",
                    [](const std::string& data) {
                        WriteDeclaredHugePicture(data + ART + "sheller-left_walking-1.png", 16000, 16000);
                    },
                    {{ERR, ImageMessage("data/art/sheller-left_walking-1.png"), PerBuild(LEVEL_ONE_SHELLERS)}}}),
        {"platform that declares 8193x1 pixels",
         [](const std::string& data) { WriteDeclaredHugePicture(data + ART + "lvl1_g2.png", 8193, 1); },
         {{ERR, ImageMessage("data/art/lvl1_g2.png"), PerBuild(1)}}},
        // Other formats named as pictures, each small and declaring a huge
        // picture: only PNG is decoded, so each is refused unread.
        withMemory({"sheller that is a 1 KB BMP declaring 16000x16000 pixels",
                    other("sheller-left_walking-1.png", BMP_RLE8),
                    {{ERR, ImageMessage("data/art/sheller-left_walking-1.png"), PerBuild(LEVEL_ONE_SHELLERS)}}}),
        withMemory({"title that is a GIF declaring 16000x16000 pixels", other("title.png", GIF),
                    {{ERR, ImageMessage("data/art/title.png"), Exactly(TITLE_FRAMES)}}}),
        withMemory({"platform that is a PNM declaring 16000x16000 pixels", other("lvl1_g2.png", PNM),
                    {{ERR, ImageMessage("data/art/lvl1_g2.png"), PerBuild(1)}}}),
        withMemory({"sky that is a TGA declaring 16000x16000 pixels", other("sky-right_all-1.png", TGA),
                    {{ERR, ImageMessage("data/art/sky-right_all-1.png"), PerBuild(1)}}}),
        // The largest picture read: drawn clipped at the top left of the
        // screen on every frame of level play.
        {"sky of 4096x4096 pixels",
         [](const std::string& data) { WriteHugePicture(data + ART + "sky-right_all-1.png", 4096); }, {}},
        // Only regular files are read: a FIFO would block the game for ever,
        // a device may never end.
        {"title that is a FIFO", replace("title.png", [](const std::string& f) { mkfifo(f.c_str(), 0644); }),
         {{ERR, ImageMessage("data/art/title.png"), Exactly(TITLE_FRAMES)}}},
        {"sheller that is a FIFO",
         replace("sheller-left_walking-1.png", [](const std::string& f) { mkfifo(f.c_str(), 0644); }),
         {{ERR, ImageMessage("data/art/sheller-left_walking-1.png"), PerBuild(LEVEL_ONE_SHELLERS)}}},
        {"title that is a folder", replace("title.png", [](const std::string& f) { fs::create_directory(f); }),
         {{ERR, ImageMessage("data/art/title.png"), Exactly(TITLE_FRAMES)}}},
        {"sky that is a device",
         replace("sky-right_all-1.png", [](const std::string& f) { fs::create_symlink("/dev/zero", f); }),
         {{ERR, ImageMessage("data/art/sky-right_all-1.png"), PerBuild(1)}}},
        {"player frame with an alpha channel and no key colour",
         [](const std::string& data) { ReplaceKeyWithAlpha(data + ART + "zarvell-right_all-1.png"); }, {}},
    };
}

std::vector<Case> MusicCases()
{
    const std::string music = "/snd/addiction.wav";
    return {
        {"music missing", [music](const std::string& data) { fs::remove(data + music); },
         {{ERR, MUSIC_UNREADABLE, PER_MUSIC_START}}},
        {"music that is a FIFO", [music](const std::string& data) {
             fs::remove(data + music);
             mkfifo((data + music).c_str(), 0644);
         },
         {{ERR, MUSIC_UNREADABLE, PER_MUSIC_START}}},
        {"music that is a folder", [music](const std::string& data) {
             fs::remove(data + music);
             fs::create_directory(data + music);
         },
         {{ERR, MUSIC_UNREADABLE, PER_MUSIC_START}}},
        {"music of zero bytes", [music](const std::string& data) { Truncate(data + music, 0); },
         {{ERR, MUSIC_UNREADABLE, PER_MUSIC_START}}},
        // sdl12-compat plays what there is of a file cut short in its samples;
        // classic SDL 1.2 cannot read it.
        {"music cut short in its samples",
         [music](const std::string& data) { Truncate(data + music, fs::file_size(data + music) / 2); },
         RuntimeReadsMusicCutShort() ? std::vector<Expect>{} : std::vector<Expect>{{ERR, MUSIC_UNREADABLE, PER_MUSIC_START}}},
        {"music cut short in its header", [music](const std::string& data) { Truncate(data + music, 30); },
         {{ERR, MUSIC_UNREADABLE, PER_MUSIC_START}}},
        {"music that is not a WAV",
         [music](const std::string& data) { WriteBytes(data + music, {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', '\n'}); },
         {{ERR, MUSIC_UNREADABLE, PER_MUSIC_START}}},
        {"music in 8-bit mono at 11025 Hz",
         [music](const std::string& data) { WriteSquareWav(data + music, {1, 1, 11025, 8}, 20000); }, {}},
        // SDL reads up to 255 channels; sdl12-compat converts no more than 8,
        // classic SDL 1.2 takes nine as they are.
        {"music in nine channels",
         [music](const std::string& data) { WriteSquareWav(data + music, {1, 9, 22050, 16}, 5000); },
         RuntimeRefusesChannels(9) ? std::vector<Expect>{{ERR, MUSIC_UNCONVERTIBLE, PER_MUSIC_START}} : std::vector<Expect>{}},
        // The SDL 1.2 interface has no float samples: the reader refuses them.
        {"music in 32-bit float",
         [music](const std::string& data) { WriteSquareWav(data + music, {3, 2, 48000, 32}, 20000); },
         {{ERR, MUSIC_UNREADABLE, PER_MUSIC_START}}},
    };
}

std::vector<Case> StartUpCases()
{
    auto nothing = [](const std::string&) {};
    Case noAudio = {"no audio device", nothing, {{OUT, NO_AUDIO, Exactly(1)}}};
    noAudio.audio = "none-such";
    // SDL's dummy driver keeps no buffer size but a power of two.
    Case dummyAudio = {"SDL's dummy audio driver", nothing, {}};
    dummyAudio.audio = "dummy";
    dummyAudio.runs = 2;
    Case noDriver = {"no video driver", nothing, {{ERR, NO_SDL, Exactly(1), true}}};
    noDriver.display = NO_DRIVER;
    noDriver.runs = 10;
    Case nowhere = {"an X display that is not there", nothing, {{ERR, NO_SDL, Exactly(1), true}}};
    nowhere.display = X_NOWHERE;
    nowhere.runs = 10;
    // Where the runtime gives no such screen (RunCases asks it).
    Case eightBit = {"an X display of 256 colours", nothing, {{ERR, NO_WINDOW, Exactly(1), true}}};
    eightBit.display = X_256_COLOURS;
    eightBit.runs = 5;
    return {noAudio, dummyAudio, noDriver, nowhere, eightBit};
}

// What the system may do to a running game, or start it with.
std::vector<Case> SystemCases()
{
    auto nothing = [](const std::string&) {};
    std::vector<Case> cases;
    // The game leaves these to the system: they end it as they end any program.
    const struct
    {
        int signal;
        long at;
    } ending[] = {{SIGTERM, ENTER_FLIP}, {SIGINT, IN_PLAY}, {SIGHUP, IN_PLAY}};
    for (const auto& e : ending) {
        Case c = {e.at == ENTER_FLIP ? "a signal on the title" : "a signal in level play", nothing, {}};
        c.signal = c.endsBySignal = e.signal;
        c.signalAt = e.at;
        cases.push_back(c);
    }
    // Stopped for a while in level play, then continued: plays on to Escape.
    Case stopped = {"stopped and continued in level play", nothing, {}};
    stopped.signal = SIGSTOP;
    cases.push_back(stopped);
    Case allKeys = {"every key held at once in level play", nothing, {}};
    allKeys.keys = ALL_KEYS;
    cases.push_back(allKeys);
    Case two = {"two games at once from one folder", nothing, {}};
    two.instances = 2;
    cases.push_back(two);
    Case readOnly = {"a folder the game cannot write to", nothing, {}};
    readOnly.readOnly = true;
    cases.push_back(readOnly);
    return cases;
}

// ---- Running the game ----

struct Run
{
    bool ended = false;   // exited by itself before the time limit
    int status = -1;      // exit status, when it exited
    int signal = 0;       // the signal that ended it, when one did
    long flips = -1;      // screen flips the key preload saw
    double seconds = 0;   // how long it ran
    long residentMB = 0;  // the most resident memory it took
    std::string out, err;
};

// A virtual X display of 8 bits per pixel, for as long as the object lives.
class EightBitDisplay
{
public:
    EightBitDisplay()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // -noreset: classic SDL 1.2 opens the display, closes it and opens it
        // again, and a server that resets when its last client leaves drops that second connection.
        const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "640x480x8", "-nolisten", "tcp", "-noreset", NULL};
        if (posix_spawnp(&pid, "Xvfb", &actions, NULL, (char**)argv, environ) != 0)
            pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        char number[16] = {0};
        ssize_t got = pid != 0 ? read(fds[0], number, sizeof number - 1) : 0;
        close(fds[0]);
        if (got > 0)
            display = ":" + std::string(number, strcspn(number, "\n"));
    }
    ~EightBitDisplay()
    {
        if (pid != 0) {
            kill(pid, SIGTERM);
            waitpid(pid, NULL, 0);
        }
    }
    std::string display;  // empty when Xvfb did not start

private:
    pid_t pid = 0;
};

// A display name with no X server behind it.
std::string AbsentDisplay()
{
    for (int n = 917;; n++)
        if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) && !fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
            return ":" + std::to_string(n);
}

// Peak resident memory of a running process in MB, from /proc; -1 once it is gone.
long PeakResidentMB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return strtol(line.c_str() + 6, NULL, 10) / 1024;
    return -1;
}

// Variables of the test's own environment that a game run leaves out: SDL's
// settings, the display and the game's own test settings, which each case sets.
bool LeftOut(const std::string& name)
{
    return name.rfind("SDL_", 0) == 0 || name == "DISPLAY" || name.rfind("ZARVELL2_", 0) == 0;
}

const double GAME_TIME_LIMIT_S = 240;

// A game that runs as the user nobody, where this process may switch users.
const char* const AS_NOBODY[] = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};

class GameRun
{
public:
    // Starts the game in `folder` with this process's environment minus SDL's
    // settings, plus `settings`, which replace any of the same name. Its output
    // goes to stdout<tag>, stderr<tag> and flips<tag> in the folder. With
    // `asNobody` it runs as the user nobody (when this process may switch).
    GameRun(const std::string& folder, std::vector<std::string> settings, const std::string& tag, bool asNobody)
        : folder(folder), tag(tag),
          child(Program(asNobody), Args(asNobody), EnvironmentWith(Flips(folder, tag, settings), LeftOut), folder,
                folder + "/stdout" + tag, folder + "/stderr" + tag)
    {
    }

    pid_t Pid() const { return child.Pid(); }

    // The flip that the key schedule has reached (its last step so far).
    long FlipsSoFar() const
    {
        long flips = -1;
        std::ifstream(folder + "/flips" + tag) >> flips;
        return flips;
    }

    // True once the run has ended, or has been killed for running past its
    // time limit or over `maxResidentMB` (if not 0); `run` then holds what it did.
    bool Done(Run& run, int maxResidentMB)
    {
        long resident = child.Started() ? PeakResidentMB(child.Pid()) : -1;
        peakMB = std::max(peakMB, resident);
        bool tooBig = maxResidentMB > 0 && resident > maxResidentMB;
        if (tooBig)
            kill(child.Pid(), SIGKILL);
        ChildEnd end;
        if (!child.Done(GAME_TIME_LIMIT_S, end))
            return false;
        run = Run();
        if (!child.Started())
            return true;
        run.ended = end.ended && !tooBig;
        run.status = end.status;
        run.signal = end.signal;
        run.seconds = end.seconds;
        run.residentMB = peakMB;
        run.out = ReadFile(folder + "/stdout" + tag);
        run.err = ReadFile(folder + "/stderr" + tag);
        run.flips = FlipsSoFar();
        return true;
    }

private:
    static bool Switch(bool asNobody) { return asNobody && geteuid() == 0; }
    static std::string Program(bool asNobody) { return Switch(asNobody) ? AS_NOBODY[0] : GAME_BINARY; }
    static std::vector<std::string> Args(bool asNobody)
    {
        if (!Switch(asNobody))
            return {};
        return {AS_NOBODY[1], AS_NOBODY[2], AS_NOBODY[3], GAME_BINARY};
    }
    // The key preload writes the number of flips it has seen here, at each
    // step of its schedule and at the end: made beforehand, writable by
    // whoever the game runs as.
    static std::vector<std::string> Flips(const std::string& folder, const std::string& tag,
                                          std::vector<std::string> settings)
    {
        const std::string flips = folder + "/flips" + tag;
        WriteBytes(flips, {});
        chmod(flips.c_str(), 0666);
        settings.push_back("ZARVELL2_KEYS_LOG=" + flips);
        return settings;
    }

    std::string folder;
    std::string tag;
    Child child;
    long peakMB = -1;
};

const std::string SDL_REASON = "SDL says: ";

// Removes every occurrence of `text` (or, for a prefix, of the rest of its
// line too; with `thenReason`, of the line of SDL's reason after it too) from
// `stream` and returns how many there were.
int Take(std::string& stream, const std::string& text, bool thenReason)
{
    bool prefix = text.back() != '\n';
    int found = 0;
    size_t at = 0;
    while ((at = stream.find(text, at)) != std::string::npos) {
        // A message starts a line.
        if (at != 0 && stream[at - 1] != '\n' && text[0] != '\n') {
            at++;
            continue;
        }
        size_t end = at + text.size();
        if (prefix) {
            size_t newline = stream.find('\n', end);
            if (newline == std::string::npos || newline == end) {  // a reason must follow
                at++;
                continue;
            }
            end = newline + 1;
        }
        if (thenReason) {
            size_t newline = stream.find('\n', end);
            if (stream.compare(end, SDL_REASON.size(), SDL_REASON) != 0 || newline == std::string::npos ||
                newline == end + SDL_REASON.size()) {
                at++;
                continue;
            }
            end = newline + 1;
        }
        stream.erase(at, end - at);
        found++;
    }
    return found;
}

// Checks one run against its case; returns what was wrong, or "".
std::string Judge(const Case& c, const Run& run, long lastFlip)
{
    std::ostringstream wrong;
    if (!run.ended)
        wrong << "did not end within the time limit\n";
    if (c.maxResidentMB > 0 && run.residentMB > c.maxResidentMB)
        wrong << "took " << run.residentMB << " MB of resident memory, at most " << c.maxResidentMB << " expected\n";
    if (c.endsBySignal != 0) {
        if (run.signal != c.endsBySignal)
            wrong << "ended by signal " << run.signal << " (status " << run.status << "), expected signal "
                  << c.endsBySignal << " (" << strsignal(c.endsBySignal) << ")\n";
    } else if (run.signal != 0)
        wrong << "ended by signal " << run.signal << " (" << strsignal(run.signal) << ")\n";
    else if (run.status != 1)
        wrong << "exit status " << run.status << ", expected 1\n";
    // Off the headless screen, a case that expects nothing plays to Escape too.
    const bool plays = c.display == HEADLESS || c.expect.empty();
    if (plays && c.endsBySignal == 0 && run.flips < lastFlip)
        wrong << "ended after " << run.flips << " flips, before the key schedule's Escape at " << lastFlip << "\n";
    if (!plays && run.flips != 0)
        wrong << "showed " << run.flips << " frames, expected none\n";

    std::string streams[2] = {run.out, run.err};
    int builds = 0;
    for (const Expect& e : c.expect) {
        int n = Take(streams[e.stream], e.text, e.thenReason);
        std::string what = "\"" + e.text.substr(0, 60) + "\" on " + (e.stream == OUT ? "stdout" : "stderr");
        if (e.count.perBuild > 0) {
            if (n == 0 || n % e.count.perBuild != 0)
                wrong << what << ": " << n << " times, expected a multiple of " << e.count.perBuild << "\n";
            else if (builds == 0)
                builds = n / e.count.perBuild;
            else if (n / e.count.perBuild != builds)
                wrong << what << ": " << n << " times, " << n / e.count.perBuild << " builds' worth; other lines say "
                      << builds << "\n";
        } else if (e.count.perMusicStart) {
            // A run that lasted longer than the music's period tries it again.
            int most = 1 + (int)(run.seconds / MUSIC_PERIOD_S);
            if (n < 1 || n > most)
                wrong << what << ": " << n << " times in a run of " << run.seconds << " s, expected 1 to " << most << "\n";
        } else if (e.count.exactly != ANY && n != e.count.exactly) {
            wrong << what << ": " << n << " times, expected " << e.count.exactly << "\n";
        }
    }
    for (int s = 0; s < 2; s++) {
        std::istringstream lines(streams[s]);
        std::string line;
        while (std::getline(lines, line)) {
            bool known = line.empty() || (s == ERR && IsLibraryLine(line));
            if (!known)
                wrong << "unexpected on " << (s == OUT ? "stdout" : "stderr") << ": " << line << "\n";
        }
    }
    return wrong.str();
}

long LastFlip(const char* keys)
{
    std::string k = keys;
    size_t last = k.rfind(' ');
    return strtol(k.c_str() + (last == std::string::npos ? 0 : last + 1), NULL, 10);
}

// Settings for a case: the keys, the preload, and what stands for audio and display.
std::vector<std::string> Settings(const Case& c, const EightBitDisplay* eightBit)
{
    std::vector<std::string> settings = {"ZARVELL2_KEYS=" + std::string(c.keys), "LD_PRELOAD=" KEY_PRELOAD,
                                         "SDL_DISKAUDIOFILE=/dev/null"};
    settings.push_back("SDL_AUDIODRIVER=" + std::string(c.audio));
    switch (c.display) {
    case HEADLESS: settings.push_back("SDL_VIDEODRIVER=dummy"); break;
    case NO_DRIVER: settings.push_back("SDL_VIDEODRIVER=none-such"); break;
    case X_NOWHERE:
        settings.push_back("SDL_VIDEODRIVER=x11");
        settings.push_back("DISPLAY=" + AbsentDisplay());
        break;
    case X_256_COLOURS:
        settings.push_back("SDL_VIDEODRIVER=x11");
        settings.push_back("DISPLAY=" + (eightBit ? eightBit->display : std::string()));
        break;
    }
    if (c.display == X_NOWHERE || c.display == X_256_COLOURS) {
        // The X11 and D-Bus libraries that SDL loads for X keep memory that
        // leak checking cannot tell from the game's (as in tests/e2e/lib.sh);
        // memory errors are still caught.
        const char* asan = getenv("ASAN_OPTIONS");
        settings.push_back("ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0");
    }
    return settings;
}

// Runs the cases a few at a time (their frames mostly wait) and reports each
// run that went wrong, keeping its folder for a look.
// Every file and folder under `folder`, but the runs' own output at its top.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
        std::string name = fs::relative(e.path(), folder).string();
        if (name.rfind("stdout", 0) != 0 && name.rfind("stderr", 0) != 0 && name.rfind("flips", 0) != 0)
            files.push_back(name);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Takes the write permission from `folder` and everything in it.
void MakeReadOnly(const std::string& folder)
{
    const fs::perms write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
        if (!e.is_symlink())
            fs::permissions(e.path(), write, fs::perm_options::remove);
    fs::permissions(folder, write, fs::perm_options::remove);
}

// Makes `folder`/state/zarvell2, the session folder (mode 0700), and
// `folder`/tmp, shared as /tmp is; for a game run as nobody, the session
// folder is nobody's.
void PrepareWorkingFolders(const std::string& folder, bool asNobody)
{
    const std::string state = folder + "/state", session = state + "/zarvell2", temp = folder + "/tmp";
    fs::create_directories(session);
    chmod(session.c_str(), 0700);
    fs::create_directories(temp);
    chmod(temp.c_str(), 01777);
    if (asNobody && geteuid() == 0) {
        struct passwd* nobody = getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        for (const std::string& f : {state, session})
            ASSERT_EQ(chown(f.c_str(), nobody->pw_uid, nobody->pw_gid), 0) << f;
    }
}

// Runs the cases a few at a time (their frames mostly wait) and reports each
// run that went wrong, keeping its folder for a look.
void RunCases(std::vector<Case> cases)
{
    char pattern[] = "/tmp/zarvell2-bad-input-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    // Open to look into, for a game run as another user.
    chmod(root.c_str(), 0755);
    const size_t AT_ONCE = 4;

    std::unique_ptr<EightBitDisplay> eightBit;
    for (const Case& c : cases)
        if (c.display == X_256_COLOURS && !eightBit) {
            eightBit.reset(new EightBitDisplay);
            ASSERT_NE(eightBit->display, "") << c.name << ": Xvfb did not start";
        }
    // A full screen of 24 bits on 256 colours is the runtime's to give:
    // classic SDL 1.2 emulates it and the game plays; sdl12-compat refuses.
    if (eightBit && RuntimeOpensScreen(eightBit->display))
        for (Case& c : cases)
            if (c.display == X_256_COLOURS)
                c.expect.clear();

    struct Job
    {
        const Case* c = nullptr;
        int run = 0;
        std::string folder;
        std::vector<std::unique_ptr<GameRun>> games;  // one per instance, reset when it has been judged
        std::vector<std::string> filesBefore;
        bool signalled = false;
        std::chrono::steady_clock::time_point stopped;  // when SIGSTOP was sent
        bool continued = false;
        int left = 0;  // instances not yet judged
        bool failed = false;
    };
    std::vector<Job> jobs;
    for (const Case& c : cases)
        for (int r = 0; r < c.runs; r++) {
            Job job;
            job.c = &c;
            job.run = r;
            job.folder = root + "/case" + std::to_string(jobs.size());
            jobs.push_back(std::move(job));
        }

    size_t next = 0, finished = 0;
    while (finished < jobs.size()) {
        size_t running = next - finished;
        while (running < AT_ONCE && next < jobs.size()) {
            Job& job = jobs[next++];
            fs::create_directories(job.folder);
            fs::copy(DATA_DIR, job.folder + "/data", fs::copy_options::recursive);
            job.c->breakIt(job.folder + "/data");
            if (job.c->readOnly)
                MakeReadOnly(geteuid() == 0 ? job.folder : job.folder + "/data");
            // The game's session folder and a shared temporary folder of the
            // case's own, for whoever the game runs as: however a run ends,
            // it leaves nothing in either.
            PrepareWorkingFolders(job.folder, job.c->readOnly);
            job.filesBefore = FilesIn(job.folder);
            for (int i = 0; i < job.c->instances; i++) {
                std::string tag = job.c->instances > 1 ? std::to_string(i + 1) : "";
                std::vector<std::string> settings = Settings(*job.c, eightBit.get());
                settings.push_back("XDG_STATE_HOME=" + job.folder + "/state");
                settings.push_back("TMPDIR=" + job.folder + "/tmp");
                job.games.emplace_back(new GameRun(job.folder, settings, tag, job.c->readOnly));
            }
            job.left = job.c->instances;
            running++;
        }
        for (Job& job : jobs) {
            if (job.left == 0)
                continue;
            // The signal goes to every instance once the schedule reaches its flip.
            if (job.c->signal != 0 && !job.signalled && job.games[0] && job.games[0]->FlipsSoFar() >= job.c->signalAt) {
                for (auto& game : job.games)
                    kill(game->Pid(), job.c->signal);
                job.signalled = true;
                job.stopped = std::chrono::steady_clock::now();
            }
            if (job.c->signal == SIGSTOP && job.signalled && !job.continued &&
                std::chrono::steady_clock::now() - job.stopped > std::chrono::seconds(1)) {
                for (auto& game : job.games)
                    kill(game->Pid(), SIGCONT);
                job.continued = true;
            }
            for (size_t i = 0; i < job.games.size(); i++) {
                Run run;
                if (!job.games[i] || !job.games[i]->Done(run, job.c->maxResidentMB))
                    continue;
                job.games[i].reset();
                job.left--;
                std::string wrong = Judge(*job.c, run, LastFlip(job.c->keys));
                if (job.c->signal != 0 && !job.signalled)
                    wrong += "ended before the signal was sent\n";
                if (job.left == 0 && FilesIn(job.folder) != job.filesBefore)
                    wrong += "the files in its folder changed\n";
                job.failed = job.failed || !wrong.empty();
                EXPECT_EQ(wrong, "") << "case \"" << job.c->name << "\", run " << job.run + 1 << " of " << job.c->runs
                                     << (job.c->instances > 1 ? ", instance " + std::to_string(i + 1) : "")
                                     << ", in " << job.folder << "\n--- stdout:\n" << run.out.substr(0, 2000)
                                     << "--- stderr (start):\n" << run.err.substr(0, 4000);
                if (job.left == 0) {
                    finished++;
                    if (!job.failed) {
                        for (const fs::directory_entry& e : fs::recursive_directory_iterator(job.folder))
                            if (e.is_directory())
                                fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
                        fs::permissions(job.folder, fs::perms::owner_all, fs::perm_options::add);
                        fs::remove_all(job.folder);
                    }
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::error_code ignored;
    fs::remove(root, ignored);  // stays, with the failed runs' folders, when any failed
}

// What the player sees of such a picture: the display has no alpha, so the
// conversion to its format drops the channel, and only the key colour stays
// transparent. Pixels an artist left fully transparent show in their colour.
TEST(BadInput, APictureWithAnAlphaChannelIsDrawnOpaqueInItsOwnColours)
{
    ScratchFolder folder;
    // Left half: fully transparent brown; right half: opaque green.
    ASSERT_TRUE(WritePng("alpha.png", 40, 20, 4, [](int, Uint8* p) {
        for (int x = 0; x < 40; x++) {
            const Uint8 brown[4] = {90, 60, 30, 0}, green[4] = {0, 200, 0, 255};
            memcpy(p + 4 * x, x < 20 ? brown : green, 4);
        }
    }));
    TestObject o;
    o.SetExists(true);
    ASSERT_EQ(o.LoadFrame(0, "alpha.png"), 1);
    EXPECT_EQ(o.GetFrame(0, 0)->format->Amask, 0u);
    o.SetType(TYPE_RIGHT);
    o.SetPos(100, 100);
    SDL_FillRect(zve_screen, NULL, SDL_MapRGB(zve_screen->format, 10, 20, 30));
    o.Draw();

    Uint8 r, g, b;
    ScreenPixel(105, 110, r, g, b);
    EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({90, 60, 30})) << "a transparent pixel";
    ScreenPixel(125, 110, r, g, b);
    EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({0, 200, 0})) << "an opaque pixel";
    ScreenPixel(145, 110, r, g, b);
    EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({10, 20, 30})) << "beside the picture";
}

// Pictures as other tools save them: every PNG colour type, bit depth and
// interlacing reads and draws in its own colours. Each is 40 x 20, its left
// half one colour and its right half another.
struct OddPng
{
    const char* what;
    PngFormat format;
    SDL_Color left, right;  // what the two halves are and must look like
};

// One row of `format`: the left 20 pixels take `left`'s samples, the rest
// `right`'s, packed most significant bits first as a PNG lays them out.
void PackRow(const OddPng& c, Uint8* bytes)
{
    const int w = 40;
    auto samples = [&c](const SDL_Color& colour, int index) -> std::vector<unsigned> {
        const int depth = c.format.bitDepth;
        unsigned scale = depth == 16 ? 257 : 1;
        switch (c.format.colorType) {
        case PNG_COLOR_TYPE_PALETTE: return {(unsigned)index};
        case PNG_COLOR_TYPE_GRAY: return {depth < 8 ? colour.r >> (8 - depth) : colour.r * scale};
        case PNG_COLOR_TYPE_GRAY_ALPHA: return {colour.r * scale, 255 * scale};
        case PNG_COLOR_TYPE_RGB: return {colour.r * scale, colour.g * scale, colour.b * scale};
        default: return {colour.r * scale, colour.g * scale, colour.b * scale, 255 * scale};
        }
    };
    std::vector<unsigned> row;
    for (int x = 0; x < w; x++)
        for (unsigned v : x < w / 2 ? samples(c.left, 0) : samples(c.right, 1))
            row.push_back(v);
    const int depth = c.format.bitDepth;
    memset(bytes, 0, (row.size() * depth + 7) / 8);
    for (size_t i = 0; i < row.size(); i++) {
        if (depth == 16) {
            bytes[2 * i] = row[i] >> 8;
            bytes[2 * i + 1] = row[i] & 0xFF;
        } else {
            size_t bit = i * depth;
            bytes[bit / 8] |= row[i] << (8 - depth - bit % 8);
        }
    }
}

TEST(BadInput, PicturesInEveryPngFormatReadAndDrawInTheirOwnColours)
{
    const SDL_Color brown = {90, 60, 30, 0}, green = {0, 200, 0, 0};
    const SDL_Color darkGrey = {60, 60, 60, 0}, lightGrey = {200, 200, 200, 0};
    const SDL_Color black = {0, 0, 0, 0}, white = {255, 255, 255, 0};
    const SDL_Color grey4a = {0x44, 0x44, 0x44, 0}, grey4b = {0xCC, 0xCC, 0xCC, 0};
    const OddPng cases[] = {
        {"palette, 8 bits", {PNG_COLOR_TYPE_PALETTE, 8, false}, brown, green},
        {"palette, 4 bits", {PNG_COLOR_TYPE_PALETTE, 4, false}, brown, green},
        {"palette, 2 bits", {PNG_COLOR_TYPE_PALETTE, 2, false}, brown, green},
        {"palette, 1 bit", {PNG_COLOR_TYPE_PALETTE, 1, false}, brown, green},
        {"palette, interlaced", {PNG_COLOR_TYPE_PALETTE, 8, true}, brown, green},
        {"grey, 1 bit", {PNG_COLOR_TYPE_GRAY, 1, false}, black, white},
        {"grey, 4 bits", {PNG_COLOR_TYPE_GRAY, 4, false}, grey4a, grey4b},
        {"grey, 8 bits", {PNG_COLOR_TYPE_GRAY, 8, false}, darkGrey, lightGrey},
        {"grey, 16 bits", {PNG_COLOR_TYPE_GRAY, 16, false}, darkGrey, lightGrey},
        {"grey and alpha, 8 bits", {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false}, darkGrey, lightGrey},
        {"grey and alpha, 16 bits", {PNG_COLOR_TYPE_GRAY_ALPHA, 16, false}, darkGrey, lightGrey},
        {"RGB, 8 bits, interlaced", {PNG_COLOR_TYPE_RGB, 8, true}, brown, green},
        {"RGB, 16 bits", {PNG_COLOR_TYPE_RGB, 16, false}, brown, green},
        {"RGBA, 16 bits", {PNG_COLOR_TYPE_RGBA, 16, false}, brown, green},
    };
    ScratchFolder folder;
    for (const OddPng& c : cases) {
        ASSERT_TRUE(WritePngAs("odd.png", 40, 20, c.format, [&c](int, Uint8* p) { PackRow(c, p); }, {c.left, c.right}))
            << c.what;
        TestObject o;
        o.SetExists(true);
        ::testing::internal::CaptureStderr();
        ASSERT_EQ(o.LoadFrame(0, "odd.png"), 1) << c.what;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.what;
        o.SetType(TYPE_RIGHT);
        o.SetPos(100, 100);
        SDL_FillRect(zve_screen, NULL, SDL_MapRGB(zve_screen->format, 10, 20, 30));
        o.Draw();
        const struct
        {
            int x;
            SDL_Color colour;
        } looks[] = {{105, c.left}, {125, c.right}, {145, {10, 20, 30, 0}}};
        for (const auto& l : looks) {
            Uint8 r, g, b;
            ScreenPixel(l.x, 110, r, g, b);
            EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({l.colour.r, l.colour.g, l.colour.b}))
                << c.what << ", x " << l.x;
        }
    }
}

TEST(BadInput, BrokenPicturesAreReportedEachTimeTheyAreLoadedAndNothingCrashes)
{
    RunCases(PictureCases());
}

TEST(BadInput, BrokenMusicIsReportedAtEachStartAndNothingCrashes)
{
    RunCases(MusicCases());
}

TEST(BadInput, NoAudioPlaysOnAndNoDisplayEndsWithItsMessage)
{
    RunCases(StartUpCases());
}

TEST(BadInput, SignalsTwoGamesAtOnceAFolderThatCannotBeWrittenAndEveryKeyHeld)
{
    RunCases(SystemCases());
}

}  // namespace
