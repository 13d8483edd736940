/*
 * Tests draw navigation and scanning on six fixed draws sorted oldest first. CurrentDraw::show
 * formats one draw for display. navigation::indexForDate picks a draw by date, and previousIndex
 * and nextIndex step over draws whose weekday box is off. scan keeps the draws inside an inclusive
 * date window whose weekday boxes match.
 */
#include "TestSupport.h"

#include "history/CurrentDraw.h"
#include "history/DrawWindow.h"

#include <gtest/gtest.h>

using namespace zahlora;
using zahlora::test::draw;

namespace {

// Sat 13.12., Mon 15.12., Wed 17.12., Sat 20.12., Tue 23.12. (an odd day), Sat 27.12.2025
QVector<DrawRecord> week()
{
    return {draw(2025, 12, 13, {1, 2, 3, 4, 5, 6, 7, 8}),      draw(2025, 12, 15, {2, 3, 4, 5, 6, 7, 8, 9}),
            draw(2025, 12, 17, {3, 4, 5, 6, 7, 8, 9, 10}),     draw(2025, 12, 20, {4, 5, 6, 7, 8, 9, 10, 11}),
            draw(2025, 12, 23, {5, 6, 7, 8, 9, 10, 11, 12}),   draw(2025, 12, 27, {3, 11, 19, 27, 35, 43, 8, 40})};
}

// Argument order follows WeekdaySelection: Saturday, Wednesday, Monday.
WeekdaySelection only(bool sat, bool wed, bool mon)
{
    return WeekdaySelection{sat, wed, mon};
}

} // namespace

TEST(DrawText, ShowsNumbersSupplementaryAndSum)
{
    CurrentDraw current;
    // The last two numbers are supplementary and marked Z:. The sum 138 is of the six main numbers
    // only: 3+11+19+27+35+43.
    current.show(week()[5], 5, navigation::chosenDateSeparator);
    EXPECT_EQ(current.text, QStringLiteral("Sa 27.12.25     3  11  19  27  35  43 Z:8 Z:40"));
    EXPECT_EQ(current.sumText, QStringLiteral("QS: 138"));
    EXPECT_EQ(current.position, 5);
    EXPECT_EQ(current.zahl[6], 8);
    // stepSeparator puts four spaces between date and numbers, one fewer than chosenDateSeparator.
    current.show(week()[5], 5, navigation::stepSeparator);
    EXPECT_TRUE(current.text.startsWith(QStringLiteral("Sa 27.12.25    3")));
}

TEST(ChosenDate, TakesTheFirstDrawOnOrAfterTheDay)
{
    const auto records = week();
    EXPECT_EQ(navigation::indexForDate(records, QDate(2025, 12, 13)), 0);
    // The 16th falls between Mon 15 (index 1) and Wed 17 (index 2). Index 2 wins.
    EXPECT_EQ(navigation::indexForDate(records, QDate(2025, 12, 16)), 2) << "between two draws: the later";
    EXPECT_EQ(navigation::indexForDate(records, QDate(2026, 12, 12)), 5) << "after the newest: the newest";
    EXPECT_EQ(navigation::indexForDate(records, QDate(1990, 1, 1)), 0);
    // An empty list has no index and gives -1.
    EXPECT_EQ(navigation::indexForDate({}, QDate(2025, 12, 13)), -1);
}

struct StepCase
{
    const char *name;
    int from;
    WeekdaySelection days;
    int previous;
    int next;
};

class StepTest : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(StepTest, StepsOverExcludedWeekdays)
{
    const StepCase &c = GetParam();
    EXPECT_EQ(navigation::previousIndex(week(), c.from, c.days), c.previous);
    EXPECT_EQ(navigation::nextIndex(week(), c.from, c.days), c.next);
}

// Indices are 0 Sat 13, 1 Mon 15, 2 Wed 17, 3 Sat 20, 4 Tue 23, 5 Sat 27. SaturdaysOnly from 3
// steps back past 2 and 1 to 0, and forward to Tuesday 4. From an excluded newest draw, next also
// lands on 4, the nearest allowed draw before it. When no earlier draw is allowed, previous stays
// put.
INSTANTIATE_TEST_SUITE_P(
    Navigation, StepTest,
    ::testing::Values(StepCase{"AllDays", 2, only(true, true, true), 1, 3},
                      StepCase{"AtTheOldest", 0, only(true, true, true), 0, 1},
                      StepCase{"AtTheNewest", 5, only(true, true, true), 4, 5},
                      StepCase{"SaturdaysOnly", 3, only(true, false, false), 0, 4},
                      // A Tuesday draw is never skipped by stepping.
                      StepCase{"TuesdayStays", 5, only(true, false, false), 4, 5},
                      StepCase{"WednesdaysOnlyFromNewest", 5, only(false, true, false), 4, 4},
                      // The oldest draw is excluded and nothing before is included: stay.
                      StepCase{"NothingBeforeStays", 1, only(false, false, true), 1, 4},
                      StepCase{"MondaysOnlyFromTheNewest", 5, only(false, false, true), 4, 4},
                      // Nothing included before: stay; forward the Tuesday draw is the next one.
                      StepCase{"NothingIncluded", 2, only(false, false, false), 2, 4}),
    [](const ::testing::TestParamInfo<StepCase> &info) { return std::string(info.param.name); });

TEST(Navigation, ExcludedNewestAndPrecedingLeavesCurrent)
{
    // Two newest draws are Saturdays; with only Mondays the walk forward would bounce for ever.
    const QVector<DrawRecord> records{draw(2025, 12, 15, {1, 2, 3, 4, 5, 6, 7, 8}),
                                      draw(2025, 12, 20, {1, 2, 3, 4, 5, 6, 7, 8}),
                                      draw(2025, 12, 27, {1, 2, 3, 4, 5, 6, 7, 8})};
    // Forward from 0, both later Saturdays are off. Stepping ends at 0 rather than bouncing
    // between them. An empty list returns 0.
    EXPECT_EQ(navigation::nextIndex(records, 0, only(false, false, true)), 0);
    EXPECT_EQ(navigation::previousIndex(records, 2, only(false, false, true)), 0);
    EXPECT_EQ(navigation::nextIndex({}, 0, only(true, true, true)), 0);
}

TEST(CommonScan, WindowBoundsAreInclusiveAndWeekdaysFilter)
{
    const auto records = week();
    DrawWindow window{drawdate::fromDate(QDate(2025, 12, 15)), drawdate::fromDate(QDate(2025, 12, 23)), {}};
    // Mon 15, Wed 17, Sat 20 and Tue 23 all count, both bounds included. The default days filter
    // drops none.
    EXPECT_EQ(scan(records, window).size(), 4) << "Mon 15. .. Tue 23. with both ends";
    window.days = only(true, true, false);
    const auto noMonday = scan(records, window);
    ASSERT_EQ(noMonday.size(), 2) << "the Tuesday draw passes only with all three boxes on";
    EXPECT_EQ(noMonday[0].date, records[2].date);
    EXPECT_EQ(noMonday[1].date, records[3].date);
    // A Sunday-dated draw counts as a Saturday draw.
    const QVector<DrawRecord> sunday{draw(2025, 12, 28, {1, 2, 3, 4, 5, 6, 7, 8})};
    // The bounds 0 to 1e6 in drawdate values take in the Sunday draw, leaving the weekday boxes to
    // decide.
    DrawWindow all{0, 1e6, only(true, false, false)};
    EXPECT_EQ(scan(sunday, all).size(), 1);
    all.days = only(false, true, true);
    EXPECT_TRUE(scan(sunday, all).isEmpty());
}
