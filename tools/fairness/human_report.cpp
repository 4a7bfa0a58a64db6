// The human model's report: trials shared among processes, finish rates with intervals, deaths by place and cause.
#include "human_report.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "share.h"

namespace {

// One trial's key (level, seed, trial) and its result. Tasks are built with `run` empty, and a
// worker fills it in. ParseRecord rebuilds one from its record line, without `keys`, which the
// record does not carry.
struct Outcome
{
    int level = 0, seed = 0, trial = 0;
    HumanTrial run;
};

// A trial's record, one line:
// "= level seed trial finished frames deathX presses exactPresses lastWindow cause".
std::string Record(const Outcome& o)
{
    // Nine integers and their spaces take at most about 110 characters, so the rest of the 400 is
    // room for the cause.
    char line[400];
    snprintf(line, sizeof line, "= %d %d %d %d %d %d %d %d %d %s\n", o.level, o.seed, o.trial, o.run.finished ? 1 : 0,
             o.run.frames, o.run.deathX, o.run.presses, o.run.exactPresses, o.run.lastWindow, o.run.death.c_str());
    return line;
}

// Reads back Record's nine numbers. %n is not counted in sscanf's result, so 9 means every number
// was read. It stores how many characters were consumed, including the spaces after the ninth
// number, so the rest of the line is the cause, spaces and all. For a finished trial the cause is
// empty. The caller strips the newline first.
bool ParseRecord(const std::string& line, Outcome& o)
{
    int finished = 0, used = 0;
    if (sscanf(line.c_str(), "= %d %d %d %d %d %d %d %d %d %n", &o.level, &o.seed, &o.trial, &finished,
               &o.run.frames, &o.run.deathX, &o.run.presses, &o.run.exactPresses, &o.run.lastWindow, &used) != 9)
        return false;
    o.run.finished = finished != 0;
    o.run.death = line.substr(used);
    return true;
}

// Takes a copy, so sorting leaves the caller's order alone. It must not be empty, which PrintLevel
// checks. For example, 40 10 30 20 sorts to 10 20 30 40, giving (20 + 30) / 2 = 25; with 3 values
// it takes the middle one.
double Median(std::vector<int> v)
{
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// Deaths that share a place and cause, with the span of the player's world x.
struct DeathGroup
{
    int count = 0, lowX = 0, highX = 0;
};

// Gathers every outcome of this level across all seeds. Finished trials give the median frames,
// and the rest are grouped by their exact death text.
void PrintLevel(int number, const std::vector<Outcome>& outcomes, const HumanOptions& opt)
{
    int trials = 0, finished = 0, presses = 0, exact = 0, deadAfterExact = 0;
    std::vector<int> frames;
    std::map<std::string, DeathGroup> deaths;
    for (const Outcome& o : outcomes) {
        if (o.level != number)
            continue;
        trials++;
        presses += o.run.presses;
        exact += o.run.exactPresses;
        if (o.run.finished) {
            finished++;
            frames.push_back(o.run.frames);
            continue;
        }
        // A lastWindow of 1 means the last key change before the death had a single frame that
        // worked.
        deadAfterExact += o.run.lastWindow == 1;
        DeathGroup& g = deaths[o.run.death];
        // The first death of a group sets its span, so the default 0 never enters min and max. For
        // example, deaths at x 340 and 300 give 300-340, not 0-340.
        if (g.count == 0)
            g.lowX = g.highX = o.run.deathX;
        g.count++;
        g.lowX = std::min(g.lowX, o.run.deathX);
        g.highX = std::max(g.highX, o.run.deathX);
    }
    double low = 0, high = 0;
    WilsonInterval(finished, trials, low, high);
    printf("\nlevel %d (speed %d, %s): %d/%d finished, %.0f%% (95%% interval %.0f-%.0f%%)", number, opt.speed,
           opt.withC ? "c held" : "no c", finished, trials,
           trials ? 100.0 * finished / trials : 0.0, 100 * low, 100 * high);
    if (!frames.empty())
        printf(", median %.0f frames of the finished runs\n", Median(frames));
    else
        printf("\n");
    // How often a press had to land on the one frame that works, against the
    // span its hands land it in.
    printf("  key changes: %d, of them %d (%.1f a trial) working on one frame alone of the %d the hands may land "
           "them on; of %d trials that did not finish, %d ended after such a press\n",
           presses, exact, trials ? (double)exact / trials : 0.0, 2 * TimingAt(opt).reach + 1, trials - finished,
           deadAfterExact);
    // Most frequent causes come first, and ties are broken alphabetically by cause.
    std::vector<std::pair<int, std::string>> order;
    for (const auto& d : deaths)
        order.push_back({d.second.count, d.first});
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    for (const auto& d : order) {
        const DeathGroup& g = deaths[d.second];
        printf("  %4d x %s; player at x %d-%d\n", g.count, d.second.c_str(), g.lowX, g.highX);
    }
}

}  // namespace

// z is the two-sided 95% normal quantile. For example, 8 of 10 gives p = 0.8 and z*z ≈ 3.8415. The
// centre is then (0.8 + 0.192) / 1.384 ≈ 0.717, and the half width is 1.416 * sqrt(0.016 + 0.0096)
// ≈ 0.227. That gives about 0.49-0.94. The clamps keep rounding at 0 or all finished inside 0..1.
// With no trials the answer is the whole range, 0..1.
void WilsonInterval(int finished, int trials, double& low, double& high)
{
    if (trials <= 0) {
        low = 0;
        high = 1;
        return;
    }
    const double z = 1.959964;
    double n = trials, p = finished / n;
    double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    double half = z / (1 + z * z / n) * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n));
    low = std::max(0.0, centre - half);
    high = std::min(1.0, centre + half);
}

bool HumanReport(const std::vector<int>& levels, const std::vector<int>& seeds, int trials, int jobs,
                 const HumanOptions& opt)
{
    // Tasks run level by level, then seed by seed, then trials 1..trials. The index into this list
    // is what each worker call receives.
    std::vector<Outcome> tasks;
    for (int number : levels)
        for (int seed : seeds)
            for (int t = 1; t <= trials; t++) {
                Outcome o;
                o.level = number;
                o.seed = seed;
                o.trial = t;
                tasks.push_back(o);
            }
    const HumanTiming t = TimingAt(opt);
    // A frame lasts 20 * 100 / speed = 2000 / speed ms. For example, spreadMs 60 at speed 100
    // prints 3.00 frames.
    printf("Human model at speed %d (a frame lasts %.1f ms), %s: reaction %d ms = %d frames; a press lands in a "
           "span of %d ms = %.2f frames, up to %d frame%s early or late; keys held %d+ ms = %d+ frames, plans "
           "again as often\n",
           opt.speed, 2000.0 / opt.speed, opt.withC ? "c held" : "no c", opt.reactionMs, t.reaction, opt.spreadMs,
           opt.spreadMs * opt.speed / 2000.0, t.reach, t.reach == 1 ? "" : "s", opt.holdMs, t.hold);
    fflush(stdout);
    auto t0 = std::chrono::steady_clock::now();

    std::vector<Outcome> outcomes;
    // The first function plays one task and returns its one-line record. The second reads the
    // first line of each returned block. A block that does not parse is dropped, so it shows up
    // only in the count check below.
    bool allWorked = Share(jobs, tasks.size(), [&](size_t t) {
        Outcome o = tasks[t];
        o.run = PlayHuman(o.level, o.seed, o.trial, opt);
        return Record(o);
    }, [&](const std::string& block) {
        Outcome o;
        if (!ParseRecord(block.substr(0, block.find('\n')), o))
            return;
        outcomes.push_back(o);
        if (o.run.finished)
            printf("level %d seed %2d trial %d: finished in %d frames\n", o.level, o.seed, o.trial, o.run.frames);
        else
            printf("level %d seed %2d trial %d: %s at x %d after %d frames\n", o.level, o.seed, o.trial,
                   o.run.death.c_str(), o.run.deathX, o.run.frames);
        fflush(stdout);
    });
    // Levels are still reported from whatever came back.
    if (outcomes.size() != tasks.size())
        fprintf(stderr, "a worker failed: %zu of %zu trials reported\n", outcomes.size(), tasks.size());

    for (int number : levels)
        PrintLevel(number, outcomes, opt);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The process count shown is jobs, capped at the number of tasks and at least 1.
    printf("\nwall time %.0f s with %d process%s\n\n", seconds, std::max(1, std::min<int>(jobs, tasks.size())),
           jobs == 1 ? "" : "es");
    // These closing lines keep the fixed "human level L: F/T finished" form, one per level, that
    // the header promises.
    for (int number : levels) {
        int t = 0, f = 0;
        for (const Outcome& o : outcomes)
            if (o.level == number) {
                t++;
                f += o.run.finished;
            }
        printf("human level %d: %d/%d finished\n", number, f, t);
    }
    // False when Share reports a failure or when any trial's record is missing.
    return allWorked && outcomes.size() == tasks.size();
}
