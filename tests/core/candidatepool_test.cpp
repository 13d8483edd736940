// The candidate pool in its stages, the number-pool dialog hook and number-list files.

#include "FileSizeLimit.h"
#include "GenerationTestSupport.h"

#include "generation/CandidatePool.h"
#include "generation/NumberList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace zahlora;

namespace {

// Fills only draws[0] with the eight given values and leaves every other slot of RecentDraws
// default-constructed; the cases below treat the seventh and eighth values as the supplementary
// numbers of that draw.
RecentDraws lastDraw(std::array<int, 8> numbers)
{
    RecentDraws r;
    r.draws[0] = numbers;
    return r;
}

// A series of per-number or per-group bars with the given values; the axis fixed to their
// extremes unless automatic.
Series bars(const QVector<double> &values, bool automatic = false)
{
    Series s;
    for (int i = 0; i < values.size(); ++i)
        s.points.append(SeriesPoint{double(i + 1), values[i]});
    s.left.automatic = automatic;
    // A fixed axis gets the smallest and largest value, e.g. {4, 9, 2} gives 2..9; an empty list
    // or an automatic axis leaves the Series' own defaults in place.
    if (!automatic && !values.isEmpty()) {
        s.left.minimum = *std::min_element(values.begin(), values.end());
        s.left.maximum = *std::max_element(values.begin(), values.end());
    }
    return s;
}

// Serves fixed series and counts the requests.
struct FakeStatistics
{
    // operator[] in the source hands back a default-constructed Series for any statistic a test
    // never filled.
    std::map<PoolStatistic, Series> series;
    // Counted once per call of the source, so a test can prove that two bands sharing a statistic
    // fetched it only once.
    std::map<PoolStatistic, int> requests;
    StatisticsSource source()
    {
        // Captures this, so the FakeStatistics must outlive every buildPool call that uses the
        // returned source.
        return [this](PoolStatistic which) {
            ++requests[which];
            return series[which];
        };
    }
};

// Index n holds how many entries equal n, so index 0 counts entries of 0, which the exclusion
// cases expect to be none after compaction.
std::array<int, 46> weightsOf(const PoolBuild &b)
{
    return b.pool.weights();
}

} // namespace

// With no draws and no statistic source the pool is 1..45 in order followed by one extra 1, 46
// entries in all.
TEST(CandidatePool, AllOptionsOffHoldsEveryNumberOnceAndOneTwice)
{
    const PoolBuild b = buildPool(test::allRulesOff(), {}, {});
    ASSERT_EQ(b.outcome, PoolBuild::Outcome::Built);
    ASSERT_EQ(b.pool.count(), 46);
    for (int n = 1; n <= 45; ++n)
        EXPECT_EQ(b.pool.entries[n - 1], n);
    EXPECT_EQ(b.pool.entries[45], 1);
    EXPECT_FALSE(b.lastStatistic.has_value()) << "no statistic was needed";
}

TEST(CandidatePool, NeighboursOfTheLastDrawOnly)
{
    GenerationParameters p = test::allRulesOff();
    p.onlyPreferredNumbers = p.neighboursOfLastDraw = true;
    const PoolBuild b = buildPool(p, lastDraw({3, 9, 17, 22, 30, 41, 12, 45}), {});
    // Each drawn number n yields n-1 and n+1 in draw order: 3 gives 2 and 4, 12 gives 11 and 13,
    // and 45 gives only 44, so 15 numbers of four entries make 60.
    QVector<quint8> expected;
    for (int n : {2, 4, 8, 10, 16, 18, 21, 23, 29, 31, 40, 42, 11, 13, 44})
        for (int i = 0; i < 4; ++i)
            expected.append(static_cast<quint8>(n));
    EXPECT_EQ(b.pool.entries, expected) << "record order, four entries each; 45 adds no 46";

    // A 0 in the last slot has only its upper neighbour 1 inside 1..45, hence four entries of 1.
    const PoolBuild zero = buildPool(p, lastDraw({3, 9, 17, 22, 30, 41, 12, 0}), {});
    EXPECT_EQ(zero.pool.weights()[1], 4) << "a supplementary byte 0 adds four entries of 1";
    // 200 is skipped, leaving seven numbers with two neighbours each: 14 numbers of four entries.
    const PoolBuild damaged = buildPool(p, lastDraw({3, 9, 17, 22, 30, 41, 12, 200}), {});
    EXPECT_EQ(damaged.pool.count(), 14 * 4) << "a byte above 45 adds nothing";
}

TEST(CandidatePool, ExclusionsAndCompaction)
{
    struct Case
    {
        const char *name;
        std::function<void(GenerationParameters &)> set;
        std::function<int(int)> expectedWeight;   // entries of number n
    };
    const std::array<int, 8> last = {3, 9, 17, 22, 30, 41, 12, 45};
    // From the all-off pool (1 twice, the rest once): a limit of 0 drops all eight numbers of the
    // last draw, 12 and 45 included; fewerDayNumbers drops one entry of each of 1..31, so 1 keeps
    // one; avoidMonthNumbers drops every entry of 1..12, so together with fewerDayNumbers nothing
    // of 1..31 stays.
    const Case cases[] = {
        {"last draw with limit 0, supplementary numbers included",
         [](GenerationParameters &p) { p.limitLastDraw = true; p.lastDrawMax = 0; },
         [&](int n) { return std::find(last.begin(), last.end(), n) != last.end() ? 0 : n == 1 ? 2 : 1; }},
        {"limit 0 without its check box removes nothing",
         [](GenerationParameters &p) { p.limitLastDraw = false; p.lastDrawMax = 0; }, [](int n) { return n == 1 ? 2 : 1; }},
        {"lower 1..31: a single entry disappears", [](GenerationParameters &p) { p.fewerDayNumbers = true; },
         [](int n) { return n == 1 ? 1 : n <= 31 ? 0 : 1; }},
        {"avoid 1..12 and lower 1..31", [](GenerationParameters &p) { p.avoidMonthNumbers = p.fewerDayNumbers = true; },
         [](int n) { return n <= 31 ? 0 : 1; }},
    };
    // Each case starts from fresh parameters and the same last draw, and also checks index 0,
    // where an emptied entry left behind by compaction would be counted.
    for (const Case &c : cases) {
        GenerationParameters p = test::allRulesOff();
        c.set(p);
        const PoolBuild b = buildPool(p, lastDraw(last), {});
        for (int n = 1; n <= 45; ++n)
            EXPECT_EQ(b.pool.weights()[n], c.expectedWeight(n)) << c.name << ", number " << n;
        EXPECT_EQ(b.pool.weights()[0], 0) << c.name << ": no emptied entry is left";
    }

    // Compaction order, worked by hand: 1..45, 1 with every entry below 13 emptied. Place 0 takes
    // the last entry (an emptied 1), then 45; place 1 takes 44, .. place 11 takes 34; 13..33 stay.
    GenerationParameters p = test::allRulesOff();
    // Only avoidMonthNumbers and no draws: 13 of the 46 entries (both 1s and 2..12) are emptied,
    // leaving 33.
    p.avoidMonthNumbers = true;
    const PoolBuild b = buildPool(p, {}, {});
    QVector<quint8> expected;
    // Places 0..11 are refilled from the back, 45 down to 34, twelve entries; then 13..33, which
    // never moved, keep their places.
    for (int n = 45; n >= 34; --n)
        expected.append(static_cast<quint8>(n));
    for (int n = 13; n <= 33; ++n)
        expected.append(static_cast<quint8>(n));
    EXPECT_EQ(b.pool.entries, expected);
}

TEST(CandidatePool, GroupBands)
{
    // Pairs 1..44: bar b = b (min 1, max 44). Frequent: lo = round(44 - 43 * 0.3) = round(31.1)
    // = 31, bars 32..43 (44, the pair 44-45, is never scanned). Rarest: hi = round(12.9 + 1) = 14,
    // bars 1..14.
    FakeStatistics stats;
    // Bar b has value b for b = 1..44, so the fixed axis runs 1..44 as the worked bands above
    // assume.
    QVector<double> pairs;
    for (int b = 1; b <= 44; ++b)
        pairs.append(b);
    stats.series[PoolStatistic::Pairs] = bars(pairs);
    GenerationParameters p = test::allRulesOff();
    p.onlyPreferredNumbers = true;
    p.frequentPairs = p.rarestPairs = true;
    QStringList statusTexts;
    // The fifth argument receives each status text, so the test can check both each band's limits
    // and the pool size reported before it.
    const PoolBuild b = buildPool(p, {}, stats.source(), {}, [&](const QString &t) { statusTexts.append(t); });
    EXPECT_EQ(stats.requests[PoolStatistic::Pairs], 1) << "the rarest pairs reuse the frequent pairs' statistic";
    // One heading, then one line per band: the frequent band starts from an empty pool, the rarest
    // band from 24, which is 12 bars of two numbers each.
    EXPECT_EQ(statusTexts, QStringList({QStringLiteral("Berechnung der Paarbildung"),
                                        QStringLiteral("Min: 31  Max: 44  0"), QStringLiteral("Min: 0  Max: 14  24")}));
    const auto w = weightsOf(b);
    for (int n = 1; n <= 45; ++n) {
        // A selected pair bar b adds one entry of b and one of b+1: frequent bars 32..43 cover
        // 32..43 and 33..44, rarest bars 1..14 cover 1..14 and 2..15; e.g. 33 gets two entries and
        // 15 gets one.
        const int frequent = (n >= 32 && n <= 43 ? 1 : 0) + (n >= 33 && n <= 44 ? 1 : 0);
        const int rarest = (n <= 14 ? 1 : 0) + (n >= 2 && n <= 15 ? 1 : 0);
        EXPECT_EQ(w[n], frequent + rarest) << n;
    }

    // Quads: automatic axis, so the range runs from 0 even when every bar is higher. Bars 4..6,
    // max 6: rarest hi = round(1.8) = 2 selects nothing (all bars are above), frequent lo =
    // round(4.2) = 4 selects bars of 5 and 6.
    FakeStatistics quadStats;
    QVector<double> quads(45, 4.0);
    quads[9] = 6.0;   // quad 10..13
    quads[19] = 5.0;  // quad 20..23
    quads[42] = quads[43] = quads[44] = 0.0;
    quadStats.series[PoolStatistic::Quads] = bars(quads, true);
    GenerationParameters q = test::allRulesOff();
    q.onlyPreferredNumbers = q.frequentQuads = q.rarestQuads = true;
    QStringList quadTexts;
    const PoolBuild qb = buildPool(q, {}, quadStats.source(), {}, [&](const QString &t) { quadTexts.append(t); });
    // Only the frequent band adds entries: bars 10 and 20 give four numbers each, eight in all.
    EXPECT_EQ(qb.pool.entries, QVector<quint8>({10, 11, 12, 13, 20, 21, 22, 23}));
    // The count 8 in the last text is the pool size the frequent band left before the rarest band
    // ran.
    EXPECT_EQ(quadTexts.last(), QStringLiteral("Min: 0 Max: 2  8")) << "one blank before Max for the rarest quads";

    // No qualifying draws: equal bars make both group bands empty.
    FakeStatistics flat;
    flat.series[PoolStatistic::Triples] = bars(QVector<double>(43, 0.0));
    GenerationParameters t = test::allRulesOff();
    t.onlyPreferredNumbers = t.frequentTriples = t.rarestTriples = true;
    EXPECT_EQ(buildPool(t, {}, flat.source()).pool.count(), 0);
}

TEST(CandidatePool, NumberBandsRoundHalfToEven)
{
    // Frequency: number n has value n % 16 (0..15). Often drawn at 30 %: lo = round(15 - 4.5) =
    // round(10.5) = 10 (a half goes to the even neighbour), so values 10..15 get two entries;
    // at 15 %: lo = round(12.75) = 13, values 13..15 one more.
    // Seldom at 30 %: hi = round(0 + 4.5) = 4, values 0..4 two entries; at 15 %: hi = round(2.25)
    // = 2, values 0..2 one more.
    FakeStatistics stats;
    // Values run 1..15, 0, 1..15, 0, 1..13 over numbers 1..45, so the fixed axis is 0..15.
    QVector<double> freq;
    for (int n = 1; n <= 45; ++n)
        freq.append(n % 16);
    stats.series[PoolStatistic::Frequency] = bars(freq);
    GenerationParameters p = test::allRulesOff();
    p.onlyPreferredNumbers = p.frequentNumbers = p.rareNumbers = true;
    // Each per-number option runs two passes, the second at half the percentage, 15 %, as the
    // worked bounds above show.
    p.frequentTopPercent = p.rareBottomPercent = 30;
    QStringList texts;
    const PoolBuild b = buildPool(p, {}, stats.source(), {}, [&](const QString &t) { texts.append(t); });
    // The often and the seldom band both read the one Frequency statistic, fetched a single time.
    EXPECT_EQ(stats.requests[PoolStatistic::Frequency], 1);
    const auto w = weightsOf(b);
    for (int n = 1; n <= 45; ++n) {
        const int v = n % 16;
        // Sums the four passes: number 13 (value 13) gets 2 + 1 = 3 entries, number 16 (value 0)
        // also 2 + 1 = 3, number 4 gets 2.
        const int expected = (v >= 10 ? 2 : 0) + (v >= 13 ? 1 : 0) + (v <= 4 ? 2 : 0) + (v <= 2 ? 1 : 0);
        EXPECT_EQ(w[n], expected) << "number " << n << " value " << v;
    }
    // mid(1) skips the heading; the counts add up as 0, then 16 * 2 = 32, 32 + 7 = 39, 39 + 14 * 2
    // = 67.
    EXPECT_EQ(texts.mid(1), QStringList({QStringLiteral("Min: 10  Max: 15  0"), QStringLiteral("Min: 13  Max: 15  32"),
                                         QStringLiteral("Min: 0  Max: 4  39"), QStringLiteral("Min: 0  Max: 2  67")}))
        << "the count is the pool size before each band: 16 numbers with two entries, 7 with one more, "
           "14 with two";

    // Overdue, values 1..26 (max 26, min 1): at 30 % lo = round(26 - 7.5) = round(18.5) = 18.
    FakeStatistics overdue;
    QVector<double> gaps;
    // Numbers 27..45 share the minimum 1, so the axis runs 1..26.
    for (int n = 1; n <= 45; ++n)
        gaps.append(n <= 26 ? n : 1);
    overdue.series[PoolStatistic::Overdue] = bars(gaps);
    GenerationParameters o = test::allRulesOff();
    o.onlyPreferredNumbers = o.overdueNumbers = true;
    o.overdueTopPercent = 30;
    QStringList overdueTexts;
    const PoolBuild ob = buildPool(o, {}, overdue.source(), {}, [&](const QString &t) { overdueTexts.append(t); });
    // 18 is the lowest value inside the first band and gets two entries from it; it misses the
    // second band, which starts at 22; 17 falls below both.
    EXPECT_EQ(ob.pool.weights()[18], 2);
    EXPECT_EQ(ob.pool.weights()[17], 0);
    EXPECT_EQ(overdueTexts.value(1), QStringLiteral("Min: 18 Max: 26  0")) << "first overdue pass: one blank";
    // The second pass takes 15 % of the range 25, i.e. 3.75; its count 18 is nine numbers, 18..26,
    // with two entries each.
    EXPECT_EQ(overdueTexts.value(2), QStringLiteral("Min: 22  Max: 26  18")) << "round(26 - 3.75) = 22";

    // Equal bars: the per-number bands take every number.
    FakeStatistics flat;
    flat.series[PoolStatistic::Frequency] = bars(QVector<double>(45, 7.0));
    GenerationParameters f = test::allRulesOff();
    f.onlyPreferredNumbers = f.frequentNumbers = true;
    // With every bar at 7 both passes take all 45 numbers, two entries then one, so 45 * 3 = 135.
    EXPECT_EQ(buildPool(f, {}, flat.source()).pool.count(), 45 * 3);
}

TEST(CandidatePool, DialogKeepsRebuildsOrCancels)
{
    GenerationParameters p = test::allRulesOff();
    p.showPool = true;
    NumberList shown;
    int calls = 0;
    // Builds a dialog callback that records the list it was shown and how often it ran, then
    // answers with the given choice and list; choice and list are copied in, shown and calls are
    // captured by reference.
    auto answer = [&](PoolDialogChoice choice, NumberList list = {}) {
        return [&, choice, list](const NumberList &s) {
            shown = s;
            ++calls;
            return PoolDialogAnswer{choice, list};
        };
    };

    const PoolBuild kept = buildPool(p, {}, {}, answer(PoolDialogChoice::Keep));
    EXPECT_EQ(kept.outcome, PoolBuild::Outcome::Built);
    // Keep returns the built pool unchanged, 46 entries.
    EXPECT_EQ(kept.pool.count(), 46);
    EXPECT_TRUE(shown.isChecked(1));
    EXPECT_EQ(shown.weight(1), QStringLiteral("2")) << "the weight shown is the number of entries";
    EXPECT_EQ(shown.weight(45), QStringLiteral("1"));

    NumberList edited;
    edited.set(3, true, QStringLiteral("0"));   // max(0, 1) + 1 = 2 entries
    edited.set(7, true, QStringLiteral("3"));   // 4 entries
    edited.set(9, false, QStringLiteral("5"));  // unchecked: none
    const PoolBuild rebuilt = buildPool(p, {}, {}, answer(PoolDialogChoice::Compute, edited));
    // Only the checked numbers enter the rebuilt pool: 3 twice, 7 four times; 9, unchecked, adds
    // nothing despite weight 5.
    EXPECT_EQ(rebuilt.pool.entries, QVector<quint8>({3, 3, 7, 7, 7, 7}));

    // Once 9 is checked its weight text is parsed, and a word that is no number makes the build
    // fail with an error naming the number.
    edited.set(9, true, QStringLiteral("viel"));
    const PoolBuild failed = buildPool(p, {}, {}, answer(PoolDialogChoice::Compute, edited));
    EXPECT_EQ(failed.outcome, PoolBuild::Outcome::Failed);
    EXPECT_TRUE(failed.error.contains(QStringLiteral("number 9")));

    EXPECT_EQ(buildPool(p, {}, {}, answer(PoolDialogChoice::Cancel)).outcome, PoolBuild::Outcome::Cancelled);

    calls = 0;
    // With showPool off the callback is never called, whatever it would answer.
    p.showPool = false;
    buildPool(p, {}, {}, answer(PoolDialogChoice::Cancel));
    EXPECT_EQ(calls, 0) << "without CheckBox20 the dialog is not shown";
}

// --- Number-list files ------------------------------------------------------------------------

TEST(NumberListFile, SavesFortyFiveLinesAndLoadsThemBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("20240315.tlw"));

    // 7 holds three entries and 1 one, so toNumberList checks 1 and 7 with weights 1 and 3.
    CandidatePool pool;
    pool.add(7, 3);
    pool.add(1);
    NumberList list = pool.toNumberList();
    list.set(20, true, QString());   // checked without a weight: written as 1
    QString error;
    ASSERT_TRUE(numberlist::save(path, list, &error)) << error.toStdString();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Splitting on LF yields 46 parts: 45 lines each ending in CR, plus the empty part after the
    // last LF.
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 46) << "45 lines, each ended by CR LF";
    EXPECT_EQ(lines[0], QByteArray("1\r"));
    EXPECT_EQ(lines[6], QByteArray("3\r")) << "line 7 holds the weight of 7";
    EXPECT_EQ(lines[7], QByteArray("\r")) << "8 has no entry";
    EXPECT_EQ(lines[19], QByteArray("1\r"));

    // load reads the lines back: a weight text checks its number, an empty line leaves it
    // unchecked.
    const auto loaded = numberlist::load(path, &error);
    ASSERT_TRUE(loaded) << error.toStdString();
    EXPECT_TRUE(loaded->isChecked(7));
    EXPECT_EQ(loaded->weight(7), QStringLiteral("3"));
    EXPECT_FALSE(loaded->isChecked(8));
    EXPECT_EQ(loaded->weight(8), QStringLiteral("1")) << "an empty line unchecks with weight 1";
    EXPECT_EQ(loaded->weight(20), QStringLiteral("1"));

    // A folder that does not exist.
    EXPECT_FALSE(numberlist::save(dir.filePath(QStringLiteral("missing/x.tlw")), list, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Cannot write")));

    // A save that cannot be done leaves the old file whole: here the file saved above, which a
    // disk too full for the new list must not cut short.
    const QByteArray old = bytes;
    // Weights of 9999 on all 45 numbers make a file longer than the saved one, whose size becomes
    // the cap below.
    NumberList longer = list;
    for (int n = 1; n <= NumberList::Numbers; ++n)
        longer.set(n, true, QStringLiteral("9999"));
    // Runs the save with files capped at the old size and gives back its success and error, or
    // nothing when the system cannot set such a cap.
    const auto full = test::underFileSizeLimit(long(old.size()), [&](QString &e) { return numberlist::save(path, longer, &e); });
    if (!full)
        GTEST_SKIP() << "this system does not let a test limit the size of files";
    EXPECT_FALSE(full->succeeded);
    EXPECT_TRUE(full->error.contains(QStringLiteral("Cannot write"))) << full->error.toStdString();
    EXPECT_TRUE(full->error.contains(test::fileTooLargeText())) << full->error.toStdString();
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // The earlier bytes are still there whole, and the folder holds only the one file.
    EXPECT_EQ(again.readAll(), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("20240315.tlw")}) << "no temporary file is left";
}

TEST(NumberListFile, ShortFilesAndBadFiles)
{
    auto lines = [](int count, const QByteArray &line10) {
        QByteArray text;
        for (int i = 1; i <= count; ++i)
            text += (i == 10 ? line10 : QByteArray()) + "\r\n";
        return text;
    };
    QString error;
    const auto twenty = numberlist::parse(lines(20, "5"), &error);
    ASSERT_TRUE(twenty) << error.toStdString();
    EXPECT_TRUE(twenty->isChecked(10));
    EXPECT_EQ(twenty->weight(10), QStringLiteral("5"));
    EXPECT_FALSE(twenty->isChecked(11));
    for (int n = 21; n <= 45; ++n) {
        EXPECT_FALSE(twenty->isChecked(n));
        EXPECT_EQ(twenty->weight(n), QStringLiteral("1"));
    }
    EXPECT_TRUE(numberlist::parse("\xEF\xBB\xBF" "4\n\n7", &error)) << "LF line ends, a BOM and no final line end";
    EXPECT_TRUE(numberlist::parse(lines(45, "1") + "\r\n\r\n", &error)) << "empty lines after the 45th";

    struct Bad
    {
        QByteArray bytes;
        const char *errorPart;
    };
    // Refused inputs: a word as weight, a negative weight, a five-digit weight, text on a 46th
    // line, a NUL byte, bytes the parser rejects as not text, and 70 KiB of line ends; each error
    // must contain the given part.
    const Bad bad[] = {
        {lines(10, "fünf"), "line 10"},
        {lines(10, "-1"), "line 10"},
        {lines(10, "10000"), "line 10"},
        {lines(45, "1") + "7\r\n", "line 46"},
        {QByteArray("3\r\n\0\r\n", 6), "binary"},
        {QByteArray("\xFF\xFE" "3"), "not text"},
        {QByteArray(70 * 1024, '\n'), "too large"},
    };
    for (const Bad &b : bad) {
        error.clear();
        // error is cleared first so each check sees only the message from its own input.
        EXPECT_FALSE(numberlist::parse(b.bytes, &error)) << b.errorPart;
        EXPECT_TRUE(error.contains(QLatin1String(b.errorPart))) << error.toStdString();
    }
    EXPECT_FALSE(numberlist::load(QStringLiteral("/nonexistent/list.tlw"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Cannot open")));
}
