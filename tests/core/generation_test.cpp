// The random generator, the parameters, the acceptance checks and the lucky number.

#include "GenerationTestSupport.h"
#include "TestSupport.h"

#include "generation/AcceptanceChecks.h"
#include "generation/GenerationParameters.h"
#include "generation/LuckyNumber.h"
#include "generation/Random.h"
#include "history/DrawDate.h"
#include "history/DrawFile.h"
#include "sheet/Evaluation.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace zahlora;
using zahlora::test::draw;

// --- Random generator -------------------------------------------------------------------------

TEST(Random, FirstValuesFollowTheFormula)
{
    // seed 0: 0 * 134775813 + 1 = 1, and 1 * 45 >> 32 = 0;
    // then 1 * 134775813 + 1 = 134775814, and 134775814 * 45 = 6064911630 >> 32 = 1;
    // then 134775814 * 134775813 + 1 = 18164519440539583 mod 2^32 = 3698175007, * 45 >> 32 = 38.
    Random r(0);
    // Each pair is the seed expected after a draw and the value that draw returns. The seed
    // becomes seed * 134775813 + 1 mod 2^32, and below(n) then gives (new seed * n) >> 32, so the
    // result always lies in 0 .. n-1.
    const std::pair<quint32, quint32> expected[] = {
        {1u, 0u}, {134775814u, 1u}, {3698175007u, 38u}, {870078620u, 9u}, {1172187917u, 12u}};
    for (const auto &[seed, value] : expected) {
        EXPECT_EQ(r.below(45), value);
        // The seed is read after below(), so the comparison is with the advanced state and not the
        // starting one.
        EXPECT_EQ(r.seed(), seed);
    }

    // seed 4711: 4711 * 134775813 + 1 = 634928855044 mod 2^32 = 3568662532, * 45 >> 32 = 37.
    Random s(4711);
    EXPECT_EQ(s.below(45), 37u);
    EXPECT_EQ(s.below(45), 26u);
    EXPECT_EQ(s.below(45), 36u);
    EXPECT_EQ(s.below(100), 57u);
    EXPECT_EQ(s.seed(), 2472801811u);
    // The largest range gives the new seed less one part in 2^32.
    EXPECT_EQ(s.below(0xFFFFFFFFu), 3027081823u);
    EXPECT_EQ(s.seed(), 3027081824u);
}

TEST(Random, EdgeRangesAndWrapAround)
{
    Random r(0xFFFFFFFFu);
    // The wrapped seed 4160191484 times 1000 is 4160191484000, and shifting that right by 32 bits
    // leaves 968.
    EXPECT_EQ(r.below(1000), 968u); // (2^32 - 1) * 134775813 + 1 wraps to 4160191484
    EXPECT_EQ(r.seed(), 4160191484u);
    const quint32 before = r.seed();
    // A range of 0 multiplies the new seed by 0, so the result is 0 whatever the seed is.
    EXPECT_EQ(r.below(0), 0u) << "a range of 0 gives 0";
    EXPECT_NE(r.seed(), before) << "and still uses up a draw";
    // With n = 1 the product stays below 2^32, so the shift always leaves 0.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(r.below(1), 0u);
}

TEST(Random, SameSeedSameSequence)
{
    // c starts one seed away from a and b. Within 50 draws it must give at least one different
    // value, while a and b must match on every draw.
    Random a(123456), b(123456), c(123457);
    bool differs = false;
    for (int i = 0; i < 50; ++i) {
        const quint32 x = a.below(501);
        EXPECT_EQ(x, b.below(501));
        EXPECT_LT(x, 501u);
        differs = differs || x != c.below(501);
    }
    EXPECT_TRUE(differs);
}

// --- Parameters ------------------------------------------------------------------------------

TEST(Parameters, DesignValuesByControlName)
{
    // A default-constructed set is expected to hold each control's design value.
    const GenerationParameters p;
    const std::pair<const char *, int> design[] = {
        {"CheckBox2", 0},  {"UpDown12", 30}, {"CheckBox14", 1}, {"UpDown14", 20},  {"CheckBox10", 1},
        {"UpDown13", 30},  {"CheckBox1", 0}, {"CheckBox11", 0}, {"CheckBox6", 0},  {"CheckBox12", 0},
        {"CheckBox7", 0},  {"CheckBox13", 0}, {"CheckBox19", 0}, {"CheckBox3", 1},  {"UpDown3", 2},
        {"CheckBox24", 1}, {"UpDown9", 0},   {"CheckBox27", 0}, {"CheckBox9", 1},  {"UpDown6", 5},
        {"CheckBox28", 1}, {"UpDown17", 3},  {"UpDown18", 20},  {"CheckBox4", 1},  {"UpDown4", 0},
        {"CheckBox5", 1},  {"UpDown5", 1},   {"CheckBox23", 1}, {"UpDown11", 2},   {"CheckBox29", 0},
        {"CheckBox30", 0}, {"UpDown1", 50},  {"UpDown2", 250},  {"CheckBox22", 0}, {"UpDown10", 2},
        {"CheckBox25", 0}, {"UpDown15", 2},  {"CheckBox26", 0}, {"UpDown16", 2},   {"CheckBox8", 0},
        {"CheckBox18", 1}, {"CheckBox15", 0}, {"CheckBox20", 0}, {"UpDown7", 50},   {"UpDown8", 5},
    };
    // The table below has 45 entries. The count must match parameters::all(), so a parameter added
    // without a table entry fails here.
    ASSERT_EQ(parameters::all().size(), std::size(design)) << "every control is listed once";
    for (const auto &[name, value] : design)
        EXPECT_EQ(parameters::value(p, QLatin1String(name)), value) << name;
    for (const parameters::Parameter &d : parameters::all()) {
        // The value is dereferenced without a check, because each name from all() is expected to
        // resolve.
        const int v = *parameters::value(p, QLatin1String(d.control));
        EXPECT_TRUE(v >= d.minimum && v <= d.maximum) << d.control << " design value inside its range";
    }
    // The run limit is UpDown7 times 1000, so the design value of 50 gives 50000.
    EXPECT_EQ(p.runLimit(), 50000);
}

TEST(Parameters, SetByNameWithRangeChecks)
{
    // Each case holds one NAME=VALUE line, whether it should be accepted, and, for a refusal, a
    // piece of text the error must contain.
    struct Case
    {
        const char *assignment;
        bool accepted;
        const char *errorPart;   // part of the error text
    };
    // The ranges quoted in the refusals come from the messages themselves: UpDown7 takes 1 to
    // 30000, UpDown6 takes 3 to 6, UpDown18 takes 4 to 128, and a check box takes 0 or 1. A
    // missing name or a missing '=' gives the NAME=VALUE message.
    const Case cases[] = {
        {"UpDown7=51", true, ""},
        {"updown7=7", true, ""},             // names are matched without regard to case
        {"CheckBox15=1", true, ""},
        {"CheckBox15=0", true, ""},
        {"UpDown1=21", true, ""},
        {"UpDown2=279", true, ""},
        {"UpDown7=0", false, "from 1 to 30000"},
        {"UpDown7=30001", false, "from 1 to 30000"},
        {"UpDown6=2", false, "from 3 to 6"},
        {"UpDown18=129", false, "from 4 to 128"},
        {"CheckBox15=2", false, "0 or 1"},
        {"CheckBox15=-1", false, "0 or 1"},
        {"CheckBox16=1", false, "Unknown parameter"},   // a weekday box belongs to the window
        {"Edit55=3", false, "Unknown parameter"},
        {"UpDown7=ten", false, "whole number"},
        {"UpDown7", false, "NAME=VALUE"},
        {"=3", false, "NAME=VALUE"},
    };
    // Each case starts from a fresh set, so an accepted value from one case cannot affect the
    // next.
    for (const Case &c : cases) {
        GenerationParameters p;
        const GenerationParameters before = p;
        // A returned optional string means a refusal, and an empty optional means the value was
        // stored.
        const auto error = parameters::setFromText(p, QLatin1String(c.assignment));
        EXPECT_EQ(!error.has_value(), c.accepted) << c.assignment;
        if (error) {
            EXPECT_TRUE(error->contains(QLatin1String(c.errorPart))) << c.assignment << ": " << error->toStdString();
            // A refusal must leave every field as it was, not only the field that was named.
            EXPECT_EQ(p, before) << "a refused value changes nothing";
        }
    }
    GenerationParameters p;
    // set() returns an error the same way setFromText() does. ASSERT_FALSE therefore checks that
    // the value was accepted.
    ASSERT_FALSE(parameters::set(p, QStringLiteral("UpDown7"), 51));
    EXPECT_EQ(p.runLimitThousands, 51);
    EXPECT_EQ(p.runLimit(), 51000);
    ASSERT_FALSE(parameters::set(p, QStringLiteral("CheckBox29"), 1));
    EXPECT_TRUE(p.avoidMonthNumbers);
}

// Every parameter has a lowercase key and a control name. Both must find the same descriptor and
// write the same field.
TEST(Parameters, KeyAndControlNameReachTheSameField)
{
    QStringList keys;
    QStringList controls;
    for (const parameters::Parameter &d : parameters::all()) {
        keys << d.keyName();
        controls << d.controlName();
        // find() accepts either the key or the control name.
        EXPECT_EQ(parameters::find(d.keyName()), &d) << d.key;
        EXPECT_EQ(parameters::find(d.controlName()), &d) << d.control;
        EXPECT_EQ(parameters::findControl(d.controlName()), &d) << d.control;
        // findControl() accepts only the control name, so a key gives nullptr.
        EXPECT_EQ(parameters::findControl(d.keyName()), nullptr) << d.key;
        EXPECT_EQ(d.value(GenerationParameters()), d.design) << d.key << ": a fresh set holds the design value";

        // A value other than the design value, set once by key and once by control name, lands
        // in the same field and in no other.
        const int other = d.design == d.maximum ? d.minimum : d.maximum;
        GenerationParameters byKey;
        GenerationParameters byControl;
        ASSERT_FALSE(parameters::set(byKey, d.keyName(), other)) << d.key;
        ASSERT_FALSE(parameters::set(byControl, d.controlName(), other)) << d.control;
        EXPECT_EQ(byKey, byControl) << d.key;
        // Every other parameter must still hold its design value after the write, which shows that
        // each descriptor writes only its own field.
        for (const parameters::Parameter &e : parameters::all())
            EXPECT_EQ(e.value(byKey), &e == &d ? other : e.design) << d.key << " changed " << e.key;
    }
    // removeDuplicates() returns how many entries it dropped, so 0 means that no key and no
    // control name is used twice.
    EXPECT_EQ(keys.removeDuplicates(), 0);
    EXPECT_EQ(controls.removeDuplicates(), 0);
    // Each key must already be lowercase.
    for (const QString &key : keys)
        EXPECT_EQ(key, key.toLower()) << key.toStdString();
}

// An error names the parameter in its stored spelling, not as typed. A key is given in lowercase,
// as in No-Hit-In-Window becoming no-hit-in-window, and a control name keeps its own case, as in
// updown8 becoming UpDown8.
TEST(Parameters, ErrorsNameTheParameterAsGiven)
{
    GenerationParameters p;
    EXPECT_EQ(parameters::setFromText(p, QStringLiteral("tips=13")),
              QStringLiteral("tips takes a position from 1 to 12, not 13."));
    EXPECT_EQ(parameters::setFromText(p, QStringLiteral("updown8=13")),
              QStringLiteral("UpDown8 takes a position from 1 to 12, not 13."));
    EXPECT_EQ(parameters::setFromText(p, QStringLiteral("No-Hit-In-Window=2")),
              QStringLiteral("no-hit-in-window is a check box and takes 0 or 1, not 2."));
    // Setting the check box to 0 by key clears noHitInWindow.
    ASSERT_FALSE(parameters::setFromText(p, QStringLiteral("no-hit-in-window=0")));
    EXPECT_FALSE(p.noHitInWindow);
    // The comparison with a fresh set that differs only in noHitInWindow shows that no other field
    // changed.
    EXPECT_EQ(p, [] {
        GenerationParameters q;
        q.noHitInWindow = false;
        return q;
    }());
}

// --- Acceptance checks -----------------------------------------------------------------------

namespace {

// The history the history checks of the table look at. Statistics window 01.01.2024 ..
// 30.03.2024; the recent window with N = 20 covers the 70 days before 30.03.2024.
QVector<DrawRecord> tableHistory()
{
    // The first and last records lie outside the dates, and the record on the start date must be
    // skipped too. Only the two inner draws can be counted.
    return {
        draw(2023, 12, 30, {1, 2, 3, 4, 5, 6, 7, 8}),          // before the window
        draw(2024, 1, 1, {10, 11, 12, 13, 14, 15, 16, 17}),    // on the start date: not in the window
        draw(2024, 1, 6, {5, 12, 19, 22, 30, 45, 41, 2}),      // in the window, not among the recent
        draw(2024, 3, 23, {20, 26, 33, 36, 39, 42, 1, 44}),    // in the window and among the recent
        draw(2024, 4, 6, {21, 23, 25, 27, 29, 31, 3, 9}),      // after the end date
    };
}

HistoryWindow tableWindow()
{
    // The empty braces give a default weekday selection.
    return HistoryWindow{drawdate::fromDate(QDate(2024, 1, 1)), drawdate::fromDate(QDate(2024, 3, 30)), {}};
}

// Index 0 is the last draw, 1 the second-last and 2 the third-last, as the LastDraw,
// SecondLastDraw and ThirdLastDraw cases below use them. Each holds six main numbers followed by
// two supplementary numbers.
RecentDraws tableRecent()
{
    RecentDraws r;
    r.draws[0] = {3, 9, 17, 22, 30, 41, 12, 45};
    r.draws[1] = {1, 2, 3, 4, 5, 6, 7, 8};
    r.draws[2] = {40, 41, 42, 43, 44, 45, 38, 39};
    return r;
}

// One row of the acceptance table. It holds the rule settings, the 1-based row the candidate is
// tested for, the tips already stored in earlier rows, a tip that must pass, and an optional tip
// that must fail with the given rejection.
struct FilterCase
{
    const char *name;
    std::function<void(GenerationParameters &)> set;
    int row;
    std::vector<Tip> earlierRows;
    Tip passes;
    std::optional<Tip> fails;
    Rejection rejection;
};

} // namespace

// The history is written to a temporary draw file, so that the file-reading reference checks and
// the in-memory fast checks see the same draws.
class AcceptanceTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("ZahlenAU.dat"));
        // ASSERT inside SetUp stops the test when the directory or file cannot be made.
        ASSERT_TRUE(DrawFile(path).rewrite(tableHistory()));
    }
    QTemporaryDir dir;
    QString path;
};

TEST_F(AcceptanceTable, EachRulePassesOneTipAndRejectsAnother)
{
    using P = GenerationParameters;
    // Worked example from the first row: the earlier row {1..6} shares 1, 2 and 3 with the failing
    // tip, which is more than the maximum of 2. The passing tip shares only 1 and 2. Rows whose
    // fails is nullopt check only that a tip passes, as when row 2 is too early for the lower
    // bound.
    const FilterCase cases[] = {
        {"upper bound of common numbers", [](P &p) { p.limitCommonWithTips = true; p.commonWithTipsMax = 2; }, 2,
         {{1, 2, 3, 4, 5, 6}}, {1, 2, 10, 20, 30, 40}, Tip{1, 2, 3, 20, 30, 40}, Rejection::Overlap},
        {"upper bound looks at the smallest overlap", [](P &p) { p.limitCommonWithTips = true; p.commonWithTipsMax = 2; }, 3,
         {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}, {1, 2, 3, 7, 30, 40}, Tip{1, 2, 3, 7, 8, 9}, Rejection::Overlap},
        {"pairwise bounds on every earlier row", [](P &p) { p.commonBoundsPerTip = true; p.commonWithTipsMax = 2; p.commonWithTipsMin = 0; }, 3,
         {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}, {1, 2, 7, 20, 30, 40}, Tip{1, 2, 3, 7, 30, 40}, Rejection::Overlap},
        {"pairwise lower bound", [](P &p) { p.commonBoundsPerTip = true; p.commonWithTipsMax = 5; p.commonWithTipsMin = 1; }, 3,
         {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}, {1, 7, 20, 30, 40, 45}, Tip{1, 20, 30, 40, 44, 45}, Rejection::Overlap},
        {"lower bound needs two earlier rows", [](P &p) { p.requireCommonWithTips = true; p.commonWithTipsMin = 1; }, 2,
         {{1, 2, 3, 4, 5, 6}}, {20, 21, 30, 40, 44, 45}, std::nullopt, Rejection::None},
        {"lower bound", [](P &p) { p.requireCommonWithTips = true; p.commonWithTipsMin = 1; }, 3,
         {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}, {1, 21, 30, 40, 44, 45}, Tip{20, 21, 30, 40, 44, 45}, Rejection::Overlap},
        {"forced pair", [](P &p) { p.forcePair = true; }, 1, {}, {5, 12, 13, 20, 31, 40}, Tip{5, 12, 14, 20, 31, 40},
         Rejection::ForcedPair},
        {"no run of three", [](P &p) { p.noRunOfThree = true; }, 1, {}, {7, 8, 10, 11, 31, 40}, Tip{7, 8, 9, 20, 31, 40},
         Rejection::RunOfThree},
        {"sum too small", [](P &p) { p.sumMin = 50; p.sumMax = 250; }, 1, {}, {1, 2, 3, 4, 5, 35},
         Tip{1, 2, 3, 4, 5, 6}, Rejection::Sum},
        {"sum too large", [](P &p) { p.sumMin = 50; p.sumMax = 250; }, 1, {}, {5, 40, 41, 42, 43, 44},
         Tip{40, 41, 42, 43, 44, 45}, Rejection::Sum},
        {"last draw, row 1 compares all eight", [](P &p) { p.limitLastDraw = true; p.lastDrawMax = 1; }, 1, {},
         {12, 20, 25, 33, 40, 44}, Tip{12, 17, 20, 25, 33, 45}, Rejection::LastDraw},
        {"last draw, row 2 leaves the second supplementary out", [](P &p) { p.limitLastDraw = true; p.lastDrawMax = 1; }, 2,
         {{0, 0, 0, 0, 0, 0}}, {12, 20, 25, 33, 40, 45}, Tip{12, 17, 20, 25, 33, 45}, Rejection::LastDraw},
        {"limit 0 is not compared in row 1", [](P &p) { p.limitLastDraw = true; p.lastDrawMax = 0; }, 1, {},
         {3, 9, 17, 22, 30, 41}, std::nullopt, Rejection::None},
        {"limit 0 is compared in row 4", [](P &p) { p.limitLastDraw = true; p.lastDrawMax = 0; }, 4,
         {{}, {}, {}}, {10, 20, 25, 33, 40, 44}, Tip{3, 20, 25, 33, 40, 44}, Rejection::LastDraw},
        {"second-last draw", [](P &p) { p.limitSecondLastDraw = true; p.secondLastDrawMax = 1; }, 1, {}, {1, 20, 25, 33, 40, 44},
         Tip{1, 8, 25, 33, 40, 44}, Rejection::SecondLastDraw},
        {"third-last draw", [](P &p) { p.limitThirdLastDraw = true; p.thirdLastDrawMax = 2; }, 7, {{}, {}, {}, {}, {}, {}},
         {1, 20, 25, 38, 39, 44}, Tip{1, 20, 25, 38, 40, 44}, Rejection::ThirdLastDraw},
        {"even numbers", [](P &p) { p.requireEven = true; p.evenMin = 3; }, 1, {}, {2, 4, 6, 7, 9, 11},
         Tip{2, 4, 7, 9, 11, 13}, Rejection::Even},
        {"odd numbers", [](P &p) { p.requireOdd = true; p.oddMin = 4; }, 1, {}, {1, 3, 5, 7, 10, 20},
         Tip{1, 3, 5, 10, 20, 30}, Rejection::Odd},
        {"hits in the statistics window", [](P &p) { p.noHitInWindow = true; p.hitsInWindow = 5; }, 1, {},
         {5, 12, 19, 33, 40, 44}, Tip{5, 12, 19, 22, 41, 44}, Rejection::WindowHistory},
        {"the start date itself is outside the window", [](P &p) { p.noHitInWindow = true; p.hitsInWindow = 3; }, 2,
         {{}}, {10, 11, 12, 20, 31, 40}, Tip{5, 12, 19, 20, 31, 40}, Rejection::WindowHistory},
        {"hits in the last draws", [](P &p) { p.noHitInRecent = true; p.hitsInRecent = 3; p.recentDraws = 20; }, 2, {{}},
         {5, 12, 19, 24, 31, 40}, Tip{1, 20, 26, 31, 37, 40}, Rejection::RecentHistory},
        {"primes", [](P &p) { p.requirePrimes = true; p.primesMin = 2; }, 1, {}, {2, 3, 8, 10, 12, 14},
         Tip{2, 4, 6, 8, 10, 12}, Rejection::Primes},
        {"first failing rule is reported", [](P &p) { p.requirePrimes = true; p.primesMin = 6; p.sumMin = 100; }, 1, {},
         {2, 3, 5, 7, 41, 43}, Tip{2, 4, 6, 8, 10, 12}, Rejection::Sum},
    };
    const RecentDraws recent = tableRecent();
    const QVector<DrawRecord> records = tableHistory();
    for (const FilterCase &c : cases) {
        // All rules start off, and the case then switches on only the rules it tests, so any
        // rejection comes from those rules.
        GenerationParameters p = test::allRulesOff();
        c.set(p);
        SheetMemory memory;
        // Earlier rows are stored under row numbers 1 upward, one per entry of earlierRows.
        for (size_t i = 0; i < c.earlierRows.size(); ++i)
            memory.store(static_cast<int>(i) + 1, c.earlierRows[i]);
        FastHistoryChecks fast(records, tableWindow());
        ReferenceHistoryChecks reference(path, tableWindow());
        // Both implementations must give the same answer for every case.
        for (HistoryChecks *h : {static_cast<HistoryChecks *>(&fast), static_cast<HistoryChecks *>(&reference)}) {
            EXPECT_EQ(testCandidate(c.passes, c.row, memory, recent, p, *h), Rejection::None) << c.name;
            if (c.fails) {
                EXPECT_EQ(testCandidate(*c.fails, c.row, memory, recent, p, *h), c.rejection) << c.name;
            }
        }
        // The reference checks read the file, and no read error may appear for the valid temporary
        // file.
        EXPECT_TRUE(reference.error().isEmpty());
    }
}

TEST_F(AcceptanceTable, UnreadableDrawFileIsReported)
{
    // Only the statistics-window rule is on, so this check is the one that needs the missing file.
    GenerationParameters p = test::allRulesOff();
    p.noHitInWindow = true;
    ReferenceHistoryChecks reference(dir.filePath(QStringLiteral("missing.dat")), tableWindow());
    // The missing file gives ReadError instead of a pass or a history rejection, and the checks
    // keep an error text.
    EXPECT_EQ(testCandidate({1, 2, 3, 4, 5, 6}, 1, {}, {}, p, reference), Rejection::ReadError);
    EXPECT_FALSE(reference.error().isEmpty());
}

// N recent draws span N * 3.5 days: 20 gives 70 days and 21 gives 73.5. dreierodervierer() returns
// true when no draw in that span reaches the hit count.
TEST(HistoryChecks, RecentWindowIsMeasuredInDays)
{
    // N = 20: 70 days before the end date; a draw exactly 70 days before is outside (strictly
    // after), one 69 days before is inside. With all weekdays on a Tuesday draw counts too.
    const QDate end(2024, 3, 30);
    const QVector<DrawRecord> records = {
        draw(end.addDays(-70), {1, 2, 3, 4, 5, 6, 0, 0}),
        draw(end.addDays(-69), {11, 12, 13, 14, 15, 16, 0, 0}),
    };
    const HistoryWindow window{drawdate::fromDate(QDate(2000, 1, 1)), drawdate::fromDate(end), {}};
    FastHistoryChecks fast(records, window);
    // The tip shares three numbers with the draw 70 days back, but that draw lies outside the
    // span, so the tip passes.
    EXPECT_TRUE(fast.dreierodervierer({1, 2, 3, 20, 30, 40}, 3, 20));
    EXPECT_FALSE(fast.dreierodervierer({11, 12, 13, 20, 30, 40}, 3, 20));
    EXPECT_FALSE(fast.dreierodervierer({1, 2, 3, 20, 30, 40}, 3, 21)) << "N = 21 reaches 73.5 days back";
    // Only Saturdays: 30.03.2024 - 69 days is a Sunday, which counts as a Saturday draw.
    const HistoryWindow saturdays{window.start, window.end, WeekdaySelection{true, false, false}};
    FastHistoryChecks onlySaturday(records, saturdays);
    // With only the Saturday box set, the Sunday draw still counts, so it falls inside the span
    // and the tip is refused.
    EXPECT_FALSE(onlySaturday.dreierodervierer({11, 12, 13, 20, 30, 40}, 3, 20));
    const HistoryWindow wednesdays{window.start, window.end, WeekdaySelection{false, true, false}};
    FastHistoryChecks onlyWednesday(records, wednesdays);
    // With only the Wednesday box set, the Sunday draw is dropped, so the tip passes.
    EXPECT_TRUE(onlyWednesday.dreierodervierer({11, 12, 13, 20, 30, 40}, 3, 20));
}

// Three bit-set variants are compared with a plain per-draw count: one built in one go, one grown
// by append, and one keeping subsets. For every hit count 0..8, anyReaches(tip, x) must equal
// "some draw has at least x hits".
TEST(HistoryChecks, BitSetsAgreeWithTheComparisonOnEveryDraw)
{
    // Damaged records are part of the test: a supplementary number that repeats a main number
    // or the other supplementary number, bytes 0 and above 45.
    QVector<DrawRecord> records = test::bundledHistory();
    // The bundled history must have exactly 2053 draws, so the damaged records appended after it
    // start at index 2053.
    ASSERT_EQ(records.size(), 2053);
    records.append(draw(2026, 1, 3, {1, 2, 3, 4, 5, 6, 1, 2}));
    records.append(draw(2026, 1, 10, {7, 8, 9, 10, 11, 12, 13, 13}));
    records.append(draw(2026, 1, 17, {200, 0, 14, 14, 15, 16, 60, 0}));
    // Slices of every size around the 64-draw words, so that the best hit count varies from
    // tip to tip; the damaged records are in every slice.
    Random random(99);
    for (qsizetype size : {0, 1, 20, 63, 64, 65, 130, 2053}) {
        // Each slice is the first size draws plus the three damaged ones.
        QVector<DrawRecord> slice = records.mid(0, size);
        slice += records.mid(2053);
        const DrawBitsets sets(slice);
        // Added one at a time, into room that is too small as well as into enough room.
        DrawBitsets grown = DrawBitsets::withCapacity(size % 2 == 0 ? 1 : slice.size());
        for (const DrawRecord &r : slice)
            grown.append(r);
        // With the subsets kept: from the start, and switched on halfway.
        DrawBitsets indexed = DrawBitsets::withCapacity(slice.size());
        // Even sizes keep subsets from the first draw, and odd sizes switch this on halfway
        // through, with both paths appending into the same structure.
        if (size % 2 == 0)
            indexed.keepSubsets();
        for (qsizetype i = 0; i < slice.size(); ++i) {
            if (i == slice.size() / 2)
                indexed.keepSubsets();
            indexed.append(slice[i]);
        }
        // Counts how many tips had each best hit count from 0 to 8.
        std::array<int, 9> bestSeen{};
        for (int i = 0; i < 300; ++i) {
            Tip tip = test::randomTip(random);
            // The first three tips are aimed at the three damaged records, so their odd numbers
            // are actually hit.
            if (i < 3) // the damaged records' own numbers
                tip = i == 0 ? Tip{1, 2, 30, 31, 32, 33} : i == 1 ? Tip{7, 13, 30, 31, 32, 33} : Tip{14, 15, 16, 30, 31, 32};
            int best = 0;
            for (const DrawRecord &r : slice)
                best = std::max(best, historyHits(tip, r));
            ++bestSeen[static_cast<size_t>(best)];
            for (int x = 0; x <= 8; ++x)
                ASSERT_EQ(sets.anyReaches(tip, x), best >= x) << "slice " << size << " tip " << i << " x " << x;
            for (int x = 0; x <= 8; ++x)
                ASSERT_EQ(grown.anyReaches(tip, x), best >= x) << "grown slice " << size << " tip " << i << " x " << x;
            for (int x = 0; x <= 8; ++x)
                ASSERT_EQ(indexed.anyReaches(tip, x), best >= x) << "indexed slice " << size << " tip " << i << " x " << x;
        }
        // At 130 draws both a best of 3 and a best of 4 must occur, so the check has met more than
        // one threshold.
        if (size == 130) {
            EXPECT_GT(bestSeen[3] * bestSeen[4], 0) << "tips with a best of 3 and of 4 hits were both seen";
        }
    }
    // Record 2053 is {1,2,3,4,5,6} with supplementary numbers 1 and 2. The tip {1,2,30,31,32,33}
    // therefore counts 2 main hits plus both supplementary numbers, 4 in all.
    EXPECT_EQ(historyHits({1, 2, 30, 31, 32, 33}, records[2053]), 4) << "2 main hits and both supplementary";
    // With no draws, even x = 0 gives false, because no draw exists that could reach it.
    EXPECT_FALSE(DrawBitsets(QVector<DrawRecord>()).anyReaches({1, 2, 3, 4, 5, 6}, 0)) << "no draw, no hit";
}

// --- Lucky number ----------------------------------------------------------------

TEST(LuckyNumber, SeedsFromTheAnswer)
{
    // Thirty empty messages come first, so the three texts sit at indexes 30, 31 and 32, where the
    // lucky-number functions read them.
    const MessageTable messages(QStringList() << QString() << QString() << QString() << QString() << QString()
                                              << QString() << QString() << QString() << QString() << QString()
                                              << QString() << QString() << QString() << QString() << QString()
                                              << QString() << QString() << QString() << QString() << QString()
                                              << QString() << QString() << QString() << QString() << QString()
                                              << QString() << QString() << QString() << QString() << QString()
                                              << QStringLiteral("Glückszahl ") << QStringLiteral("Bitte:")
                                              << QStringLiteral("Glückszahl gesetzt:"));
    // The caption is message 30 followed by the allowed range.
    EXPECT_EQ(luckynumber::caption(messages), QStringLiteral("Glückszahl (1-99999999)?"));
    EXPECT_EQ(luckynumber::prompt(messages), QStringLiteral("Bitte:"));

    Random r(0);
    // The preset is one draw below 99999 from seed 0. The seed becomes 1, and (1 * 99999) >> 32 is
    // 0.
    EXPECT_EQ(luckynumber::preset(r), QStringLiteral("0")) << "one draw below 99999";
    EXPECT_EQ(r.seed(), 1u);

    // A number that parses is stored as the new seed. The reply is message 32 followed by the
    // number as typed.
    EXPECT_EQ(luckynumber::apply(r, QStringLiteral("12345"), messages), QStringLiteral("Glückszahl gesetzt: 12345"));
    EXPECT_EQ(r.seed(), 12345u);
    EXPECT_EQ(luckynumber::apply(r, QStringLiteral("-1"), messages), QStringLiteral("Glückszahl gesetzt: -1"));
    // -1 becomes 0xFFFFFFFF when stored as a 32-bit seed.
    EXPECT_EQ(r.seed(), 0xFFFFFFFFu) << "no range check: a negative number wraps";
    EXPECT_TRUE(luckynumber::apply(r, QStringLiteral("Glück"), messages).isEmpty()) << "letters: no text";
    EXPECT_EQ(r.seed(), 0xFFFFFFFFu) << "letters leave the generator as it was";
    // A number too large for 32 bits is refused the same way letters are: no text is returned and
    // the seed is unchanged.
    EXPECT_TRUE(luckynumber::apply(r, QStringLiteral("99999999999"), messages).isEmpty()) << "beyond 32 bits";
    EXPECT_EQ(r.seed(), 0xFFFFFFFFu);

    // The generators are default-constructed, so equal output afterwards comes only from applying
    // the same lucky number.
    Random a, b;
    luckynumber::apply(a, QStringLiteral("4711"), messages);
    luckynumber::apply(b, QStringLiteral("4711"), messages);
    EXPECT_EQ(a.below(45), b.below(45)) << "the same lucky number gives the same sequence";
}
