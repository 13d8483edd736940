/*
 * Tests how a tip row is judged under two prize tables. PrizeRule::Saturday2020 covers Saturday
 * and Sunday-dated draws from 10 October 2020 on. PrizeRule::Classic covers earlier draws, Monday
 * and Wednesday draws, and calls given only numbers. komplettcheck fills per-row Comparison
 * results, hit statistics and a winning-row count, and compareRows applies each draw's own rule.
 * prize::odds counts the winning rows of a division out of 8,145,060. oddsText and divisionHint
 * format those odds in a given locale.
 */
#include "TestSupport.h"

#include "history/CurrentDraw.h"
#include "history/DrawDate.h"
#include "sheet/Evaluation.h"
#include "sheet/PrizeDivision.h"
#include "statistics/TipSearch.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zahlora;

namespace {

// The draw of every case: main numbers 1..6, supplementary numbers 7 and 8.
const std::array<int, 8> zahl{1, 2, 3, 4, 5, 6, 7, 8};

// A row with `hits` main numbers, the supplementary numbers asked for, and numbers the draw
// does not hold (20, 21, ..) for the rest.
TipSheet::Row rowWith(int hits, bool first, bool second)
{
    // Trace for rowWith(3, true, false): 1, 2, 3, then 7, then 20 and 21 to reach six fields.
    std::vector<int> numbers;
    for (int n = 1; n <= hits; ++n)
        numbers.push_back(n);
    if (first)
        numbers.push_back(7);
    if (second)
        numbers.push_back(8);
    for (int n = 20; numbers.size() < 6; ++n)
        numbers.push_back(n);
    TipSheet::Row row;
    for (int f = 0; f < 6; ++f)
        row[f] = QString::number(numbers[f]);
    return row;
}

struct DivisionCase
{
    const char *name;
    QDate date;
    int hits;
    bool first;
    bool second;
    int division; // 0: no win
};

// Saturday draws on both sides of 10 October 2020, a Sunday-dated draw (counted as Saturday),
// and Monday and Wednesday draws after the change, which keep the older table.
const QDate saturdayBefore(2020, 10, 3);
const QDate sundayBefore(2020, 10, 4);
const QDate firstNewSaturday(2020, 10, 10);
const QDate sundayAfter(2020, 10, 11);
const QDate saturday2025(2025, 12, 27);
// Wednesday and Monday of the same week as saturday2025.
const QDate wednesday2025(2025, 12, 24);
const QDate monday2025(2025, 12, 22);

class PrizeDivisionOfDraw : public ::testing::TestWithParam<DivisionCase>
{
};

TEST_P(PrizeDivisionOfDraw, DecidesTheRowsDivisionAndWin)
{
    const DivisionCase &c = GetParam();
    TipSheet sheet;
    sheet.fields[0] = rowWith(c.hits, c.first, c.second);
    CurrentDraw draw;
    draw.datum1 = drawdate::fromDate(c.date);
    draw.zahl = zahl;

    // Given a CurrentDraw, komplettcheck takes the prize rule from its datum1 date.
    const SheetEvaluation e = komplettcheck(sheet, draw);
    const Comparison &cmp = e.rows[0].comparison;
    ASSERT_TRUE(e.rows[0].evaluated);
    // gewinn counts main-number hits only, whatever supplementary numbers the row holds.
    EXPECT_EQ(cmp.gewinn, c.hits);
    EXPECT_EQ(cmp.division(), c.division);
    EXPECT_EQ(cmp.wins(), c.division > 0);
    EXPECT_EQ(e.winningRows, c.division > 0 ? 1 : 0);
    // The counts stay counts of hits, whatever the prize table.
    EXPECT_EQ(e.statistik[c.hits][c.first ? 1 : 0], 1);
    EXPECT_EQ(e.highest, c.hits);
}

// Where the tables differ: the new table pays division 6 for three hits alone and nothing for two
// or one with both supplementary numbers. The classic table does the reverse. Division 2 is five
// hits with either supplementary number in both.
INSTANTIATE_TEST_SUITE_P(
    BothEras, PrizeDivisionOfDraw,
    ::testing::Values(
        // Saturday draws since 10 October 2020.
        DivisionCase{"New_Six", firstNewSaturday, 6, false, false, 1},
        DivisionCase{"New_FiveAndFirst", firstNewSaturday, 5, true, false, 2},
        DivisionCase{"New_FiveAndSecond", saturday2025, 5, false, true, 2},
        DivisionCase{"New_Five", saturday2025, 5, false, false, 3},
        DivisionCase{"New_Four", saturday2025, 4, false, false, 4},
        DivisionCase{"New_FourAndBoth", saturday2025, 4, true, true, 4},
        DivisionCase{"New_ThreeAndFirst", saturday2025, 3, true, false, 5},
        DivisionCase{"New_ThreeAndSecond", saturday2025, 3, false, true, 5},
        DivisionCase{"New_ThreeAndBoth", saturday2025, 3, true, true, 5},
        DivisionCase{"New_ThreeAlone", saturday2025, 3, false, false, 6},
        DivisionCase{"New_ThreeAloneFirstDay", firstNewSaturday, 3, false, false, 6},
        DivisionCase{"New_ThreeAloneSunday", sundayAfter, 3, false, false, 6},
        DivisionCase{"New_TwoAndBoth", saturday2025, 2, true, true, 0},
        DivisionCase{"New_OneAndBoth", firstNewSaturday, 1, true, true, 0},
        DivisionCase{"New_TwoAndFirst", saturday2025, 2, true, false, 0},
        DivisionCase{"New_Two", saturday2025, 2, false, false, 0},
        DivisionCase{"New_NoneAndBoth", saturday2025, 0, true, true, 0},
        // Saturday draws before the change.
        DivisionCase{"Old_Six", saturdayBefore, 6, false, false, 1},
        DivisionCase{"Old_FiveAndFirst", saturdayBefore, 5, true, false, 2},
        DivisionCase{"Old_FiveAndSecond", saturdayBefore, 5, false, true, 2},
        DivisionCase{"Old_Five", saturdayBefore, 5, false, false, 3},
        DivisionCase{"Old_Four", saturdayBefore, 4, false, false, 4},
        DivisionCase{"Old_ThreeAndFirst", saturdayBefore, 3, true, false, 5},
        DivisionCase{"Old_ThreeAndBoth", saturdayBefore, 3, true, true, 5},
        DivisionCase{"Old_ThreeAlone", saturdayBefore, 3, false, false, 0},
        DivisionCase{"Old_ThreeAloneSunday", sundayBefore, 3, false, false, 0},
        DivisionCase{"Old_TwoAndBoth", saturdayBefore, 2, true, true, 6},
        DivisionCase{"Old_OneAndBoth", sundayBefore, 1, true, true, 6},
        DivisionCase{"Old_TwoAndFirst", saturdayBefore, 2, true, false, 0},
        DivisionCase{"Old_OneAndSecond", saturdayBefore, 1, false, true, 0},
        DivisionCase{"Old_NoneAndBoth", saturdayBefore, 0, true, true, 0},
        // Monday and Wednesday draws keep the older table after the change.
        DivisionCase{"Weekday_Six", wednesday2025, 6, false, false, 1},
        DivisionCase{"Weekday_FiveAndSecond", monday2025, 5, false, true, 2},
        DivisionCase{"Weekday_Five", wednesday2025, 5, false, false, 3},
        DivisionCase{"Weekday_Four", monday2025, 4, true, false, 4},
        DivisionCase{"Weekday_ThreeAndSecond", wednesday2025, 3, false, true, 5},
        DivisionCase{"Weekday_ThreeAlone", wednesday2025, 3, false, false, 0},
        DivisionCase{"Weekday_ThreeAloneMonday", monday2025, 3, false, false, 0},
        DivisionCase{"Weekday_TwoAndBoth", wednesday2025, 2, true, true, 6},
        DivisionCase{"Weekday_OneAndBoth", monday2025, 1, true, true, 6},
        DivisionCase{"Weekday_TwoAndFirst", wednesday2025, 2, true, false, 0},
        DivisionCase{"Weekday_NoneAndBoth", monday2025, 0, true, true, 0}),
    [](const ::testing::TestParamInfo<DivisionCase> &info) { return std::string(info.param.name); });

TEST(PrizeRule, FollowsTheDrawsWeekdayAndDate)
{
    // 3 October is the last classic Saturday and 10 October the first new one. Wednesday 14
    // October stays classic.
    EXPECT_EQ(prize::ruleFor(QDate(2020, 10, 3)), PrizeRule::Classic);
    EXPECT_EQ(prize::ruleFor(QDate(2020, 10, 10)), PrizeRule::Saturday2020);
    EXPECT_EQ(prize::ruleFor(QDate(2020, 10, 11)), PrizeRule::Saturday2020) << "a Sunday date counts as Saturday";
    EXPECT_EQ(prize::ruleFor(QDate(2020, 10, 14)), PrizeRule::Classic);
    EXPECT_EQ(prize::ruleFor(drawdate::fromDate(QDate(2025, 12, 27))), PrizeRule::Saturday2020);
    // ruleFor accepts a drawdate value or a QDate. 0.0 and an invalid QDate both give Classic.
    EXPECT_EQ(prize::ruleFor(0.0), PrizeRule::Classic) << "no draw";
    EXPECT_EQ(prize::ruleFor(QDate()), PrizeRule::Classic);
}

TEST(PrizeRule, NumbersAloneKeepTheClassicRule)
{
    // A caller that passes only the numbers gets the older table; the draw's date changes it.
    TipSheet sheet;
    sheet.fields[0] = rowWith(3, false, false);
    EXPECT_FALSE(komplettcheck(sheet, zahl).rows[0].comparison.wins());
    // An explicit rule overrides the Classic default. Passing false as the fourth argument leaves
    // winningRows at 0 even for a winning row.
    EXPECT_TRUE(komplettcheck(sheet, zahl, PrizeRule::Saturday2020).rows[0].comparison.wins());
    EXPECT_EQ(komplettcheck(sheet, zahl, PrizeRule::Saturday2020, false).winningRows, 0) << "disabled";
}

TEST(PrizeRule, TipSearchComparesByTheRuleOfEachDraw)
{
    TipSheet sheet;
    sheet.fields[0] = rowWith(3, false, false);
    // Same row, same numbers, one week apart: only the later date pays.
    const auto before = statistics::compareRows(sheet, test::draw(2020, 10, 3, {1, 2, 3, 4, 5, 6, 7, 8}));
    const auto after = statistics::compareRows(sheet, test::draw(2020, 10, 10, {1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(before[0].wins());
    EXPECT_EQ(after[0].division(), 6);
}

struct OddsCase
{
    const char *name;
    PrizeRule rule;
    int division;
    qint64 rows;        // winning rows among the 8,145,060, derived by hand below
    const char *german; // the odds text with German digit grouping
};

class PrizeOdds : public ::testing::TestWithParam<OddsCase>
{
};

// oddsText divides the total by the rows and rounds. For example, 8,145,060 / 11,115 ≈ 732.8 gives
// "1 : 733", grouped with German dots.
TEST_P(PrizeOdds, CountsTheWinningRows)
{
    const OddsCase &c = GetParam();
    const prize::Odds o = prize::odds(c.rule, c.division);
    EXPECT_EQ(o.total, 8145060);
    EXPECT_EQ(o.rows, c.rows);
    EXPECT_EQ(prize::oddsText(c.rule, c.division, QLocale(QLocale::German)), QString::fromUtf8(c.german));
}

// With 6 main numbers, 2 supplementary numbers and 37 others: C(6,h) ways for the main hits,
// the rest from the supplementary numbers and the others.
INSTANTIATE_TEST_SUITE_P(
    BothRules, PrizeOdds,
    ::testing::Values(
        OddsCase{"Div1", PrizeRule::Saturday2020, 1, 1, "1 : 8.145.060"},
        OddsCase{"Div2", PrizeRule::Saturday2020, 2, 6 * 2, "1 : 678.755"},                // C(6,5)·2
        OddsCase{"Div3", PrizeRule::Saturday2020, 3, 6 * 37, "1 : 36.689"},                // C(6,5)·37
        OddsCase{"Div4", PrizeRule::Saturday2020, 4, 15 * 741, "1 : 733"},                 // C(6,4)·C(39,2)
        OddsCase{"Div5", PrizeRule::Saturday2020, 5, 20 * (9139 - 7770), "1 : 297"},       // C(6,3)·(C(39,3)−C(37,3))
        OddsCase{"Div6New", PrizeRule::Saturday2020, 6, 20 * 7770, "1 : 52"},             // C(6,3)·C(37,3)
        OddsCase{"Div6Classic", PrizeRule::Classic, 6, 6 * 7770 + 15 * 666, "1 : 144"},   // C(6,1)·C(37,3) + C(6,2)·C(37,2)
        OddsCase{"Div4Classic", PrizeRule::Classic, 4, 15 * 741, "1 : 733"},
        OddsCase{"NoDivision", PrizeRule::Classic, 7, 0, ""},
        OddsCase{"NoWin", PrizeRule::Saturday2020, 0, 0, ""}),
    [](const ::testing::TestParamInfo<OddsCase> &info) { return std::string(info.param.name); });

TEST(PrizeOddsRounding, HalvesGoToTheEvenNeighbour)
{
    // One in 5/2 = 2.5 rounds to the even 2. 7/2 = 3.5 rounds to 4, and 8/3 ≈ 2.67 rounds to 3. No
    // winning rows give 0 instead of a division by zero.
    EXPECT_EQ((prize::Odds{2, 5}.oneIn()), 2);
    EXPECT_EQ((prize::Odds{2, 7}.oneIn()), 4);
    EXPECT_EQ((prize::Odds{3, 8}.oneIn()), 3);
    EXPECT_EQ((prize::Odds{0, 8}.oneIn()), 0);
}

TEST(PrizeHint, NamesTheDivisionAndItsOdds)
{
    const QString pattern = QStringLiteral("Gewinnklasse %1 – Chance %2");
    const QLocale german(QLocale::German);
    // %1 takes the division and %2 the odds text in the given locale's grouping.
    EXPECT_EQ(prize::divisionHint(PrizeRule::Saturday2020, 3, pattern, german),
              QStringLiteral("Gewinnklasse 3 – Chance 1 : 36.689"));
    EXPECT_EQ(prize::divisionHint(PrizeRule::Classic, 6, QStringLiteral("Division %1, odds %2"), QLocale(QLocale::English)),
              QStringLiteral("Division 6, odds 1 : 144"));
    // Division 0 is no win, and the hint is empty.
    EXPECT_TRUE(prize::divisionHint(PrizeRule::Classic, 0, pattern, german).isEmpty());
}

} // namespace
