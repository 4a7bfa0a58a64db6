// zarvell2-check: reads a level pack as the game does, then tells its author whether each level can be finished, and by a person.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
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
#include "play.h"
#include "search.h"
#include "windows.h"

namespace {

const char* const USAGE =
    "Usage: zarvell2-check [--seeds N] [--maps FOLDER] PACK\n"
    "Check a Zarvell 2 level pack (a folder with pack.txt, or one level file) before anyone plays it:\n"
    "every error in its files; whether the search player finishes each level on seeds 1 to N\n"
    "(3 by default, at most 20), without c and with c held; the smallest take-off window of\n"
    "each level; how many of 20 trials the human model finishes with c held; and with --maps,\n"
    "a map of each level, FOLDER/levelN.png, with the take-off windows marked.\n"
    "Status: 0 every level finished with c on every seed, 1 some not, 2 files that cannot be read.\n"
    "See docs/level-format.md.\n";

const int BEAMS[] = {10, 40, 160};   // the search widens after a failure, as the fairness report's does
const int HUMAN_TRIALS = 20;

struct Options
{
    int seeds = 3;
    std::string maps;
    std::string pack;
    std::string data;   // the game's folder, that holds data/ (the installed launcher gives it)
};

// The outcome of the search on one seed.
struct SearchOutcome
{
    bool finished = false;
    int frames = 0;
    int furthestX = 0;   // the player's world x at the furthest place reached
    int falls = 0, shellers = 0;   // how the attempts near there ended
};

SearchOutcome SearchSeed(int number, int seed, unsigned always)
{
    SearchOutcome out;
    BuildLevel(number, seed);
    int limit = 3 * ((levelEnd + 8) / 9);
    int startX = player.GetX();
    for (int width : BEAMS) {
        BuildLevel(number, seed);
        SearchResult found = Search(width, limit, always);
        out.furthestX = std::max(out.furthestX, found.furthest + startX);
        if (found.finished) {
            // A find counts once it replays from a fresh build without a death.
            ReplayResult r = Replay(number, seed, found.keys);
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

// "finished on 3 of 3 seeds", or where it stopped.
bool ReportSearch(int number, int seeds, unsigned always, const char* how)
{
    int finished = 0;
    std::string stops;
    for (int seed = 1; seed <= seeds; seed++) {
        SearchOutcome o = SearchSeed(number, seed, always);
        if (o.finished) {
            finished++;
            continue;
        }
        char line[200];
        snprintf(line, sizeof line, "\n      seed %d: stopped at x %d", seed, o.furthestX);
        stops += line;
        if (o.falls + o.shellers > 0) {
            snprintf(line, sizeof line, " (the attempts there: %d falls, %d shellers)", o.falls, o.shellers);
            stops += line;
        }
    }
    printf("  search player, %s: finished on %d of %d seeds%s\n", how, finished, seeds, stops.c_str());
    fflush(stdout);
    return finished == seeds;
}

void ReportWindows(int number)
{
    LevelWindows w = FindWindows(number);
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
    if (!w.reachesEnd)
        printf("  the way through is lost: %s\n", w.stuck.c_str());
    fflush(stdout);
}

void ReportHuman(int number)
{
    HumanOptions person;
    person.withC = true;
    int finished = 0;
    struct Deaths
    {
        int count = 0, fromX = INT_MAX, toX = INT_MIN;
    };
    std::map<std::string, Deaths> deaths;
    for (int seed = 1; seed <= HUMAN_TRIALS; seed++) {
        HumanTrial t = PlayHuman(number, seed, 0, person);
        if (t.finished) {
            finished++;
            continue;
        }
        Deaths& d = deaths[t.death];
        d.count++;
        d.fromX = std::min(d.fromX, t.deathX);
        d.toX = std::max(d.toX, t.deathX);
    }
    printf("  human model, c held: finished %d of %d\n", finished, HUMAN_TRIALS);
    for (const auto& [death, d] : deaths) {
        if (d.fromX == d.toX)
            printf("      %d x %s, at x %d\n", d.count, death.c_str(), d.fromX);
        else
            printf("      %d x %s, at x %d to %d\n", d.count, death.c_str(), d.fromX, d.toX);
    }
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

int ReadOptions(int argc, char** argv, Options& opt)
{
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

    std::vector<int> unfinished;
    for (int number = 1; number <= levelPack.index.levels; number++) {
        printf("\nLevel %d: %s\n", number, levelPack.index.level[number - 1]);
        fflush(stdout);
        ReportSearch(number, opt.seeds, 0, "without c");
        if (!ReportSearch(number, opt.seeds, HOLD_C, "with c held"))
            unfinished.push_back(number);
        ReportWindows(number);
        ReportHuman(number);
        if (!opt.maps.empty()) {
            std::string path = opt.maps + "/level" + std::to_string(number) + ".png", summary;
            bool drawn = DrawLevelMap(number, path.c_str(), summary);
            printf("  map: %s\n", drawn ? path.c_str() : summary.c_str());
        }
    }
    printf("\n");
    if (unfinished.empty()) {
        printf("Every level was finished with c held on every seed tried.\n");
        return 0;
    }
    for (int number : unfinished)
        printf("Level %d (%s) was not finished with c held on every seed tried: see where it stopped above.\n", number,
               levelPack.index.level[number - 1]);
    return 1;
}
