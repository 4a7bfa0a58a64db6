// The bests screen's rows and the split's difference to a best: what each shows for the bests and figures given.
#include <gtest/gtest.h>

#include <string>

#include "engine/text.h"
#include "game/bestsscreen.h"
#include "game/runclock.h"
#include "player/bests.h"

namespace {

// One row as the screen shows it: "what | time | date", and "*" when it has a demo to play.
std::string Shown(const Bests& b, int row)
{
    BestsRow r;
    BestsScreenRow(b, row, r);
    return std::string(r.what) + " | " + r.time + " | " + r.date + (r.playable ? " *" : "");
}

// Every row, in the screen's order, for bests set here and there: the plain
// ones first, then the assisted ones, each level then the whole game; a best
// of a file that kept no days shows "-" for its day, and a best not set yet
// shows "-" and has nothing to play.
TEST(BestsScreen, RowsListPlainThenAssistedBestsWithTheirTimesAndDays)
{
    Bests b;
    DefaultBests(b);
    b.frames[BESTS_PLAIN][0] = 1105;          // 22.10 s
    b.dates[BESTS_PLAIN][0] = 20261214;
    b.frames[BESTS_PLAIN][BEST_GAME] = 4200;  // 1:24.00
    b.frames[BESTS_ASSISTED][2] = 30001;      // 10:00.02
    b.dates[BESTS_ASSISTED][2] = 20240229;
    b.frames[BESTS_ASSISTED][BEST_GAME] = 1;
    b.dates[BESTS_ASSISTED][BEST_GAME] = 20270101;
    const char* const rows[BESTS_SCREEN_ROWS] = {
        "level 1 | 00:22.10 | 2026-12-14 *",
        "level 2 | - | -",
        "level 3 | - | -",
        "whole game | 01:24.00 | - *",
        "level 1 | - | -",
        "level 2 | - | -",
        "level 3 | 10:00.02 | 2024-02-29 *",
        "whole game | 00:00.02 | 2027-01-01 *",
    };
    for (int r = 0; r < BESTS_SCREEN_ROWS; r++) {
        SCOPED_TRACE(r);
        EXPECT_EQ(Shown(b, r), rows[r]);
        BestsRow row;
        BestsScreenRow(b, r, row);
        EXPECT_EQ(row.assisted, r < BESTS_KINDS ? BESTS_PLAIN : BESTS_ASSISTED);
        EXPECT_EQ(row.kind, r % BESTS_KINDS);
    }
    // A day kept without its figure (no best there) is not shown either.
    b.dates[BESTS_PLAIN][1] = 20261214;
    EXPECT_EQ(Shown(b, 1), "level 2 | - | -");
    // Rows past either end are no best at all.
    for (int r : {-1, BESTS_SCREEN_ROWS, 1000})
        EXPECT_EQ(Shown(b, r), "level 1 | - | -") << r;
}

// The figures read from a file are the ones the rows show, whichever kind of run set them.
TEST(BestsScreen, RowsShowTheFileAsRead)
{
    const char text[] = "zarvell2 bests 1\nassisted-level1 = 1500 2026-12-15\nlevel1 = 1600\ngame = 9000 2025-01-31\n";
    Bests b;
    char why[200];
    ASSERT_TRUE(ReadBestsText((const Uint8*)text, sizeof text - 1, b, why, sizeof why)) << why;
    EXPECT_EQ(Shown(b, 0), "level 1 | 00:32.00 | - *");
    EXPECT_EQ(Shown(b, 3), "whole game | 03:00.00 | 2025-01-31 *");
    EXPECT_EQ(Shown(b, 4), "level 1 | 00:30.00 | 2026-12-15 *");
}

// A split against the best: behind, ahead, a tie (the plus-minus sign, never
// "-00:00.00"), and nothing when there is no best to be compared with.
TEST(SplitDifference, AheadBehindTieAndNoBest)
{
    const std::string tie = std::string(1, ZVE_PLUS_MINUS) + "0.00";
    const struct
    {
        long frames, best;
        std::string shown;
    } cases[] = {
        {1105, 1105, tie},
        {1, 1, tie},
        {1125, 1105, "+00:00.40"},
        {1085, 1105, "-00:00.40"},
        {1106, 1105, "+00:00.02"},
        {1104, 1105, "-00:00.02"},
        {4200, 1200, "+01:00.00"},
        {1105, BESTS_NONE, ""},
        {1105, -3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " against " + std::to_string(c.best));
        char text[40] = "junk";
        int n = FormatSplitDifference(c.frames, c.best, text, sizeof text);
        EXPECT_EQ(std::string(text), c.shown);
        EXPECT_EQ(n, (int)c.shown.size());
    }
    // Cut to the room given, and still a string.
    char small[4];
    FormatSplitDifference(1125, 1105, small, sizeof small);
    EXPECT_EQ(std::string(small), "+00");
}

// The day a best was set, as the screen and the file write it.
TEST(BestsScreen, DaysAreWrittenYearMonthDayOrADash)
{
    const struct
    {
        long date;
        const char* shown;
    } cases[] = {
        {20261214, "2026-12-14"}, {20000101, "2000-01-01"}, {20240229, "2024-02-29"},
        {BESTS_NO_DATE, "-"},     {20230229, "-"},          {20261314, "-"},
        {19991231, "-"},          {-20261214, "-"},
    };
    for (const auto& c : cases) {
        char text[16];
        FormatBestDate(c.date, text, sizeof text);
        EXPECT_EQ(std::string(text), c.shown) << c.date;
    }
}

}  // namespace
