/*
 * Exercises the statistics series and the tip search on small hand-made draw histories and on the
 * bundled history file. Each test builds eight-number draws with the shared draw() helper, a
 * DrawWindow from the local helpers and a MessageTable whose entries read "Mn". It then checks the
 * bars, the axis and the bottom title of the returned Series. The tip-search tests check the hits,
 * their order and the per-row views rebuilt from a search result. The helpers only shape inputs
 * and read Series points back, so the tests share nothing beyond the constant dates.
 */
#include "TestSupport.h"

#include "history/DrawCsv.h"
#include "history/DrawDate.h"
#include "statistics/Statistics.h"
#include "statistics/TipSearch.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace zahlora;
using namespace zahlora::statistics;
using zahlora::test::draw;

namespace {

// Message n reads "Mn", so a title shows exactly which messages it composed and how.
MessageTable numberedMessages()
{
    // Fifty-five entries, indices 0 to 54; the highest index any expected title here uses is M49,
    // so every lookup the tests trigger finds an entry.
    QStringList lines;
    for (int i = 0; i < 55; ++i)
        lines.append(QStringLiteral("M%1").arg(i));
    return MessageTable(lines);
}

// Both ends go through drawdate::fromDate, giving the same numeric date values that
// DrawRecord::date is compared against in the bundled-history test.
DrawWindow window(const QDate &from, const QDate &to, WeekdaySelection days = {})
{
    return DrawWindow{drawdate::fromDate(from), drawdate::fromDate(to), days};
}

// A window around everything the hand-made histories hold (all in 2024).
DrawWindow wide(WeekdaySelection days = {})
{
    // An empty WeekdaySelection acts as all boxes: the bundled-history test shows that the default
    // window also takes the Friday draws, which the Saturday box alone drops.
    return window(QDate(2023, 1, 1), QDate(2025, 1, 1), days);
}

// Heights in bar order; tests compare the whole vector, so a series of the wrong length fails as
// well as one with a wrong count.
QVector<double> values(const Series &series)
{
    QVector<double> ys;
    for (const SeriesPoint &p : series.points)
        ys.append(p.y);
    return ys;
}

// The X of each bar, in bar order, used to check which numbers or counts a series starts and ends
// at.
QVector<double> xs(const Series &series)
{
    QVector<double> out;
    for (const SeriesPoint &p : series.points)
        out.append(p.x);
    return out;
}

// Value of the bar whose X is x.
double at(const Series &series, double x)
{
    for (const SeriesPoint &p : series.points)
        if (p.x == x)
            return p.y;
    // No bar has this X: the test is marked failed here, and -1 can equal no count, so the
    // caller's EXPECT fails too.
    ADD_FAILURE() << "no bar at " << x;
    return -1.0;
}

// Rows are filled from the top in the order given, field f taking the decimal text of row[f]; rows
// not listed keep their default empty fields.
TipSheet sheetWithRows(std::initializer_list<std::array<int, 6>> rows)
{
    TipSheet sheet;
    int r = 0;
    for (const auto &row : rows) {
        for (int f = 0; f < 6; ++f)
            sheet.fields[r][f] = QString::number(row[f]);
        ++r;
    }
    return sheet;
}

QVector<DrawRecord> bundledHistory()
{
    // The path comes from the ZAHLORA_HISTORY_CSV compile definition, so the test reads the data
    // file that ships with the source.
    QFile file(QStringLiteral(ZAHLORA_HISTORY_CSV));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot open the bundled history";
        // An empty history makes the caller's ASSERT_GT on the record count stop that test.
        return {};
    }
    const drawcsv::ParseResult parsed = drawcsv::parse(file.readAll());
    // A failed parse is reported, but whatever records were read are still returned to the caller.
    EXPECT_TRUE(parsed.ok());
    return parsed.records;
}

// 2024-01-06 is a Saturday.
const QDate sat(2024, 1, 6);
// The four days after the Saturday; the Sunday and Tuesday dates exercise the weekday rules below.
const QDate sun(2024, 1, 7);
const QDate mon(2024, 1, 8);
const QDate tue(2024, 1, 9);
const QDate wed(2024, 1, 10);

} // namespace

TEST(Statistics, RoundsHalvesToTheEvenNeighbour)
{
    // Exact halves go to the even neighbour in both signs (2.5 to 2, -2.5 to -2, 83.5 to 84);
    // anything off the half, such as 2.4999 or 2.5001, goes to the nearest integer.
    const struct { double in, out; } cases[] = {
        {0.5, 0.0}, {1.5, 2.0}, {2.5, 2.0}, {82.5, 82.0}, {83.5, 84.0}, {33.333, 33.0},
        {2.4999, 2.0}, {2.5001, 3.0}, {-1.5, -2.0}, {-2.5, -2.0}, {7.0, 7.0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
}

TEST(Statistics, DistributionCountsMainAndSupplementaryNumbers)
{
    // Draw one has mains 1..6 (sum 21) and supplementaries 7, 8; draw two has mains summing to 144
    // and supplementaries 2, 3. So 1, 2 and 3 each reach 2, while 45 never appears.
    const QVector<DrawRecord> records = {
        draw(sat, {1, 2, 3, 4, 5, 6, 7, 8}),
        draw(wed, {1, 10, 20, 30, 40, 43, 2, 3}),
    };
    const Series s = distribution(records, wide(), numberedMessages());
    // One bar per number 1..45 at X = number, coloured Prime exactly where isPrime is true.
    ASSERT_EQ(s.count(), 45);
    for (int i = 0; i < 45; ++i) {
        EXPECT_EQ(s.points[i].x, i + 1);
        EXPECT_EQ(s.points[i].colour, isPrime(i + 1) ? SeriesPoint::Colour::Prime : SeriesPoint::Colour::Normal);
    }
    EXPECT_EQ(s.yAt(0), 2.0);   // 1 twice
    EXPECT_EQ(s.yAt(2), 2.0);   // 3 as a main and as a supplementary number
    EXPECT_EQ(s.yAt(7), 1.0);   // 8, a supplementary number
    EXPECT_EQ(s.yAt(42), 1.0);  // 43
    EXPECT_EQ(s.yAt(44), 0.0);  // 45
    // A fixed left axis from 0 to the highest count, 2.
    EXPECT_EQ(s.left, (SeriesAxis{false, 0.0, 2.0}));
    // sums 21 and 144: the average 82.5 goes to the even neighbour
    EXPECT_EQ(s.bottomTitle, QStringLiteral("M0     M1: 2    M2: 82"));
}

TEST(Statistics, OverdueCountsUsedDrawsSinceTheLastAppearance)
{
    const QVector<DrawRecord> records = {
        draw(sat, {1, 2, 3, 4, 5, 6, 7, 8}),
        draw(mon, {1, 11, 12, 13, 14, 15, 16, 17}),
        draw(wed, {21, 22, 23, 24, 25, 26, 27, 2}),
    };
    // Counting back with the last used draw as 1: 21 and 2 lie in the Wednesday draw (1), 1 in the
    // Monday draw (2), and 3 only in the Saturday draw (3). 45 never appears, so it gets 1 + 3 =
    // 4.
    const Series s = overdue(records, wide(), numberedMessages());
    ASSERT_EQ(s.count(), 45);
    EXPECT_EQ(s.yAt(1), 1.0) << "2, a supplementary number of the last draw";
    EXPECT_EQ(s.yAt(20), 1.0) << "21, in the last draw";
    EXPECT_EQ(s.yAt(0), 2.0) << "1, one draw before the last";
    EXPECT_EQ(s.yAt(2), 3.0) << "3, two draws before the last";
    EXPECT_EQ(s.yAt(44), 4.0) << "45, never drawn: 1 + the number of used draws";
    // The axis runs from the lowest value, 1, to the highest, 4.
    EXPECT_EQ(s.left, (SeriesAxis{false, 1.0, 4.0}));
    // Overdue's title is only message 28, with no counts.
    EXPECT_EQ(s.bottomTitle, QStringLiteral("M28"));

    // With one draw its eight numbers get 1 and the other 37 get 1 + 1 = 2. An empty MessageTable
    // is enough when no title is checked.
    const Series one = overdue({draw(sat, {1, 2, 3, 4, 5, 6, 7, 8})}, wide(), {});
    for (int i = 0; i < 45; ++i)
        EXPECT_EQ(one.yAt(i), i < 8 ? 1.0 : 2.0) << i;
    EXPECT_EQ(one.left, (SeriesAxis{false, 1.0, 2.0}));
}

TEST(Statistics, GroupsAreRunsOfMainNumbers)
{
    // Mains 1 2 3 4 10 20 give pairs starting at 1, 2, 3, triples starting at 1, 2 and one quad
    // starting at 1. The supplementary 8 and 9 form no group.
    const QVector<DrawRecord> records = {draw(sat, {1, 2, 3, 4, 10, 20, 8, 9})};
    const MessageTable m = numberedMessages();

    const Series p = pairs(records, wide(), m);
    // One pair bar per start 1..44.
    ASSERT_EQ(p.count(), 44);
    EXPECT_EQ(xs(p).first(), 1.0);
    EXPECT_EQ(xs(p).last(), 44.0);
    QVector<double> expected(44, 0.0);
    expected[0] = expected[1] = expected[2] = 1.0;  // (1,2) (2,3) (3,4); the supplementary 8, 9 never pair
    EXPECT_EQ(values(p), expected);
    EXPECT_EQ(p.left, (SeriesAxis{false, 0.0, 1.0}));
    // Used draws follow M1 and the total number of pairs (3) follows M10.
    EXPECT_EQ(p.bottomTitle, QStringLiteral("M1: 1    M9 M10: 3"));

    const Series t = triples(records, wide(), m);
    // One triple bar per start 1..43; its title reports two triples in all.
    ASSERT_EQ(t.count(), 43);
    expected = QVector<double>(43, 0.0);
    expected[0] = expected[1] = 1.0;
    EXPECT_EQ(values(t), expected);
    EXPECT_EQ(t.bottomTitle, QStringLiteral("M1: 1    M11 M10: 2"));

    const Series q = quads(records, wide(), m);
    // Quads get 45 bars and an automatic left axis, whose range still spans the counts 0..1.
    ASSERT_EQ(q.count(), 45);
    expected = QVector<double>(45, 0.0);
    expected[0] = 1.0;
    EXPECT_EQ(values(q), expected);
    EXPECT_TRUE(q.left.automatic);
    EXPECT_EQ(q.rangeMinimum(), 0.0);
    EXPECT_EQ(q.rangeMaximum(), 1.0);
    EXPECT_EQ(q.bottomTitle, QStringLiteral("M1: 1     M15 M10: 1"));
}

TEST(Statistics, GroupsAtTheTopEnd)
{
    // The Saturday and Wednesday draws both hold 44-45 and 43-44-45; only Saturday holds 42-43-44
    // and the quad 42..45. The Monday draw is listed last although its date lies between the other
    // two.
    const QVector<DrawRecord> records = {
        draw(sat, {42, 43, 44, 45, 1, 5, 6, 7}),
        draw(wed, {43, 44, 45, 2, 7, 9, 1, 3}),
        draw(mon, {7, 9, 20, 30, 40, 41, 8, 10}),  // 8 only as a supplementary number: no group 7-8-9
    };
    const Series p = pairs(records, wide(), {});
    EXPECT_EQ(at(p, 44), 2.0);
    // 7 and 9 are mains of two draws, but 8 never is, so neither 7-8 nor 8-9 counts as a pair.
    EXPECT_EQ(at(p, 7), 0.0);
    EXPECT_EQ(at(p, 8), 0.0);
    // 40-41 from the Monday draw.
    EXPECT_EQ(at(p, 40), 1.0);
    const Series t = triples(records, wide(), {});
    EXPECT_EQ(at(t, 43), 2.0);
    EXPECT_EQ(at(t, 42), 1.0);
    const Series q = quads(records, wide(), {});
    EXPECT_EQ(at(q, 42), 1.0);
    // The quad bars 43 to 45 exist but stay 0, since no run of four main numbers can start there.
    EXPECT_EQ(at(q, 43), 0.0);
    EXPECT_EQ(at(q, 44), 0.0);
    EXPECT_EQ(at(q, 45), 0.0);
}

TEST(Statistics, NumberSumsSpanTheSumsMet)
{
    const MessageTable m = numberedMessages();
    // The supplementary 44 and 45 stay out of the sum: mains 1..6 give one bar at 21, count 1,
    // uncoloured.
    const Series lowest = numberSums({draw(sat, {1, 2, 3, 4, 5, 6, 44, 45})}, wide(), m);
    ASSERT_EQ(lowest.count(), 1);
    EXPECT_EQ(lowest.points[0], (SeriesPoint{21.0, 1.0, SeriesPoint::Colour::Normal}));

    const QVector<DrawRecord> records = {
        draw(sat, {10, 15, 20, 25, 14, 16, 1, 2}),   // 100
        draw(wed, {40, 41, 42, 43, 10, 4, 1, 2}),    // 180
        draw(mon, {10, 15, 20, 25, 13, 17, 3, 4}),   // 100
    };
    const Series s = numberSums(records, wide(), m);
    // A bar for every sum from the lowest met (100) to the highest (180): 180 - 100 + 1 = 81 bars,
    // with zero bars between.
    ASSERT_EQ(s.count(), 81);
    EXPECT_EQ(s.points.first().x, 100.0);
    EXPECT_EQ(s.points.last().x, 180.0);
    EXPECT_EQ(at(s, 100), 2.0);
    EXPECT_EQ(at(s, 140), 0.0);
    EXPECT_EQ(at(s, 180), 1.0);
    // Sum bars use an automatic axis, whose range tops out at the highest count, 2.
    EXPECT_TRUE(s.left.automatic);
    EXPECT_EQ(s.rangeMaximum(), 2.0);
    // (100 + 180 + 100) / 3 = 126.67
    EXPECT_EQ(s.bottomTitle, QStringLiteral("M13     M1: 3    M2: 127"));
}

TEST(Statistics, PrimesOddAndEvenPerDraw)
{
    const MessageTable m = numberedMessages();
    // Mains 1..6 hold three primes (2, 3, 5), three odd (1, 3, 5) and three even (2, 4, 6), so
    // every kind puts the single draw on bar 3. The supplementary 7 and 11 are not counted.
    const QVector<DrawRecord> one = {draw(sat, {1, 2, 3, 4, 5, 6, 7, 11})};
    for (Kind kind : {Kind::Primes, Kind::Odd, Kind::Even}) {
        const Series s = compute(kind, one, wide(), m);
        EXPECT_EQ(values(s), QVector<double>({0, 0, 0, 1, 0, 0, 0})) << kindName(kind).toStdString();
        // Seven bars for 0..6 matching main numbers per draw.
        EXPECT_EQ(xs(s), QVector<double>({0, 1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(s.left, (SeriesAxis{false, 0.0, 1.0}));
    }

    // Ten draws with two primes each: 20 of 60 numbers, 33 %.
    QVector<DrawRecord> ten;
    for (int i = 0; i < 10; ++i)
        ten.append(draw(sat.addDays(7 * i), {2, 3, 4, 6, 8, 10, 5, 7}));
    const Series primes = primesPerDraw(ten, wide(), m);
    EXPECT_EQ(at(primes, 2), 10.0);
    EXPECT_EQ(primes.left, (SeriesAxis{false, 0.0, 10.0}));
    // The title puts the used draw count after M44 and the rounded share of primes among all main
    // numbers before M45.
    EXPECT_EQ(primes.bottomTitle, QStringLiteral("M44 10 M1. 33% M45."));
    // one odd number of six: 16.67 %, five even: 83.33 %
    EXPECT_EQ(oddPerDraw(ten, wide(), m).bottomTitle, QStringLiteral("M46 10 M1.  17% M47."));
    EXPECT_EQ(evenPerDraw(ten, wide(), m).bottomTitle, QStringLiteral("M48 10 M1.  83% M49."));
    // The five even mains put all ten draws on bar 5.
    EXPECT_EQ(at(evenPerDraw(ten, wide(), m), 5), 10.0);
}

TEST(Statistics, WindowStartIsInclusiveOnlyForTheDistribution)
{
    // One draw on the start date, one inside, one on the end date, one after it; each with a pair
    // of its own (1-2, 10-11, 20-21, 30-31) and its own marker number.
    const QVector<DrawRecord> records = {
        draw(sat, {1, 2, 40, 5, 7, 9, 35, 36}),
        draw(wed, {10, 11, 41, 5, 7, 9, 35, 36}),
        draw(QDate(2024, 1, 13), {20, 21, 42, 5, 7, 9, 35, 36}),
        draw(QDate(2024, 1, 17), {30, 31, 43, 5, 7, 9, 35, 36}),
    };
    // The window runs from the first draw's Saturday to the third draw's date. The distribution
    // uses three draws, all other kinds two, because only the distribution takes the start day.
    const DrawWindow w = window(sat, QDate(2024, 1, 13));
    const MessageTable m = numberedMessages();

    const Series d = distribution(records, w, m);
    // The start day's marker 40 and the end day's marker 42 count; 43, dated after the end, does
    // not.
    EXPECT_EQ(at(d, 40), 1.0);
    EXPECT_EQ(at(d, 42), 1.0);
    EXPECT_EQ(at(d, 43), 0.0);
    EXPECT_TRUE(d.bottomTitle.contains(QStringLiteral("M1: 3 "))) << d.bottomTitle.toStdString();

    const Series o = overdue(records, w, m);
    EXPECT_EQ(at(o, 42), 1.0);
    EXPECT_EQ(at(o, 41), 2.0);
    // 42 is in the last used draw (1) and 41 in the one before (2). 40 was drawn only on the start
    // day, so it counts as never drawn: 1 + 2 = 3.
    EXPECT_EQ(at(o, 40), 3.0) << "the start date's draw is not used: never drawn";

    const Series p = pairs(records, w, m);
    // 1-2 exists only on the start day and 30-31 only after the end, so both bars stay 0.
    EXPECT_EQ(at(p, 1), 0.0);
    EXPECT_EQ(at(p, 10), 1.0);
    EXPECT_EQ(at(p, 20), 1.0);
    EXPECT_EQ(at(p, 30), 0.0);

    // Every other kind reports two used draws in its title, in its own message layout.
    const struct { Kind kind; QString title; } used[] = {
        {Kind::Pairs, QStringLiteral("M1: 2 ")},      {Kind::Triples, QStringLiteral("M1: 2 ")},
        {Kind::Quads, QStringLiteral("M1: 2 ")},      {Kind::NumberSums, QStringLiteral("M1: 2 ")},
        {Kind::Primes, QStringLiteral("M44 2 M1.")},  {Kind::Odd, QStringLiteral("M46 2 M1.")},
        {Kind::Even, QStringLiteral("M48 2 M1.")},
    };
    for (const auto &c : used) {
        const QString title = compute(c.kind, records, w, m).bottomTitle;
        EXPECT_TRUE(title.contains(c.title)) << kindName(c.kind).toStdString() << ": " << title.toStdString();
    }
}

TEST(Statistics, WeekdayBoxesFilterAsTheCommonScan)
{
    // Draw k carries the marker number k and otherwise numbers above 10.
    const QVector<DrawRecord> records = {
        draw(sat, {1, 11, 16, 21, 26, 31, 36, 41}),
        draw(sun, {2, 12, 17, 22, 27, 32, 37, 42}),
        draw(mon, {3, 13, 18, 23, 28, 33, 38, 43}),
        draw(tue, {4, 14, 19, 24, 29, 34, 39, 44}),
        draw(wed, {5, 15, 20, 25, 30, 35, 40, 45}),
    };
    // The fields print as saturday, wednesday, monday. The Saturday box also takes the
    // Sunday-dated draw, all three boxes take any weekday including the Tuesday, and no box takes
    // nothing.
    const struct { WeekdaySelection days; QVector<double> markers; } cases[] = {
        {{true, true, true}, {1, 1, 1, 1, 1}},      // all boxes: any weekday, the Tuesday too
        {{true, false, false}, {1, 1, 0, 0, 0}},    // Saturday and the Sunday-dated draw
        {{false, true, false}, {0, 0, 0, 0, 1}},
        {{false, false, true}, {0, 0, 1, 0, 0}},
        {{true, true, false}, {1, 1, 0, 0, 1}},
        {{false, false, false}, {0, 0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        const Series s = distribution(records, wide(c.days), {});
        // The first five bars are the markers 1..5, one per draw, so they show which draws passed
        // the filter.
        EXPECT_EQ(values(s).mid(0, 5), c.markers)
            << c.days.saturday << c.days.wednesday << c.days.monday;
    }
}

TEST(Statistics, EmptyWindowGivesZeroSeries)
{
    const QVector<DrawRecord> records = {draw(sat, {1, 2, 3, 4, 5, 6, 7, 8})};
    // The window lies before every draw, and it is checked both with the one-draw history and with
    // no history at all.
    const DrawWindow empty = window(QDate(2020, 1, 1), QDate(2020, 2, 1));
    const MessageTable m = numberedMessages();
    for (const QVector<DrawRecord> &history : {records, QVector<DrawRecord>{}}) {
        const Series d = distribution(history, empty, m);
        EXPECT_EQ(values(d), QVector<double>(45, 0.0));
        // With no draw used, the average is shown as "-".
        EXPECT_EQ(d.bottomTitle, QStringLiteral("M0     M1: 0    M2: -"));
        // Every number is "never drawn": 1 + 0 used draws.
        EXPECT_EQ(values(overdue(history, empty, m)), QVector<double>(45, 1.0));

        const Series p = pairs(history, empty, m);
        EXPECT_EQ(values(p), QVector<double>(44, 0.0));
        // All counts are zero, so the fixed axis collapses to 0..0.
        EXPECT_EQ(p.left, (SeriesAxis{false, 0.0, 0.0}));
        EXPECT_EQ(p.bottomTitle, QStringLiteral("M1: 0    M9 M10: 0"));
        EXPECT_EQ(triples(history, empty, m).left, (SeriesAxis{false, 0.0, 0.0}));
        EXPECT_EQ(values(quads(history, empty, m)), QVector<double>(45, 0.0));

        const Series s = numberSums(history, empty, m);
        // No sum is met, so there are no bars and the range is 0..0.
        EXPECT_EQ(s.count(), 0);
        EXPECT_EQ(s.rangeMinimum(), 0.0);
        EXPECT_EQ(s.rangeMaximum(), 0.0);
        EXPECT_EQ(s.bottomTitle, QStringLiteral("M13     M1: 0    M2: -"));

        const Series primes = primesPerDraw(history, empty, m);
        EXPECT_EQ(values(primes), QVector<double>(7, 0.0));
        // No draws: the percentage is "-".
        EXPECT_EQ(primes.bottomTitle, QStringLiteral("M44 0 M1. -% M45."));
    }
}

TEST(Statistics, DamagedBytesStayInsideTheCounters)
{
    const MessageTable m = numberedMessages();
    // Bytes outside 1..45 get no number bar but still add to the main sums. The first draw's mains
    // add up to 0 + 46 + 255 + 1 + 2 + 3 = 307.
    const QVector<DrawRecord> records = {
        draw(sat, {0, 46, 255, 1, 2, 3, 0, 255}),     // main sum 307: beyond the sum counters
        // two main bytes 0: the free places of a group must not match them
        draw(mon, {0, 0, 10, 11, 30, 40, 46, 47}),    // 91
        draw(wed, {43, 44, 45, 46, 20, 21, 0, 0}),    // 219
    };
    const Series d = distribution(records, wide(), m);
    ASSERT_EQ(d.count(), 45);
    // 1 is counted once, from the first draw; its zero and out-of-range bytes are passed over.
    EXPECT_EQ(at(d, 1), 1.0);
    EXPECT_EQ(at(d, 10), 1.0);
    EXPECT_EQ(at(d, 45), 1.0);
    EXPECT_EQ(d.left, (SeriesAxis{false, 0.0, 1.0}));
    EXPECT_EQ(d.bottomTitle, QStringLiteral("M0     M1: 3    M2: 206"));  // (307 + 91 + 219) / 3

    // In date order Saturday, Monday, Wednesday: 43 is in the last draw (1), 10 in Monday's (2)
    // and 1 in Saturday's (3). 5 never appears: 1 + 3 = 4.
    const Series o = overdue(records, wide(), m);
    EXPECT_EQ(at(o, 43), 1.0);
    EXPECT_EQ(at(o, 10), 2.0);
    EXPECT_EQ(at(o, 1), 3.0);
    EXPECT_EQ(at(o, 5), 4.0);

    const Series p = pairs(records, wide(), m);
    EXPECT_EQ(at(p, 1), 1.0);
    EXPECT_EQ(at(p, 2), 1.0);
    EXPECT_EQ(at(p, 10), 1.0);
    EXPECT_EQ(at(p, 43), 1.0);
    EXPECT_EQ(at(p, 44), 1.0);
    // 1-2 2-3 | 10-11 | 20-21 43-44 44-45 (45-46 is no pair)
    EXPECT_EQ(p.bottomTitle, QStringLiteral("M1: 3    M9 M10: 6"));
    EXPECT_EQ(values(quads(records, wide(), m)), QVector<double>(45, 0.0))
        << "neither 8-9-10-11 with two zero bytes nor 43-44-45-46 is a quad";

    const Series sums = numberSums(records, wide(), m);
    // Sum bars span only 91..219 (129 bars); the out-of-range 307 neither gets a bar nor widens
    // the span.
    ASSERT_EQ(sums.count(), 219 - 91 + 1);
    EXPECT_EQ(at(sums, 91), 1.0);
    EXPECT_EQ(at(sums, 219), 1.0);
    EXPECT_TRUE(sums.bottomTitle.contains(QStringLiteral("M1: 3 ")));

    // 0, 46 and 2 are even; 255, 47 (in the prime list) and 3 odd.
    const QVector<DrawRecord> parity = {draw(sat, {0, 46, 255, 47, 2, 3, 1, 1})};
    // Each of even, odd and prime finds three of the six mains, so bar 3 gets the draw.
    EXPECT_EQ(at(evenPerDraw(parity, wide(), m), 3), 1.0);
    EXPECT_EQ(at(oddPerDraw(parity, wide(), m), 3), 1.0);
    EXPECT_EQ(at(primesPerDraw(parity, wide(), m), 3), 1.0);

    // 6 × 255 = 1530 gets no bar, yet the title still counts the draw and averages its full sum.
    const Series huge = numberSums({draw(sat, {255, 255, 255, 255, 255, 255, 1, 2})}, wide(), m);
    EXPECT_EQ(huge.count(), 0) << "a sum beyond the counters gets no bar";
    EXPECT_EQ(huge.bottomTitle, QStringLiteral("M13     M1: 1    M2: 1530"));
}

TEST(Statistics, TipDistributionCountsTheSheetUpToTheFirstGap)
{
    TipSheet full;
    // Rows 0..4 get the numbers 1..30 (r * 6 + f + 1); rows 5..11 stay empty.
    for (int r = 0; r < 5; ++r)
        for (int f = 0; f < 6; ++f)
            full.fields[r][f] = QString::number(r * 6 + f + 1);
    // Field 30 becomes 1, so 1 is counted twice, 30 not at all, and the total stays 30.
    full.fields[4][5] = QStringLiteral("1");  // 1 now stands twice
    const Series s = tipDistribution(full);
    ASSERT_EQ(s.count(), 45);
    double total = 0;
    for (double y : values(s))
        total += y;
    EXPECT_EQ(total, 30.0);
    EXPECT_EQ(s.yAt(0), 2.0);
    EXPECT_EQ(s.yAt(29), 0.0);
    EXPECT_EQ(s.points[1].colour, SeriesPoint::Colour::Prime);
    EXPECT_EQ(s.left, (SeriesAxis{false, 0.0, 2.0}));
    // This title is fixed text that does not come from a message table.
    EXPECT_EQ(s.bottomTitle, QStringLiteral("Zahlenverteilung des Tippes"));

    TipSheet gap = sheetWithRows({{1, 2, 3, 4, 5, 6}, {0, 0, 0, 0, 0, 0}, {7, 8, 9, 10, 11, 12}});
    // sheetWithRows wrote "0" into row 2. Since 0 is passed over without stopping the count, the
    // row must be blanked to act as the gap.
    gap.fields[1].fill(QString());
    EXPECT_EQ(values(tipDistribution(gap)).mid(0, 12), QVector<double>({1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}))
        << "an empty row 2 ends the counting before row 3";

    const TipSheet thrice = sheetWithRows({{5, 6, 7, 8, 9, 10}, {5, 11, 12, 13, 14, 15}, {5, 16, 17, 18, 19, 20}});
    // 5 stands in all three rows, giving 3.
    EXPECT_EQ(tipDistribution(thrice).yAt(4), 3.0);

    TipSheet outside = sheetWithRows({{99, -3, 0, 46, 7, 8}});
    const Series o = tipDistribution(outside);
    // 99, -3, 0 and 46 are skipped, and 7 and 8 in the same row still count.
    EXPECT_EQ(o.yAt(6), 1.0) << "integers outside 1..45 are passed over, the counting goes on";
    EXPECT_EQ(o.yAt(7), 1.0);
    EXPECT_EQ(o.left.maximum, 1.0);
}

TEST(Statistics, KindNamesRoundTrip)
{
    // "Pairs", the enumerator's own spelling, is not a name kindFromName accepts; only kindName's
    // texts map back.
    for (Kind kind : allKinds)
        EXPECT_EQ(kindFromName(kindName(kind)), kind);
    EXPECT_FALSE(kindFromName(QStringLiteral("Pairs")).has_value());
    EXPECT_FALSE(kindFromName(QString()).has_value());
}

TEST(Statistics, BundledHistoryMatchesAStraightCount)
{
    const QVector<DrawRecord> records = bundledHistory();
    // More than 2000 records shows the bundled file was found and parsed.
    ASSERT_GT(records.size(), 2000);
    const QDate from(1986, 11, 8);
    const QDate to(2025, 12, 31);
    const double first = drawdate::fromDate(from);
    const double last = drawdate::fromDate(to);

    // Each selection gets an independent straight count of the same numbers that distribution,
    // pairs and primesPerDraw report.
    for (const WeekdaySelection days : {WeekdaySelection{true, true, true}, WeekdaySelection{true, false, false}}) {
        std::map<int, int> drawn;
        std::map<int, int> pairCount;
        std::map<int, int> primeCount;
        int used = 0;
        for (const DrawRecord &r : records) {
            const int wd = drawdate::weekdayNumber(r.date);
            // Unless all boxes are on, keep only the two weekday numbers the Saturday box takes,
            // matching the Sunday rule seen above.
            if (!days.all() && wd != 7 && wd != 1)
                continue;
            if (r.date < first || r.date > last)
                continue;
            // The distribution counts all eight numbers, including the start day's draw.
            for (quint8 n : r.numbers)
                ++drawn[n];
            if (r.date == first)
                continue;  // the other statistics start after the first day
            ++used;
            // The first six numbers are the main numbers.
            std::set<int> main(r.numbers.begin(), r.numbers.begin() + 6);
            for (int n = 1; n <= 44; ++n)
                if (main.count(n) && main.count(n + 1))
                    ++pairCount[n];
            // The bar index is how many of the six mains are in the prime list, so 0..6.
            ++primeCount[int(std::count_if(main.begin(), main.end(), [](int n) {
                return std::set<int>{2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43}.count(n) > 0;
            }))];
        }
        const DrawWindow w = window(from, to, days);
        const Series d = distribution(records, w, {});
        const Series p = pairs(records, w, numberedMessages());
        const Series primes = primesPerDraw(records, w, {});
        for (int n = 1; n <= 45; ++n)
            EXPECT_EQ(d.yAt(n - 1), drawn[n]) << n;
        for (int n = 1; n <= 44; ++n)
            EXPECT_EQ(p.yAt(n - 1), pairCount[n]) << n;
        for (int k = 0; k <= 6; ++k)
            EXPECT_EQ(primes.yAt(k), primeCount[k]) << k;
        // The pair title starts with M1 and the number of used draws.
        EXPECT_TRUE(p.bottomTitle.startsWith(QStringLiteral("M1: %1 ").arg(used))) << p.bottomTitle.toStdString();
        const auto [lo, hi] = std::minmax_element(pairCount.begin(), pairCount.end(),
                                                  [](auto a, auto b) { return a.second < b.second; });
        EXPECT_EQ(p.left.maximum, hi->second);
        // The map holds only pairs that occurred; if any of the 44 never did, the lowest count,
        // and so the axis minimum, is 0.
        EXPECT_EQ(p.left.minimum, pairCount.size() == 44 ? lo->second : 0);
    }
    // The bundled history has a few draws on a Friday: only the all-boxes window takes them.
    EXPECT_NE(distribution(records, window(from, to), {}), distribution(records, window(from, to, {true, false, false}), {}));
}

// --- Tip search

TEST(TipSearch, ReportsAFullHitOnceWithItsDate)
{
    // Row 1 of the sheet holds the Saturday mains in reverse order. Row 0 matches at most two
    // mains of any draw, so threshold 6 yields one hit.
    const QVector<DrawRecord> records = {
        draw(sat, {3, 11, 19, 27, 35, 43, 8, 40}),
        draw(wed, {1, 2, 3, 4, 5, 6, 7, 9}),
        draw(QDate(2024, 1, 13), {10, 20, 30, 31, 32, 33, 7, 9}),
    };
    const TipSheet sheet = sheetWithRows({{1, 2, 10, 20, 44, 45}, {43, 35, 27, 19, 11, 3}});
    const TipSearchResult result = tipSearch(records, wide(), sheet, 6);
    // All three draws fall in the window. lastRecordIndex is the index of the last searched
    // record.
    EXPECT_EQ(result.searchedDraws, 3);
    EXPECT_EQ(result.lastRecordIndex, 2);
    ASSERT_EQ(result.hits.size(), 1);
    EXPECT_EQ(result.hits[0].recordIndex, 0);
    EXPECT_EQ(result.hits[0].row, 1);
    // Order in the row does not matter: all six mains match.
    EXPECT_EQ(result.hits[0].comparison.gewinn, 6);

    // Only entries 6 and 7 are used by hitQuestion here.
    const MessageTable m({QString(), {}, {}, {}, {}, {}, QStringLiteral("Treffer in der Ziehung vom "),
                          QStringLiteral(" Weitersuchen?")});
    // The date is written dd.MM.yyyy between message 6 and " .", followed by message 7.
    EXPECT_EQ(hitQuestion(m, records[0]), QStringLiteral("Treffer in der Ziehung vom 06.01.2024 . Weitersuchen?"));
}

TEST(TipSearch, ThresholdZeroReportsEveryRowOfEverySearchedDraw)
{
    const QVector<DrawRecord> records = {
        draw(sat, {1, 2, 3, 4, 5, 6, 7, 8}),
        draw(wed, {1, 2, 3, 4, 5, 6, 7, 8}),
    };
    const TipSheet sheet = sheetWithRows({{1, 2, 3, 10, 11, 12}});
    const TipSearchResult result = tipSearch(records, wide(), sheet, 0);
    // 2 draws × 12 rows = 24 hits, in draw-then-row order. previousRecordIndex names the earlier
    // searched draw, or -1 for the first.
    ASSERT_EQ(result.hits.size(), 24);
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(result.hits[i].recordIndex, i / 12);
        EXPECT_EQ(result.hits[i].row, i % 12);
        EXPECT_EQ(result.hits[i].previousRecordIndex, i < 12 ? -1 : 0);
        // Row 0 matches 1, 2, 3 and misses 10, 11, 12, so it scores 3; the eleven empty rows score
        // 0.
        EXPECT_EQ(result.hits[i].comparison.gewinn, i % 12 == 0 ? 3 : 0) << "empty rows have 0 hits";
    }
    // Threshold 3 keeps row 0 of each draw; threshold 4 keeps nothing.
    EXPECT_EQ(tipSearch(records, wide(), sheet, 3).hits.size(), 2);
    EXPECT_EQ(tipSearch(records, wide(), sheet, 4).hits.size(), 0);
}

TEST(TipSearch, OwnWindowAndWeekdayRule)
{
    const QVector<DrawRecord> records = {
        draw(sat, {1, 2, 3, 4, 5, 6, 7, 8}),
        draw(sun, {1, 2, 3, 4, 5, 6, 7, 8}),
        draw(mon, {1, 2, 3, 4, 5, 6, 7, 8}),
        draw(tue, {1, 2, 3, 4, 5, 6, 7, 8}),
        draw(wed, {1, 2, 3, 4, 5, 6, 7, 8}),
    };
    const TipSheet sheet = sheetWithRows({{1, 2, 3, 4, 5, 6}});
    // Every draw equals the row, so each searched draw gives exactly one hit, and the list shows
    // which draws were searched.
    auto searched = [&](const DrawWindow &w) {
        QVector<int> out;
        for (const TipSearchHit &h : tipSearch(records, w, sheet, 6).hits)
            out.append(h.recordIndex);
        return out;
    };
    // The default selection takes Saturday, Sunday, Monday and Wednesday, but not the Tuesday.
    EXPECT_EQ(searched(wide()), QVector<int>({0, 1, 2, 4})) << "the Tuesday is never searched";
    EXPECT_EQ(searched(wide({true, false, false})), QVector<int>({0, 1}));
    EXPECT_EQ(searched(wide({false, true, true})), QVector<int>({2, 4}));
    // Unlike most statistics, the search takes both the start and the end day.
    EXPECT_EQ(searched(window(sat, mon)), QVector<int>({0, 1, 2})) << "both ends included";
    EXPECT_EQ(searched(window(sun, sun)), QVector<int>({1}));
    EXPECT_TRUE(searched(wide({false, false, false})).isEmpty());
}

TEST(TipSearch, ViewsFollowTheRowOrder)
{
    const QVector<DrawRecord> records = {
        draw(sat, {1, 2, 3, 4, 5, 6, 7, 8}),
        draw(wed, {10, 11, 12, 13, 14, 15, 16, 17}),
    };
    // Row 1 matches four Saturday mains plus both supplementaries. Rows 0 and 2 match four
    // Wednesday mains, and row 2 also both supplementaries. So the hits are (0,1), (1,0) and
    // (1,2).
    const TipSheet sheet = sheetWithRows({{10, 11, 12, 13, 44, 45}, {1, 2, 3, 4, 7, 8}, {10, 11, 12, 13, 16, 17}});
    const TipSearchResult result = tipSearch(records, wide(), sheet, 4);
    ASSERT_EQ(result.hits.size(), 3);
    EXPECT_EQ(result.hits[0].recordIndex, 0);
    EXPECT_EQ(result.hits[0].row, 1);
    EXPECT_TRUE(result.hits[0].comparison.wins());
    // Four mains plus each supplementary matched, written as "+ Z".
    EXPECT_EQ(result.hits[0].comparison.hitsText(), QStringLiteral("4 + Z + Z"));

    // Stopped at the first question: rows 1 and 2 show the first draw, the rows below keep their text.
    const TipSearchView first = viewAtHit(records, sheet, result, 0);
    EXPECT_EQ(first.recordIndex, 0);
    ASSERT_TRUE(first.rows[0] && first.rows[1]);
    EXPECT_EQ(first.rows[0]->gewinn, 0);
    EXPECT_FALSE(first.rows[2].has_value());

    // At the question of row 1 in the second draw, rows 2..12 still show the first draw.
    const TipSearchView second = viewAtHit(records, sheet, result, 1);
    EXPECT_EQ(second.recordIndex, 1);
    EXPECT_EQ(second.rows[0]->gewinn, 4);
    EXPECT_EQ(second.rows[1]->gewinn, 4);
    EXPECT_EQ(second.rows[2]->gewinn, 0);
    EXPECT_TRUE(second.rows[11].has_value());

    // At the end every row shows the last searched draw, against which row 1 scores 0.
    const TipSearchView end = viewAtEnd(records, sheet, result);
    EXPECT_EQ(end.recordIndex, 1);
    EXPECT_EQ(end.rows[2]->hitsText(), QStringLiteral("4 + Z + Z"));
    EXPECT_EQ(end.rows[1]->gewinn, 0);

    // A search over a Sunday with no draw leaves nothing to show: -1. A hit index past the hit
    // list gives -1 as well.
    EXPECT_EQ(viewAtEnd(records, sheet, tipSearch(records, window(sun, sun), sheet, 4)).recordIndex, -1);
    EXPECT_EQ(viewAtHit(records, sheet, result, 3).recordIndex, -1);
}

TEST(TipSearch, ThresholdAnswer)
{
    // Integer answers, including 0 and negatives, pass through; a cancelled dialog yields 6
    // whatever the text; non-integer text such as "4.5" or an empty answer yields no threshold.
    const struct { QString answer; bool cancelled; std::optional<int> threshold; } cases[] = {
        {QStringLiteral("6"), false, 6},      {QStringLiteral("3"), false, 3},
        {QStringLiteral("0"), false, 0},      {QStringLiteral("-2"), false, -2},
        {QStringLiteral("xyz"), true, 6},     {QStringLiteral("xyz"), false, std::nullopt},
        {QString(), false, std::nullopt},     {QStringLiteral("4.5"), false, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(searchThreshold(c.answer, c.cancelled), c.threshold) << c.answer.toStdString();
}
