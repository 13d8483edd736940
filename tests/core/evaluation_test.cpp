/*
 * Tests the rules for evaluating a tip sheet against one draw: the input rule for a single field,
 * the control names of the sheet's fields and labels, the winning rule, the hit count for one row
 * (`zettelcheck`), and the whole-sheet pass (`komplettcheck`) with its statistics and sorted
 * write-back. Every row is checked against the same eight-number draw, whose last two positions
 * hold the extra numbers 41 and 2.
 */
#include "sheet/Evaluation.h"
#include "sheet/TipSheet.h"

#include <gtest/gtest.h>

using namespace zahlora;

namespace {

// Builds a sheet row from texts by position; positions beyond the given texts keep their default
// empty value, which is how incomplete rows are made.
TipSheet::Row row(std::initializer_list<const char *> texts)
{
    TipSheet::Row r;
    int i = 0;
    for (const char *t : texts)
        r[i++] = QString::fromLatin1(t);
    return r;
}

// The first six numbers are the main numbers. 41 and 2 sit in the two extra positions, so a tip
// holding 41 gains a supplementary hit without a main hit.
const std::array<int, 8> drawWith41and2{5, 12, 19, 22, 30, 45, 41, 2};

} // namespace

TEST(InputRule, KeepsOnlyNumbersOneToFortyFive)
{
    // The cases show that a single leading zero is dropped ("07" gives 7), a leading plus is
    // accepted, and "046" is refused even though it would give 46.
    const std::pair<const char *, const char *> cases[] = {
        {"07", "7"}, {"45", "45"}, {"1", "1"}, {"46", ""}, {"0", ""}, {"-3", ""},
        {"a", ""},   {"", ""},     {"7a", ""}, {"046", ""}, {"+9", "9"}};
    for (const auto &[in, out] : cases)
        EXPECT_EQ(sheet::normalizeField(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST(SheetNames, FollowTheRowTable)
{
    // The numbering is not one formula: row 5 ends at Edit36 but row 6 starts at Edit43, and row 7
    // ends at Edit54 while row 8 starts at Edit56. The expected names are therefore pinned row by
    // row.
    EXPECT_EQ(sheet::fieldName(0, 0), QStringLiteral("Edit1"));
    EXPECT_EQ(sheet::fieldName(5, 5), QStringLiteral("Edit36"));
    EXPECT_EQ(sheet::fieldName(6, 0), QStringLiteral("Edit43"));
    EXPECT_EQ(sheet::fieldName(7, 5), QStringLiteral("Edit54"));
    EXPECT_EQ(sheet::fieldName(8, 0), QStringLiteral("Edit56"));
    EXPECT_EQ(sheet::fieldName(11, 5), QStringLiteral("Edit79"));
    EXPECT_EQ(sheet::rowLabelName(9), QStringLiteral("Label61"));
    EXPECT_EQ(sheet::hitsLabelName(11), QStringLiteral("Label70"));
    EXPECT_EQ(sheet::sumLabelName(6), QStringLiteral("Label49"));
}

struct WinCase
{
    const char *name;
    int gewinn;
    bool zusatz;
    bool super;
    bool wins;
    const char *text;
};

class WinningRule : public ::testing::TestWithParam<WinCase>
{
};

TEST_P(WinningRule, Decides)
{
    const WinCase &c = GetParam();
    Comparison cmp;
    cmp.gewinn = c.gewinn;
    cmp.zusatz = c.zusatz;
    cmp.super = c.super;
    EXPECT_EQ(cmp.wins(), c.wins);
    EXPECT_EQ(cmp.hitsText(), QString::fromLatin1(c.text));
}

// Four or more hits win alone. Fewer hits win only with both extra flags, and then only with at
// least one hit: 2+Z+Z and 1+Z+Z win, 0+Z+Z does not. `hitsText` appends " + Z" once per set flag.
INSTANTIATE_TEST_SUITE_P(
    Rule, WinningRule,
    ::testing::Values(WinCase{"SixHits", 6, false, false, true, "6"},
                      WinCase{"FourHits", 4, false, false, true, "4"},
                      WinCase{"ThreeAlone", 3, false, false, false, "3"},
                      WinCase{"ThreeAndFirst", 3, true, false, true, "3 + Z"},
                      WinCase{"ThreeAndSecond", 3, false, true, true, "3 + Z"},
                      WinCase{"ThreeAndBoth", 3, true, true, true, "3 + Z + Z"},
                      WinCase{"TwoAndBoth", 2, true, true, true, "2 + Z + Z"},
                      WinCase{"TwoAndOne", 2, true, false, false, "2 + Z"},
                      WinCase{"OneAndBoth", 1, true, true, true, "1 + Z + Z"},
                      WinCase{"NoneAndBoth", 0, true, true, false, "0 + Z + Z"}),
    [](const ::testing::TestParamInfo<WinCase> &info) { return std::string(info.param.name); });

TEST(Zettelcheck, MarksMainAndSupplementaryHits)
{
    const Comparison c = zettelcheck(std::array<int, 6>{5, 12, 19, 30, 41, 44}, drawWith41and2);
    EXPECT_EQ(c.gewinn, 4);
    EXPECT_TRUE(c.zusatz);
    EXPECT_FALSE(c.super);
    // `treffer` marks each tip position: 1 for a main hit (5, 12, 19, 30) and 2 for the tip's 41,
    // which matches the first extra number.
    EXPECT_EQ(c.treffer, (std::array<int, 8>{1, 1, 1, 1, 2, 0, 0, 0}));
}

TEST(Zettelcheck, ZerosAreUnusedPositions)
{
    // Of the nonzero numbers, 12 and 45 both hit; the zeros count neither as hits nor as a
    // stopping point.
    const Comparison c = zettelcheck(std::array<int, 6>{0, 0, 12, 0, 45, 0}, drawWith41and2);
    EXPECT_EQ(c.gewinn, 2);
    EXPECT_FALSE(c.zusatz);
}

TEST(Zettelcheck, StopsAtTextThatIsNoNumber)
{
    // Only the first main number is compared against the positions before the bad text.
    const Comparison c = zettelcheck(row({"5", "12", "x", "19", "30", "41"}), drawWith41and2);
    EXPECT_EQ(c.gewinn, 1);
    EXPECT_FALSE(c.zusatz);
}

TEST(Zettelcheck, RepeatedNumbersNeverCountAPositionTwice)
{
    // A damaged draw that repeats a number cannot push the hits past six.
    const Comparison c = zettelcheck(std::array<int, 6>{7, 7, 7, 7, 7, 7}, {7, 7, 7, 7, 7, 7, 7, 7});
    // The count stops at six even though every draw position matches every tip number.
    EXPECT_EQ(c.gewinn, 6);
}

TEST(Komplettcheck, EvaluatesCompleteRowsOnly)
{
    TipSheet sheet;
    sheet.fields[0] = row({"44", "41", "30", "19", "12", "5"});
    sheet.fields[1] = row({"40", "3", "17", "9", "25", "1"});
    sheet.fields[2] = row({"5", "12", "", "22", "30", "45"});
    const SheetEvaluation e = komplettcheck(sheet, drawWith41and2);

    const RowEvaluation &first = e.rows[0];
    ASSERT_TRUE(first.evaluated);
    EXPECT_EQ(first.sorted, (std::array<int, 6>{5, 12, 19, 30, 41, 44}));
    // The sum is that of the sorted row: 5+12+19+30+41+44 = 151.
    EXPECT_EQ(first.sum, 151);
    EXPECT_EQ(first.comparison.hitsText(), QStringLiteral("4 + Z"));
    EXPECT_TRUE(first.comparison.wins());
    EXPECT_EQ(e.rows[1].sorted, (std::array<int, 6>{1, 3, 9, 17, 25, 40}));
    EXPECT_FALSE(e.rows[2].evaluated);
    // `statistik` is indexed by main hits and then by the supplementary flag: row 0 (4 + Z) lands
    // in [4][1], and row 1, with no hit at all, lands in [0][0].
    EXPECT_EQ(e.statistik[4][1], 1);
    EXPECT_EQ(e.statistik[0][0], 1);
    EXPECT_EQ(e.highest, 4);
    EXPECT_EQ(e.winningRows, 1);
    // Rows 11 and 12 are empty, so the comparison fields end cleared.
    EXPECT_EQ(e.last.gewinn, 0);
    EXPECT_FALSE(e.last.zusatz);

    applySortedRows(sheet, e);
    EXPECT_EQ(sheet.fields[1], row({"1", "3", "9", "17", "25", "40"}));
    EXPECT_EQ(sheet.fields[2][2], QString()) << "incomplete rows are left as they are";
}

TEST(Komplettcheck, DisabledOrEmptySheetCountsNothing)
{
    TipSheet sheet;
    SheetEvaluation e = komplettcheck(sheet, drawWith41and2);
    EXPECT_EQ(e.highest, 0);
    EXPECT_EQ(e.statistik, HitStatistics{});
    sheet.fields[0] = row({"5", "12", "19", "30", "41", "44"});
    // The third argument switches evaluation off, so even a complete row stays unevaluated.
    e = komplettcheck(sheet, drawWith41and2, false);
    EXPECT_EQ(e.highest, 0);
    EXPECT_FALSE(e.rows[0].evaluated);
    EXPECT_EQ(e.statistik, HitStatistics{});
}

TEST(TipSheet, ClearingLeavesLockedRows)
{
    TipSheet sheet;
    for (int r = 0; r < TipSheet::Rows; ++r)
        sheet.fields[r] = row({"1", "2", "3", "4", "5", "6"});
    // Rows 1 and 4 are locked, so after `clearUnlocked` they must still hold their numbers while
    // every other row is emptied.
    sheet.locked[1] = sheet.locked[4] = true;
    sheet.clearUnlocked();
    for (int r = 0; r < TipSheet::Rows; ++r)
        EXPECT_EQ(sheet.fields[r][0].isEmpty(), r != 1 && r != 4) << r;
}
