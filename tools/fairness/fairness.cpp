// Fairness report: a search player tries every level on many seeds without the c key and prints what it reached.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "human_report.h"
#include "keyscript.h"
#include "play.h"
#include "search.h"
#include "share.h"
#include "windows.h"

namespace {

// ---- The report ----

struct Options
{
    // main rejects any level outside 1-3.
    std::vector<int> levels = {1, 2, 3};
    // main fills this with 1-20 before reading the arguments, so --seeds replaces it.
    std::vector<int> seeds;
    int budget = 160;     // the widest beam the search may use
    int jobs = 1;         // processes sharing the seeds
    bool scripts = false; // print the key script of every finished seed
    std::string replay;   // replay this script instead of searching
    bool human = false;   // play the human model instead of searching
    int trials = 1;       // human model: trials of each level and seed
    HumanOptions person;
    bool windows = false; // print the take-off windows instead
};

// With the default budget of 160 the tries are beams 10, 40 and 160; with --budget 100 they are
// 10, 40 and 100, because each width is capped at the budget.
const int FIRST_WIDTH = 10;  // the beam of the first try; each retry is four times wider
const int LOWEST_SPEED = 10;  // the slowest game speed the human model plays at, percent

// Rounds end / 9 up: an end of 1000 gives 1008 / 9 = 112 frames.
int LeastFrames(int end) { return (end + 8) / 9; }

std::string DescribeSheller(int entry, int speed, int type, int x)
{
    // The shellers of a platform are the enemy entries that follow it in the table without a
    // break. The sheller's number is its offset from the platform, counting from 1.
    int platform = platformOf[entry];
    int onRow = 0;
    for (int i = platform + 1; i < numObjects && object[i].GetStatus() == STATUS_ENEMY; i++)
        onRow++;
    char text[200];
    // The platform's x is a screen x, so location is added to give a world x.
    snprintf(text, sizeof text, "sheller %d of %d on row %d (platform x %d, y %d), speed %d, %s, at x %d", entry - platform,
             onRow, rowOf[entry], object[platform].GetX() + location, object[platform].GetY(), speed,
             type == TYPE_LEFT ? "walking left" : "walking right", x);
    return text;
}

// What killed the search's lines of play near the furthest place: falls, and
// shellers by how many lines each one ended.
std::string DescribeDeaths(const std::vector<Death>& deaths)
{
    // With no deaths recorded near the furthest place, the frame limit is what ended every line.
    if (deaths.empty())
        return "no deaths near there: the frame limit ran out\n";
    // lo and hi start at the first death, so the min and max need no sentinel values.
    int falls = 0, lo = deaths[0].location, hi = deaths[0].location;
    std::map<int, int> byKiller;
    std::map<int, Death> example;
    for (const Death& d : deaths) {
        lo = std::min(lo, d.location);
        hi = std::max(hi, d.location);
        // A negative killer marks a fall.
        if (d.killer < 0) {
            falls++;
        } else {
            byKiller[d.killer]++;
            // Only the last death for each killer is kept. It supplies the speed, direction and x
            // printed for that sheller.
            example[d.killer] = d;
        }
    }
    std::vector<std::pair<int, int>> order;
    for (const auto& k : byKiller)
        order.push_back({k.second, k.first});
    // Sorting the (count, killer) pairs in reverse puts the most lines ended first. Ties go to the
    // higher entry index.
    std::sort(order.rbegin(), order.rend());
    std::string out;
    char line[300];
    snprintf(line, sizeof line, "deaths at locations %d to %d: %zu, of them %d falls below the screen\n", lo, hi,
             deaths.size(), falls);
    out += line;
    // Only the five worst shellers get a line; the rest are summed below.
    for (size_t i = 0; i < order.size() && i < 5; i++) {
        const Death& d = example[order[i].second];
        snprintf(line, sizeof line, "%6d x %s\n", order[i].first,
                 DescribeSheller(d.killer, d.speed, d.type, d.shellerX).c_str());
        out += line;
    }
    if (order.size() > 5) {
        int rest = 0;
        for (size_t i = 5; i < order.size(); i++)
            rest += order[i].first;
        snprintf(line, sizeof line, "%6d x %zu other shellers\n", rest, order.size() - 5);
        out += line;
    }
    return out;
}

// The outcome of one level and seed, as the summary needs it.
struct SeedOutcome
{
    int level = 0, seed = 0;
    bool finished = false;
    int frames = 0;
    int least = 0;  // frames of walking right without a stop: no run is shorter
    int width = 0;  // the beam that found the finished run
    long long simulated = 0;
    double seconds = 0;
};

// Each line of text gets the margin and a newline. A final newline adds no empty line, and an
// empty text gives an empty result.
std::string Indent(const std::string& text, const char* margin)
{
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        out += margin + text.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return out;
}

// Searches one level on one seed with ever wider beams, verifies a find by
// replaying it, and writes the seed's lines of the report into `text`.
SeedOutcome RunSeed(int number, int seed, const Options& opt, std::string& text)
{
    SeedOutcome out;
    out.level = number;
    out.seed = seed;
    auto t0 = std::chrono::steady_clock::now();
    char line[400];

    // This first build only reads levelEnd and checks that saved states will be exact.
    BuildLevel(number, seed);
    if (!OnePicturePerSet()) {
        text = "an entry has animation sets of more than one picture: saved states would not be exact\n";
        return out;
    }
    int end = levelEnd;
    out.least = LeastFrames(end);
    // A run may take three times the shortest possible run, for example 336 frames when least is
    // 112.
    int limit = 3 * out.least;
    std::string widths;
    SearchResult found;
    int width = std::min(FIRST_WIDTH, opt.budget);
    std::string failedReplay;
    int stomped = 0;
    for (;;) {
        // Each try searches a freshly built level.
        BuildLevel(number, seed);
        found = Search(width, limit);
        out.simulated += found.simulated;
        widths += (widths.empty() ? "" : ", ") + std::to_string(width);
        if (found.finished) {
            // A find counts only if Replay finishes it from a fresh build. Otherwise the failure
            // is logged and the loop goes on to a wider beam.
            ReplayResult r = Replay(number, seed, found.keys);
            if (r.finished) {
                stomped = r.stomped;
                out.width = width;
                break;
            }
            snprintf(line, sizeof line, "the find of beam %d did not replay: %s at location %d after %d frames\n", width,
                     r.died ? "died" : "ran out of keys", r.location, r.frames);
            failedReplay += line;
            // Cleared so that, if the budget is used up on this try, the seed is reported as not
            // finished.
            found.finished = false;
        }
        // The loop stops after a try at the full budget. A budget below FIRST_WIDTH gives a single
        // try at that budget.
        if (width >= opt.budget)
            break;
        width = std::min(width * 4, opt.budget);
    }
    // The time covers every try and every replay.
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    if (found.finished) {
        out.finished = true;
        // A finished run's length is the number of frames in its key script.
        out.frames = (int)found.keys.size();
        snprintf(line, sizeof line,
                 "level %d seed %2d: finished in %d frames (%d at the least), %d of %d shellers stomped; beam %s; "
                 "%.2fM frames searched in %.1f s; replay clean\n",
                 number, seed, out.frames, LeastFrames(end), stomped, Shellers(), widths.c_str(), out.simulated / 1e6,
                 out.seconds);
        text = line + Indent(failedReplay, "    ");
        if (opt.scripts)
            text += "    keys: " + EncodeScript(found.keys) + "\n";
    } else {
        // The deaths are described against the level as built, at location 0.
        BuildLevel(number, seed);
        // The player's screen x is read from the fresh build, so furthest plus it gives the
        // player's left edge in world x.
        snprintf(line, sizeof line,
                 "level %d seed %2d: NOT finished; furthest location %d of %d (player's left edge at x %d); beam %s; %.2fM frames searched in %.1f s\n",
                 number, seed, found.furthest, end, found.furthest + player.GetX(), widths.c_str(), out.simulated / 1e6,
                 out.seconds);
        text = line + Indent(failedReplay + DescribeDeaths(found.deaths), "    ");
    }
    return out;
}

// ---- Command line ----

// "1-20" or "1,3,5-7".
bool ParseList(const char* arg, std::vector<int>& out)
{
    // "5" gives one value and "2-4" gives 2, 3 and 4. A descending range such as "4-2", a missing
    // end such as "1-", another separator or an empty part fails. Duplicates are kept.
    out.clear();
    std::stringstream in(arg);
    std::string part;
    while (std::getline(in, part, ',')) {
        int a = 0, b = 0;
        char dash = 0;
        std::istringstream p(part);
        if (!(p >> a))
            return false;
        if (p >> dash) {
            if (dash != '-' || !(p >> b) || b < a)
                return false;
        } else {
            b = a;
        }
        for (int v = a; v <= b; v++)
            out.push_back(v);
    }
    // A list that yields nothing is rejected.
    return !out.empty();
}

void Usage(const char* name)
{
    fprintf(stderr,
            "usage: %s [--levels 1,2,3] [--seeds 1-20] [--budget N] [--jobs N] [--scripts]\n"
            "       %s --levels L --seeds S --replay \"R30 RU1 R45 -3\"\n"
            "       %s --human [--with-c] [--speed 100] [--reaction-ms 160] [--spread-ms 60] [--hold-ms 80]\n"
            "              [--levels 1,2,3] [--seeds 1-20] [--trials 5] [--jobs N]\n"
            "       %s --windows [--levels 1,2,3]\n"
            "Run from the folder that holds data/. The search plays without the c key; --budget is the\n"
            "widest beam it may try (it starts at %d and widens fourfold after a failure). --human plays\n"
            "a model of a person instead: it sees the screen --reaction-ms late, presses every key\n"
            "anywhere in a span --spread-ms wide around its moment and holds it --hold-ms at least, at\n"
            "the game speed --speed (percent, %d-100: a frame lasts 20 ms * 100 / speed). --windows\n"
            "prints, for every jump a level needs, the frames on which pressing up still makes it.\n",
            name, name, name, name, FIRST_WIDTH, LOWEST_SPEED);
}

// A seed's record for the summary, one line: "= level seed finished frames least width simulated seconds".
std::string Record(const SeedOutcome& o)
{
    // Each worker sends this line first. ParseRecord reads back the same eight fields in the same
    // order.
    char line[160];
    snprintf(line, sizeof line, "= %d %d %d %d %d %d %lld %.3f\n", o.level, o.seed, o.finished ? 1 : 0, o.frames, o.least,
             o.width, o.simulated, o.seconds);
    return line;
}

bool ParseRecord(const std::string& line, SeedOutcome& o)
{
    int finished = 0;
    // The record counts only if all eight fields match.
    if (sscanf(line.c_str(), "= %d %d %d %d %d %d %lld %lf", &o.level, &o.seed, &finished, &o.frames, &o.least,
               &o.width, &o.simulated, &o.seconds) != 8)
        return false;
    o.finished = finished != 0;
    return true;
}

// The vector is taken by copy, so sorting leaves the caller's order alone. An even count averages
// the middle two: {3, 5, 8, 10} gives 6.5. It is called only with at least one frame count.
double Median(std::vector<int> v)
{
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

void PrintSummary(const std::vector<SeedOutcome>& outcomes, const Options& opt)
{
    // The first beam shown is capped at the budget, as in RunSeed.
    printf("\nSummary (no c key; beams from %d up to %d)\n", std::min(FIRST_WIDTH, opt.budget), opt.budget);
    printf("level  finished  frames: min  median     max  least possible  found with beam    frames searched  search time\n");
    for (int number : opt.levels) {
        std::vector<int> frames;
        std::map<int, int> byWidth;
        int seeds = 0, least = 0;
        long long simulated = 0;
        double seconds = 0;
        for (const SeedOutcome& o : outcomes) {
            if (o.level != number)
                continue;
            seeds++;
            // Least depends only on the level's end, and this takes the value of the level's last
            // seed seen.
            least = o.least;
            simulated += o.simulated;
            seconds += o.seconds;
            if (o.finished) {
                frames.push_back(o.frames);
                // Finished seeds are counted by the beam that found them and printed in ascending
                // beam order.
                byWidth[o.width]++;
            }
        }
        // Dashes fill the frame columns when no seed of the level finished.
        char range[64] = "     -       -       -";
        if (!frames.empty())
            snprintf(range, sizeof range, "%6d  %6.1f  %6d", *std::min_element(frames.begin(), frames.end()),
                     Median(frames), *std::max_element(frames.begin(), frames.end()));
        std::string widths;
        for (const auto& w : byWidth)
            widths += (widths.empty() ? "" : ", ") + std::to_string(w.first) + ": " + std::to_string(w.second);
        printf("%5d  %5zu/%-2d  %s  %14d  %-17s  %14.2fM  %9.0f s\n", number, frames.size(), seeds, range, least,
               widths.empty() ? "-" : widths.c_str(), simulated / 1e6, seconds);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    Options opt;
    ParseList("1-20", opt.seeds);
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        // An option that needs a value but comes last fails the match and ends in the usage text.
        bool more = i + 1 < argc;
        if (a == "--levels" && more) {
            if (!ParseList(argv[++i], opt.levels)) {
                Usage(argv[0]);
                return 2;
            }
            for (int l : opt.levels)
                if (l < 1 || l > 3) {
                    Usage(argv[0]);
                    return 2;
                }
        } else if (a == "--seeds" && more) {
            if (!ParseList(argv[++i], opt.seeds)) {
                Usage(argv[0]);
                return 2;
            }
        } else if (a == "--budget" && more) {
            // atoi gives 0 for a non-number, which the check below rejects.
            opt.budget = atoi(argv[++i]);
        } else if (a == "--jobs" && more) {
            opt.jobs = atoi(argv[++i]);
        } else if (a == "--scripts") {
            opt.scripts = true;
        } else if (a == "--replay" && more) {
            opt.replay = argv[++i];
        } else if (a == "--human") {
            opt.human = true;
        } else if (a == "--with-c") {
            opt.person.withC = true;
        } else if (a == "--reaction-ms" && more) {
            opt.person.reactionMs = atoi(argv[++i]);
        } else if (a == "--spread-ms" && more) {
            opt.person.spreadMs = atoi(argv[++i]);
        } else if (a == "--hold-ms" && more) {
            opt.person.holdMs = atoi(argv[++i]);
        } else if (a == "--speed" && more) {
            opt.person.speed = atoi(argv[++i]);
        } else if (a == "--trials" && more) {
            opt.trials = atoi(argv[++i]);
        } else if (a == "--windows") {
            opt.windows = true;
        } else {
            Usage(argv[0]);
            return 2;
        }
    }
    // A press lands at most 3 frames off: the model decides that far ahead.
    const HumanOptions& h = opt.person;
    // These bounds are checked in every mode, not only with --human. --human and --windows cannot
    // be combined.
    if (opt.budget < 1 || opt.jobs < 1 || opt.trials < 1 || h.reactionMs < 0 || h.reactionMs > 2000 ||
        h.spreadMs < 0 || h.holdMs < 1 || h.holdMs > 1000 || h.speed < LOWEST_SPEED || h.speed > 100 ||
        TimingAt(h).reach > 3 || (opt.human && opt.windows)) {
        Usage(argv[0]);
        return 2;
    }
    // Modes are tried in this order: windows, then human, then replay, then the search. So --human
    // with --replay plays the human model.
    if (opt.windows) {
        StartEngine();
        return PrintWindows(opt.levels) ? 0 : 1;
    }
    if (opt.human)
        return HumanReport(opt.levels, opt.seeds, opt.trials, opt.jobs, opt.person) ? 0 : 1;

    if (!opt.replay.empty()) {
        std::vector<unsigned> keys;
        // A replay needs exactly one level, exactly one seed and a script that decodes.
        if (opt.levels.size() != 1 || opt.seeds.size() != 1 || !DecodeScript(opt.replay, keys)) {
            Usage(argv[0]);
            return 2;
        }
        StartEngine();
        ReplayResult r = Replay(opt.levels[0], opt.seeds[0], keys);
        printf("level %d seed %d: %s after %d of %zu frames at location %d of %d\n", opt.levels[0], opt.seeds[0],
               r.finished ? "finished" : r.died ? "died" : "not finished", r.frames, keys.size(), r.location, levelEnd);
        return r.finished ? 0 : 1;
    }

    // Tasks are ordered by level, then by seed.
    std::vector<std::pair<int, int>> tasks;
    for (int number : opt.levels)
        for (int seed : opt.seeds)
            tasks.push_back({number, seed});
    printf("Fairness report: levels played without the c key by a beam search over macro-actions of %d frames\n",
           MACRO);
    fflush(stdout);
    auto t0 = std::chrono::steady_clock::now();

    std::vector<SeedOutcome> outcomes;
    // Each task's block starts with its record line, followed by the report text. The second
    // callback parses the record for the summary and prints only the text.
    bool allWorked = Share(opt.jobs, tasks.size(), [&](size_t t) {
        std::string text;
        SeedOutcome o = RunSeed(tasks[t].first, tasks[t].second, opt, text);
        return Record(o) + text;
    }, [&](const std::string& block) {
        size_t firstLine = block.find('\n');
        SeedOutcome o;
        if (ParseRecord(block.substr(0, firstLine), o))
            outcomes.push_back(o);
        fputs(block.c_str() + firstLine + 1, stdout);
        fflush(stdout);
    });
    // Seeds of a failed worker are missing from the outcomes and so from the summary.
    if (outcomes.size() != tasks.size())
        fprintf(stderr, "a worker failed: %zu of %zu seeds reported\n", outcomes.size(), tasks.size());
    // The process count shown never exceeds the number of tasks.
    int jobs = std::min<int>(opt.jobs, tasks.size());

    PrintSummary(outcomes, opt);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    printf("wall time %.0f s with %d process%s\n", seconds, jobs, jobs == 1 ? "" : "es");
    // The exit status follows Share's result, not whether the seeds finished.
    return allWorked ? 0 : 1;
}
