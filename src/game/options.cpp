// The command line: usage, version, the choice of a window over full screen, demos to record or play, and the settings file.
#include "game/options.h"

#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/folders.h"
#include "globals.h"

#ifndef ZARVELL2_VERSION
#error "ZARVELL2_VERSION comes from the build (CMakeLists.txt)"
#endif

// Set by -w and by --scale; main opens the window with it (1) or full screen (0).
bool windowed = false;
// Each file option below stays NULL unless given, and once TakePath accepts a name it points into
// that option's own static buffer, not into argv.
const char* recordFile = NULL;
const char* playFile = NULL;
// Accepted only together with --play; the check comes after every option is read.
bool fastPlay = false;
const char* levelsPath = NULL;
// Set with `windowed` by -w and --scale, so the command line's choice can be told apart from a
// default.
bool windowChosen = false;
// Set only by --scale, whose number is already in zve_windowScale.
bool scaleChosen = false;
const char* settingsFile = NULL;
bool printKeys = false;
// 0 means --speed was not given, since 0 is below the accepted range; main copies any other value
// into gameSpeed.
int speedOption = 0;
// A demo to replay unseen; main hands it to VerifyDemo before anything else starts.
const char* verifyFile = NULL;
bool verifyJson = false;

// The files named on the command line, made absolute (PathFromHere).
static char recordPath[PATH_ROOM];
// Giving the same option twice writes its buffer again, so the last name given is the one kept.
static char playPath[PATH_ROOM];
static char levelsFromHere[PATH_ROOM];
static char settingsFromHere[PATH_ROOM];
static char verifyPath[PATH_ROOM];

// Larger windows than 5120x3840 fit no screen made yet.
static const int MAX_WINDOW_SCALE = 8;

// Printed to stdout for --help, and to stderr after every one-line error.
static const char* const USAGE =
    "Usage: zarvell2 [OPTION]...\n"
    "Play Zarvell 2, a side-scrolling platform game, full screen at 640x480.\n"
    "\n"
    "  -w, --windowed   play in a window, as large as whole multiples of 640x480\n"
    "                   fit the screen; it can be resized, and its close button quits\n"
    "      --scale N    play in a window N times 640x480 (N from 1 to 8)\n"
    "      --record FILE  record the run into FILE, a demo, finished on Escape\n"
    "      --play FILE  play the demo in FILE back; the keyboard is ignored but\n"
    "                   Escape; at its end print where it left the game and exit\n"
    "      --fast       with --play: play the demo back without waiting\n"
    "      --levels PACK  play the levels of PACK, a level pack's folder or one\n"
    "                   level file, in place of the game's own; a pack with errors\n"
    "                   is refused with every error listed (zarvell2-check tells more)\n"
    "      --settings FILE  read and write the settings in FILE instead of\n"
    "                   $XDG_CONFIG_HOME/zarvell2/settings.conf (~/.config/...)\n"
    "      --keys       show the keys in effect, and the file they come from, and exit\n"
    "      --speed N    play at N percent of the game's speed (50 to 100): each\n"
    "                   frame lasts longer, nothing else changes; below 100 a run\n"
    "                   is an assisted one\n"
    "      --verify FILE  replay the demo in FILE unseen, as fast as it goes, and\n"
    "                   print where it starts and each game it holds: its times\n"
    "                   level by level, whether it is a whole game (level one to\n"
    "                   the end screen) and whether it was assisted; then whether\n"
    "                   it replays true; exit 0 if it does, 3 if it goes astray\n"
    "                   (the frame named, the demo's and the level's), 2 if FILE\n"
    "                   is not a demo. It proves the inputs in FILE play to those\n"
    "                   frames, not who pressed them nor how fast in wall time\n"
    "      --json       with --verify: the same as one JSON object\n"
    "  -h, --help       show this help and exit\n"
    "      --version    show the version and exit\n"
    "\n"
    "Keys: Enter starts, the arrows walk and jump, down ends a jump early,\n"
    "p pauses, m turns the music off, c held makes the shellers harmless\n"
    "(an assisted run), t on the key set-up screen shows or hides the timer,\n"
    "Alt+Enter switches between full screen and a window, Escape quits.\n"
    "To change the keys, press F1 on the title (or down on the pad): the game\n"
    "keeps them, and the window as you leave it, in its settings file.\n"
    "\n"
    "Pad: the directional pad or the left stick walk and jump, the bottom face\n"
    "button jumps, start starts and pauses; Escape still quits. Other buttons:\n"
    "ZARVELL2_PAD_BUTTONS=jump,start (numbers, from 0).\n"
    "\n"
    "Report bugs to <support@zarvell2.example>.\n";

// A name that is already absolute, or any name when getcwd fails (for example when the current
// folder is longer than PATH_ROOM), is copied as given. Otherwise the current folder is joined to
// it: "demo.zvd" typed in /home/p gives "/home/p/demo.zvd", and typed in / gives "/demo.zvd", with
// no doubled slash.
bool PathFromHere(const char* given, char* out, size_t room)
{
    if (given == NULL || given[0] == '\0')
        return false;
    int n;
    char here[PATH_ROOM];
    if (AbsolutePath(given) || getcwd(here, sizeof here) == NULL)
        n = snprintf(out, room, "%s", given);
    else
        n = snprintf(out, room, "%s%s%s", here, strcmp(here, "/") == 0 ? "" : "/", given);
    // snprintf returns the length it needed, so any value of `room` or more means the text was cut
    // short and is refused; a negative value is an output error.
    return n >= 0 && (size_t)n < room;
}

bool EnterDataFolder()
{
    // Unset or empty means stay in the folder the game was started from; chdir is attempted only
    // for a non-empty value.
    const char* data = getenv("ZARVELL2_DATA_DIR");
    if (data == NULL || data[0] == '\0')
        return true;
    if (chdir(data) == 0)
        return true;
    fprintf(stderr, "zarvell2: no game data in %s (%s)\n", data, strerror(errno));
    return false;
}

// Takes the file named for `option` into `out`; false after one line of error.
// Where the game is to change into its data folder (the installed launcher
// names it), a relative name is made absolute first; elsewhere it is kept as
// typed, and messages show it so.
static bool TakePath(const char* option, const char* given, char* out, const char*& taken)
{
    // `given` is getopt's optarg for an option declared with a required argument, so it is never
    // NULL here, but it can be "".
    if (given[0] == '\0') {
        fprintf(stderr, "zarvell2: option '%s' needs a file name, not an empty one\n", option);
        return false;
    }
    const char* data = getenv("ZARVELL2_DATA_DIR");
    // With a data folder the name must be made absolute now, before EnterDataFolder changes the
    // current folder; without one it is copied as typed, and the same PATH_ROOM limit applies to
    // both.
    bool fits = data != NULL && data[0] != '\0' ? PathFromHere(given, out, PATH_ROOM)
                                                : snprintf(out, PATH_ROOM, "%s", given) < PATH_ROOM;
    if (!fits) {
        fprintf(stderr, "zarvell2: the file name given to '%s' is too long\n", option);
        return false;
    }
    // The caller's pointer is set only on success, so a refused name leaves the earlier value in
    // place.
    taken = out;
    return true;
}

int ReadCommandLine(int argc, char** argv)
{
    // Starting at 256 keeps the long-only options' codes clear of every single-byte letter that
    // getopt_long can return for a short option.
    enum { OPTION_VERSION = 256, OPTION_SCALE, OPTION_RECORD, OPTION_PLAY, OPTION_FAST, OPTION_LEVELS, OPTION_SETTINGS,
           OPTION_KEYS, OPTION_SPEED, OPTION_VERIFY, OPTION_JSON };
    // Each entry's flag is NULL, so getopt_long returns the entry's last field, and the switch
    // below tells the options apart by that code.
    static const struct option longOptions[] = {
        {"windowed", no_argument, NULL, 'w'},
        {"scale", required_argument, NULL, OPTION_SCALE},
        {"help", no_argument, NULL, 'h'},
        {"version", no_argument, NULL, OPTION_VERSION},
        {"record", required_argument, NULL, OPTION_RECORD},
        {"play", required_argument, NULL, OPTION_PLAY},
        {"fast", no_argument, NULL, OPTION_FAST},
        {"levels", required_argument, NULL, OPTION_LEVELS},
        {"settings", required_argument, NULL, OPTION_SETTINGS},
        {"keys", no_argument, NULL, OPTION_KEYS},
        {"speed", required_argument, NULL, OPTION_SPEED},
        {"verify", required_argument, NULL, OPTION_VERIFY},
        {"json", no_argument, NULL, OPTION_JSON},
        {NULL, 0, NULL, 0},
    };

    // getopt's own messages name argv[0], which is the full path of the
    // installed program; ours name the command the player typed.
    recordFile = playFile = NULL;
    // The demo, pack, settings, keys, speed and verify results start over on every call, so a call
    // reports only the options in its own argv.
    fastPlay = false;
    levelsPath = NULL;
    windowChosen = scaleChosen = false;
    settingsFile = NULL;
    printKeys = false;
    speedOption = 0;
    verifyFile = NULL;
    verifyJson = false;
    // With opterr 0 getopt_long prints nothing itself; every message comes from the default case
    // below, which names the option as the player typed it.
    opterr = 0;
    // 0, not 1: glibc starts a whole new scan only then. With 1 it would go on
    // inside the cluster of letters where the last call stopped ("-hx" leaves
    // it at the x), in an argv that may be gone.
    optind = 0;
    int choice;
    // The leading '+' makes parsing stop at the first argument that is not an option. For
    // "zarvell2 foo -w", optind is left at "foo", -w is never read, and the stray-argument check
    // after the loop refuses "foo".
    while ((choice = getopt_long(argc, argv, "+wh", longOptions, NULL)) != -1) {
        switch (choice) {
        case 'w':
            windowed = true;
            windowChosen = true;
            break;
        case 'h':
            fputs(USAGE, stdout);
            // Help returns at once, so options after it are neither read nor checked for
            // conflicts.
            return 0;
        case OPTION_VERSION:
            printf("zarvell2 %s\n", ZARVELL2_VERSION);
            return 0;
        case OPTION_SCALE: {
            char* end;
            // The number must be all digits: "" leaves end at optarg, "2x" leaves end at the 'x',
            // and 0 or 9 fail the range check. "--scale 3" asks for a 1920x1440 window.
            long scale = strtol(optarg, &end, 10);
            if (end == optarg || *end != '\0' || scale < 1 || scale > MAX_WINDOW_SCALE) {
                fprintf(stderr, "zarvell2: --scale takes a whole number from 1 to %d, not '%s'\n", MAX_WINDOW_SCALE,
                        optarg);
                fputs(USAGE, stderr);
                return 2;
            }
            zve_windowScale = (int)scale;
            // A scale implies a window, even without -w.
            windowed = true;
            windowChosen = scaleChosen = true;
            break;
        }
        case OPTION_RECORD:
            // TakePath has already printed its own line of error, so only the usage follows.
            if (!TakePath("--record", optarg, recordPath, recordFile)) {
                fputs(USAGE, stderr);
                return 2;
            }
            break;
        case OPTION_PLAY:
            if (!TakePath("--play", optarg, playPath, playFile)) {
                fputs(USAGE, stderr);
                return 2;
            }
            break;
        case OPTION_FAST:
            fastPlay = true;
            break;
        case OPTION_LEVELS:
            if (!TakePath("--levels", optarg, levelsFromHere, levelsPath)) {
                fputs(USAGE, stderr);
                return 2;
            }
            break;
        case OPTION_SETTINGS:
            if (!TakePath("--settings", optarg, settingsFromHere, settingsFile)) {
                fputs(USAGE, stderr);
                return 2;
            }
            break;
        case OPTION_KEYS:
            printKeys = true;
            break;
        case OPTION_SPEED: {
            char* end;
            long speed = strtol(optarg, &end, 10);
            // The usage states the accepted range as 50 to 100 percent.
            if (end == optarg || *end != '\0' || speed < SLOWEST_SPEED || speed > FULL_SPEED) {
                fprintf(stderr, "zarvell2: --speed takes a whole number from %d to %d (percent), not '%s'\n",
                        SLOWEST_SPEED, FULL_SPEED, optarg);
                fputs(USAGE, stderr);
                return 2;
            }
            speedOption = (int)speed;
            break;
        }
        case OPTION_VERIFY:
            // "--verify --json FILE" as well as "--verify FILE --json": the
            // option would otherwise take "--json" for the file's name.
            if (strcmp(optarg, "--json") == 0 && optind < argc) {
                verifyJson = true;
                // Given "--verify --json run.zvd", optarg is "--json" and optind points at
                // "run.zvd"; that name becomes the file, and optind moves past it so the loop does
                // not read it again. With nothing after "--json", "--json" itself is taken as the
                // file's name.
                optarg = argv[optind++];
            }
            if (!TakePath("--verify", optarg, verifyPath, verifyFile)) {
                fputs(USAGE, stderr);
                return 2;
            }
            break;
        case OPTION_JSON:
            verifyJson = true;
            break;
        default: {
            // glibc leaves optopt 0 for an unknown long option, the option's
            // value for one given an argument, and the letter for an unknown short one.
            const char* given = argv[optind - 1];
            // Checking a level pack is a program of its own; one who looks
            // for it here is told its name.
            if (optopt == 0 && strncmp(given, "--check", 7) == 0 && (given[7] == '\0' || given[7] == '='))
                fprintf(stderr, "zarvell2: unknown option '%s' (to check a level pack, run zarvell2-check PACK)\n",
                        given);
            else if (optopt == 0)
                fprintf(stderr, "zarvell2: unknown option '%s'\n", given);
            else if (optopt == OPTION_SCALE || optopt == OPTION_SPEED)
                fprintf(stderr, "zarvell2: option '%s' needs a number\n", given);
            else if (optopt == OPTION_RECORD || optopt == OPTION_PLAY || optopt == OPTION_SETTINGS ||
                     optopt == OPTION_VERIFY)
                fprintf(stderr, "zarvell2: option '%s' needs a file name\n", given);
            else if (optopt == OPTION_LEVELS)
                fprintf(stderr, "zarvell2: option '%s' needs a level pack's folder or a level file\n", given);
            else if (optopt == 'w' || optopt == 'h' || optopt == OPTION_VERSION || optopt == OPTION_FAST ||
                     optopt == OPTION_KEYS || optopt == OPTION_JSON)
                fprintf(stderr, "zarvell2: option '%.*s' takes no argument\n", (int)strcspn(given, "="), given);
            else
                fprintf(stderr, "zarvell2: unknown option '-%c'\n", optopt);
            // Every error in the switch ends the same way: the usage on stderr and status 2.
            fputs(USAGE, stderr);
            return 2;
        }
        }
    }
    // optind now indexes the first argument that parsing did not consume, if any remains.
    if (optind < argc) {
        fprintf(stderr, "zarvell2: unexpected argument '%s'\n", argv[optind]);
        fputs(USAGE, stderr);
        return 2;
    }
    // These combinations are checked only after every option is read, so the order of options on
    // the line does not matter: "--fast --play d" is accepted. Only the first rule broken is
    // reported.
    const char* wrong = NULL;
    if (recordFile != NULL && playFile != NULL)
        wrong = "--record and --play cannot go together";
    else if (fastPlay && playFile == NULL)
        wrong = "--fast goes with --play";
    else if (verifyFile != NULL && (playFile != NULL || recordFile != NULL))
        wrong = "--verify goes alone, without --play or --record";
    else if (verifyJson && verifyFile == NULL)
        wrong = "--json goes with --verify";
    if (wrong != NULL) {
        fprintf(stderr, "zarvell2: %s\n", wrong);
        fputs(USAGE, stderr);
        return 2;
    }
    // -1 sits apart from the exit statuses 0 and 2: main returns any status of 0 or more and
    // starts the game only on -1.
    return -1;
}
