// zarvell2-check: reads a level pack as the game does, then tells its author whether each level can be finished, and by a person.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "globals.h"
#include "human.h"
#include "keyscript.h"
#include "levelfile/pack.h"
#include "levels/levels.h"
#include "map.h"
#include "model.h"
#include "play.h"
#include "search.h"
#include "windows.h"

namespace {

const char* const USAGE =
    "Usage: zarvell2-check [--seeds N] [--maps FOLDER] PACK\n"
    "Check a Zarvell 2 level pack (a folder with pack.txt, or one level file) before anyone plays it:\n"
    "every error in its files; whether the search player finishes each level on seeds 1 to N\n"
    "(3 by default, at most 20), without c and with c held; the smallest take-off window of\n"
    "each level; how many of 20 trials the human model finishes with c held and without c;\n"
    "and with --maps, a map of each level, FOLDER/levelN.png, with the take-off windows marked.\n"
    "Each level has a budget of work, counted, not timed (the same on any machine): a\n"
    "level whose search runs out of it is \"not proved within the check's budget\".\n"
    "Status: 0 every level finished with c on every seed, 1 some not (or not proved),\n"
    "2 files that cannot be read.\n"
    "See docs/level-format.md.\n";

const int BEAMS[] = {10, 40, 160};   // the search widens after a failure, as the fairness report's does
const int HUMAN_TRIALS = 20;

// Each level's budget of work, counted rather than timed so that a verdict is
// the same on any machine and under any load. The game's own levels fit it on
// one seed with a seventh to spare (level two's search is the largest part);
// bench/check_worst.sh measures the largest levels the format allows against it.
// The search player's work (frameWork), for every seed both ways: each search
// gets an equal share.
const long long SEARCH_BUDGET = 2600000000LL;
// The human model's planning, for its 20 trials, and the take-off windows', in
// the model's work (modelWork).
const long long HUMAN_BUDGET = 800000000LL;
// Without c the model weighs every sheller against every platform at each
// step: some thirty times the work of a trial with c held (the game's own
// level one, the costliest, takes 20 of the 25.6 thousand million here).
const long long HUMAN_WITHOUT_C_BUDGET = 32 * HUMAN_BUDGET;
const long long WINDOWS_BUDGET = 100000000LL;

// A level's budget: the defaults, or smaller for a test (ZARVELL2_CHECK_BUDGET).
struct Budget
{
    long long search = SEARCH_BUDGET, human = HUMAN_BUDGET, humanWithoutC = HUMAN_WITHOUT_C_BUDGET,
              windows = WINDOWS_BUDGET;
};

struct Options
{
    Budget budget;
    int seeds = 3;
    std::string maps;
    std::string pack;
    std::string data;   // the game's folder, that holds data/ (the installed launcher gives it)
};

// ---- The line of progress ----
// On a terminal, one line on stderr says what is being worked on, written over
// in place and cleared before any result is printed; anywhere else nothing.

int progressWidth = 0;  // characters of the line on the screen now

void Progress(const char* format, ...)
{
    if (!isatty(STDERR_FILENO))
        return;
    char line[120];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    int width = (int)strlen(line);
    fprintf(stderr, "\r  %s ...%*s", line, std::max(0, progressWidth - width - 6), "");
    fflush(stderr);
    progressWidth = width + 6;
}

void ClearProgress()
{
    if (progressWidth == 0)
        return;
    fprintf(stderr, "\r%*s\r", progressWidth, "");
    fflush(stderr);
    progressWidth = 0;
}

// How a level came out of a search: finished on every seed, not finished on
// some, or not proved on some for want of budget.
enum Verdict { FINISHED, NOT_FINISHED, NOT_PROVED };

// The outcome of the search on one seed.
struct SearchOutcome
{
    bool finished = false;
    bool outOfBudget = false;   // not finished, and the budget was spent before every width was tried
    int frames = 0;
    int furthestX = 0;   // the player's world x at the furthest place reached
    int falls = 0, shellers = 0;   // how the attempts near there ended
};

// Searches with ever wider beams until one finishes, within `budget` of work
// (frameWork) in all, the replays of what they find included.
SearchOutcome SearchSeed(int number, int seed, unsigned always, long long budget)
{
    SearchOutcome out;
    BuildLevel(number, seed);
    int limit = 3 * ((levelEnd + 8) / 9);
    int startX = player.GetX();
    long long left = budget;
    for (int width : BEAMS) {
        if (left <= 0) {
            out.outOfBudget = true;
            return out;
        }
        BuildLevel(number, seed);
        SearchResult found = Search(width, limit, always, left);
        left -= found.work;
        out.furthestX = std::max(out.furthestX, found.furthest + startX);
        if (found.outOfBudget) {
            out.outOfBudget = true;
            return out;
        }
        if (found.finished) {
            // A find counts once it replays from a fresh build without a death.
            long long before = frameWork;
            ReplayResult r = Replay(number, seed, found.keys);
            left -= frameWork - before;
            if (r.finished) {
                out.finished = true;
                out.frames = r.frames;
                return out;
            }
        }
        out.falls = out.shellers = 0;
        for (const Death& d : found.deaths)
            (d.killer < 0 ? out.falls : out.shellers)++;
    }
    return out;
}

// "finished on 3 of 3 seeds", or where it stopped; each seed's search has
// `budget` of work.
Verdict ReportSearch(int number, int seeds, unsigned always, const char* how, long long budget)
{
    int finished = 0, unproved = 0;
    std::string stops;
    for (int seed = 1; seed <= seeds; seed++) {
        Progress("searching level %d, seed %d, %s", number, seed, how);
        SearchOutcome o = SearchSeed(number, seed, always, budget);
        if (o.finished) {
            finished++;
            continue;
        }
        char line[200];
        if (o.outOfBudget) {
            unproved++;
            snprintf(line, sizeof line, "\n      seed %d: not proved within the check's budget (it got to x %d)", seed,
                     o.furthestX);
            stops += line;
            continue;
        }
        snprintf(line, sizeof line, "\n      seed %d: stopped at x %d", seed, o.furthestX);
        stops += line;
        if (o.falls + o.shellers > 0) {
            snprintf(line, sizeof line, " (the attempts there: %d falls, %d shellers)", o.falls, o.shellers);
            stops += line;
        }
    }
    ClearProgress();
    printf("  search player, %s: finished on %d of %d seeds%s\n", how, finished, seeds, stops.c_str());
    fflush(stdout);
    return finished == seeds ? FINISHED : finished + unproved == seeds ? NOT_PROVED : NOT_FINISHED;
}

void ReportWindows(int number, long long budget)
{
    Progress("following the way through level %d", number);
    LevelWindows w = FindWindows(number, budget);
    ClearProgress();
    std::string list;
    for (const TakeOff& j : w.jumps) {
        char one[48];
        if (j.wall)
            snprintf(one, sizeof one, "%swall (x %d)", list.empty() ? "" : ", ", j.firstX);
        else
            snprintf(one, sizeof one, "%s%d (x %d)", list.empty() ? "" : ", ", j.frames, j.firstX);
        list += one;
    }
    int smallest = SmallestWindow(w);
    if (!list.empty())
        printf("  take-off windows, frames (at the player's x): %s\n", list.c_str());
    else
        printf("  take-off windows: %s\n", w.reachesEnd ? "none, no jump is needed" : "none found");
    if (smallest >= 0)
        printf("  smallest take-off window: %d frames%s\n", smallest,
               smallest < FAIR_WINDOW ? " (under 3: a jump a person will rarely make)" : "");
    if (w.outOfBudget)
        printf("  the way through: not followed to the end within the check's budget (%s)\n", w.stuck.c_str());
    else if (!w.reachesEnd)
        printf("  the way through is lost: %s\n", w.stuck.c_str());
    fflush(stdout);
}

// The 20 trials share `budget` of the model's work; those it leaves no room
// for are not played. `withC`: the person holds c all the time, or never.
void ReportHuman(int number, long long budget, bool withC)
{
    HumanOptions person;
    person.withC = withC;
    const char* how = withC ? "c held" : "without c";
    int finished = 0;
    struct Deaths
    {
        int count = 0, fromX = INT_MAX, toX = INT_MIN;
    };
    std::map<std::string, Deaths> deaths;
    const long long workBefore = modelWork;
    int unplayed = 0;
    for (int seed = 1; seed <= HUMAN_TRIALS; seed++) {
        long long left = budget - (modelWork - workBefore);
        if (left <= 0) {
            unplayed++;
            continue;
        }
        Progress("human model %s on level %d, trial %d of %d", how, number, seed, HUMAN_TRIALS);
        HumanTrial t = PlayHuman(number, seed, 0, person, left);
        if (t.outOfBudget) {
            unplayed++;
            continue;
        }
        if (t.finished) {
            finished++;
            continue;
        }
        Deaths& d = deaths[t.death];
        d.count++;
        d.fromX = std::min(d.fromX, t.deathX);
        d.toX = std::max(d.toX, t.deathX);
    }
    ClearProgress();
    printf("  human model, %s: finished %d of %d (%d%%)\n", how, finished, HUMAN_TRIALS,
           finished * 100 / HUMAN_TRIALS);
    for (const auto& [death, d] : deaths) {
        if (d.fromX == d.toX)
            printf("      %d x %s, at x %d\n", d.count, death.c_str(), d.fromX);
        else
            printf("      %d x %s, at x %d to %d\n", d.count, death.c_str(), d.fromX, d.toX);
    }
    if (unplayed > 0)
        printf("      %d not played out within the check's budget\n", unplayed);
    fflush(stdout);
}

// An absolute path for `path`, which the check reads after moving to the game's folder.
bool Absolute(std::string& path)
{
    if (path.empty() || path[0] == '/')
        return true;
    char here[4096];
    if (getcwd(here, sizeof here) == NULL)
        return false;
    path = std::string(here) + "/" + path;
    return true;
}

// ZARVELL2_CHECK_BUDGET, for tests: the search's work for a level, from 1 to
// the default; the other budgets shrink in proportion. False, with
// the reason printed, when it is set to anything else.
bool ReadBudget(Budget& budget)
{
    const char* given = getenv("ZARVELL2_CHECK_BUDGET");
    if (given == NULL)
        return true;
    char* end;
    errno = 0;
    long long frames = strtoll(given, &end, 10);
    if (end == given || *end != '\0' || errno != 0 || frames < 1 || frames > SEARCH_BUDGET) {
        fprintf(stderr, "zarvell2-check: ZARVELL2_CHECK_BUDGET takes a whole number from 1 to %lld\n", SEARCH_BUDGET);
        return false;
    }
    budget.search = frames;
    budget.human = std::max(1LL, (long long)((double)HUMAN_BUDGET * frames / SEARCH_BUDGET));
    budget.humanWithoutC = std::max(1LL, (long long)((double)HUMAN_WITHOUT_C_BUDGET * frames / SEARCH_BUDGET));
    budget.windows = std::max(1LL, (long long)((double)WINDOWS_BUDGET * frames / SEARCH_BUDGET));
    return true;
}

int ReadOptions(int argc, char** argv, Options& opt)
{
    if (!ReadBudget(opt.budget))
        return 2;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if (a == "--help" || a == "-h") {
            fputs(USAGE, stdout);
            return 0;
        } else if (a == "--seeds" && more) {
            char* end;
            long n = strtol(argv[++i], &end, 10);
            if (*end != '\0' || n < 1 || n > 20) {
                fprintf(stderr, "zarvell2-check: --seeds takes a whole number from 1 to 20\n");
                return 2;
            }
            opt.seeds = (int)n;
        } else if (a == "--maps" && more) {
            opt.maps = argv[++i];
        } else if (a == "--data" && more) {
            opt.data = argv[++i];
        } else if (a[0] != '-' && opt.pack.empty()) {
            opt.pack = a;
        } else {
            fprintf(stderr, "zarvell2-check: unexpected '%s'\n", a.c_str());
            fputs(USAGE, stderr);
            return 2;
        }
    }
    if (opt.pack.empty()) {
        fputs(USAGE, stderr);
        return 2;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    Options opt;
    int status = ReadOptions(argc, argv, opt);
    if (status >= 0)
        return status;
    if (!opt.data.empty()) {
        if (!Absolute(opt.pack) || !Absolute(opt.maps) || chdir(opt.data.c_str()) != 0) {
            fprintf(stderr, "zarvell2-check: no game data in %s\n", opt.data.c_str());
            return 2;
        }
    }

    static LevelErrors errors;
    ClearLevelErrors(errors);
    if (!ReadLevelPack(opt.pack.c_str(), levelPack, errors)) {
        PrintLevelErrors(errors, "");
        printf("%s: %d error%s; nothing was played\n", opt.pack.c_str(), errors.count, errors.count == 1 ? "" : "s");
        return 2;
    }
    if (!opt.maps.empty()) {
        mkdir(opt.maps.c_str(), 0755);
        struct stat st;
        if (stat(opt.maps.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            fprintf(stderr, "zarvell2-check: %s: not a folder for the maps\n", opt.maps.c_str());
            return 2;
        }
    }
    StartEngine();
    PlayLevels(levelPack.description, levelPack.index.levels);
    printf("Pack \"%s\" by %s: %d level%s, read without errors.\n", levelPack.index.name, levelPack.index.author,
           levelPack.index.levels, levelPack.index.levels == 1 ? "" : "s");
    printf("Its pictures take %llu MiB of the %llu MiB a pack may take in play.\n",
           (unsigned long long)((levelPack.pictureMemory + (1u << 20) - 1) >> 20),
           (unsigned long long)(PACK_MAX_PICTURE_MEMORY >> 20));

    std::vector<int> unfinished, unproved;
    for (int number = 1; number <= levelPack.index.levels; number++) {
        printf("\nLevel %d: %s\n", number, levelPack.index.level[number - 1]);
        fflush(stdout);
        // Each of the 2 x seeds searches has an equal share of the level's work.
        long long share = std::max(1LL, opt.budget.search / (2 * opt.seeds));
        ReportSearch(number, opt.seeds, 0, "without c", share);
        Verdict withC = ReportSearch(number, opt.seeds, HOLD_C, "with c held", share);
        if (withC == NOT_FINISHED)
            unfinished.push_back(number);
        else if (withC == NOT_PROVED)
            unproved.push_back(number);
        ReportWindows(number, opt.budget.windows);
        // What a maker wants to know: can a person finish it with the help
        // of c, and without it?
        ReportHuman(number, opt.budget.human, true);
        ReportHuman(number, opt.budget.humanWithoutC, false);
        if (!opt.maps.empty()) {
            Progress("drawing the map of level %d", number);
            std::string path = opt.maps + "/level" + std::to_string(number) + ".png", summary;
            bool drawn = DrawLevelMap(number, path.c_str(), summary, opt.budget.windows);
            ClearProgress();
            printf("  map: %s\n", drawn ? path.c_str() : summary.c_str());
        }
    }
    printf("\n");
    if (unfinished.empty() && unproved.empty()) {
        printf("Every level was finished with c held on every seed tried.\n");
        return 0;
    }
    for (int number : unfinished)
        printf("Level %d (%s) was not finished with c held on every seed tried: see where it stopped above.\n", number,
               levelPack.index.level[number - 1]);
    for (int number : unproved)
        printf("Level %d (%s) was not proved within the check's budget: the search with c held ran out of it on some "
               "seed (see above).\n",
               number, levelPack.index.level[number - 1]);
    return 1;
}
