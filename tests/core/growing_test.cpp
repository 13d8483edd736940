// The statistics and history-check bit sets a backtest carries from round to round give exactly
// what a computation works out on its own, whatever order the windows come in.

#include "GenerationTestSupport.h"
#include "TestSupport.h"

#include "generation/GrowingHistory.h"
#include "history/CurrentDraw.h"
#include "generation/Random.h"
#include "history/DrawDate.h"
#include "statistics/GrowingWindow.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zahlora;
using test::draw;

namespace {

// Gives 140 distinct texts, M0 to M139, so any message index below 140 yields its own text and a
// wrong index shows up as a difference.
MessageTable numberedMessages()
{
    QStringList lines;
    for (int i = 0; i < 140; ++i)
        lines << QStringLiteral("M%1").arg(i);
    return MessageTable(lines);
}

// Converts a calendar date to the numeric draw date that windows and records use.
double day(int y, int m, int d)
{
    return drawdate::fromDate(QDate(y, m, d));
}

struct WindowStep
{
    const char *what;
    DrawWindow window;
};

// Clears the Wednesday and Monday boxes of a default selection and leaves the Saturday box as the
// default has it.
WeekdaySelection onlySaturday()
{
    WeekdaySelection days;
    days.wednesday = days.monday = false;
    return days;
}

// Windows in the order a backtest and a user would ask for them: the end moving forward (also by
// less than a draw and onto a draw's own day), then backwards, a new start, other weekday boxes.
const std::vector<WindowStep> &steps()
{
    // The order matters, because the growing objects keep state from one window to the next. The
    // steps move the end forward, repeat it, move it back, move the start, change the weekdays, go
    // past the newest draw and finally give an empty window.
    static const std::vector<WindowStep> s = {
        {"first window", {day(2005, 4, 2), day(2010, 1, 2), {}}},
        {"end a week on", {day(2005, 4, 2), day(2010, 1, 9), {}}},
        {"same end again", {day(2005, 4, 2), day(2010, 1, 9), {}}},
        {"end a day on", {day(2005, 4, 2), day(2010, 1, 10), {}}},
        {"end years on", {day(2005, 4, 2), day(2024, 6, 1), {}}},
        {"end back", {day(2005, 4, 2), day(2012, 3, 3), {}}},
        {"later start", {day(2008, 1, 5), day(2012, 3, 3), {}}},
        {"start on a draw", {day(2008, 1, 5), day(2013, 3, 2), {}}},
        {"only Saturday", {day(2008, 1, 5), day(2014, 3, 1), onlySaturday()}},
        {"all days again", {day(2008, 1, 5), day(2015, 3, 7), {}}},
        {"past the newest draw", {day(2008, 1, 5), day(2030, 1, 1), {}}},
        {"empty window", {day(2030, 1, 1), day(2031, 1, 1), {}}},
    };
    return s;
}

// One growing object answers every window in turn, and each answer must equal a fresh computation
// over all records for the same kind and window. grows says whether the object is expected to
// carry its state rather than recompute.
void expectSameStatistics(const QVector<DrawRecord> &records, bool grows)
{
    const MessageTable messages = numberedMessages();
    statistics::GrowingWindowStatistics growing(records, messages);
    EXPECT_EQ(growing.grows(), grows);
    for (const WindowStep &step : steps()) {
        for (statistics::Kind kind : statistics::allKinds) {
            ASSERT_EQ(growing.compute(kind, step.window), statistics::compute(kind, records, step.window, messages))
                << step.what << ", " << statistics::kindName(kind).toStdString();
        }
    }
}

} // namespace

TEST(GrowingWindow, StatisticsEqualAFreshComputation)
{
    const QVector<DrawRecord> history = test::bundledHistory();
    ASSERT_GT(history.size(), 2000);
    expectSameStatistics(history, true);
}

TEST(GrowingWindow, DamagedAndRepeatedDatesStillAgree)
{
    // Bytes 0 and above 45, a main number twice, two draws on one day.
    QVector<DrawRecord> records = test::bundledHistory().mid(1000, 300);
    // The bytes 0, 46 and 200 and the repeated 7 make this record damaged.
    DrawRecord damaged = draw(2000, 1, 1, {0, 46, 7, 7, 8, 9, 10, 200});
    // The record takes the date of its neighbour at 99, so the records stay in date order and only
    // gain a second draw on one day.
    damaged.date = records[99].date;
    records.insert(100, damaged);
    const DrawRecord twice = records[150];
    // A copy of record 150 is inserted in front of it, which puts two equal draws on the same day.
    records.insert(150, twice);
    expectSameStatistics(records, true);
}

TEST(GrowingWindow, AFileOutOfDateOrderIsComputedAfresh)
{
    QVector<DrawRecord> records = test::bundledHistory();
    // Swapping two far-apart records breaks date order, and the object is then expected not to
    // grow.
    std::swap(records[1500], records[1700]);
    expectSameStatistics(records, false);

    QVector<DrawRecord> withoutDate = test::bundledHistory();
    // A NaN date cannot be ordered, so it also stops growing.
    withoutDate[10].date = std::numeric_limits<double>::quiet_NaN();
    expectSameStatistics(withoutDate, false);
}

TEST(GrowingHistory, BitSetsAnswerAsTheChecksOfEachRound)
{
    const QVector<DrawRecord> history = test::bundledHistory();
    GrowingHistory growing(history, numberedMessages());
    Random random(4711);
    for (const WindowStep &step : steps()) {
        const HistoryWindow window{step.window.from, step.window.to, step.window.days};
        FastHistoryChecks fresh(history, window);
        // The carried checks take the statistics bits and the date-order flag from the growing
        // object. The fresh checks build everything from the window alone, and both must agree.
        FastHistoryChecks carried(history, window, growing.statisticsBits(window), growing.inDateOrder());
        for (int i = 0; i < 400; ++i) {
            Tip tip = test::randomTip(random);
            for (int x = 3; x <= 6; ++x)
                ASSERT_EQ(carried.secheroderfuenfer(tip, x), fresh.secheroderfuenfer(tip, x)) << step.what << " x " << x;
            // The recent window found by date.
            for (int n : {4, 20, 128})
                ASSERT_EQ(carried.dreierodervierer(tip, 3, n), fresh.dreierodervierer(tip, 3, n)) << step.what << " n " << n;
        }
        const QDate end = drawdate::toDate(step.window.to);
        // The dates include the window's end, a day after it, three days before it, dates far
        // outside the history and a null QDate. Each must give the same index as the plain
        // navigation lookup.
        for (const QDate &date : {end, end.addDays(1), end.addDays(-3), QDate(1900, 1, 1), QDate(2200, 1, 1), QDate()})
            ASSERT_EQ(growing.indexForDate(date), navigation::indexForDate(history, date)) << step.what;
    }
}
