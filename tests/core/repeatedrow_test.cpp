// A row of the tip sheet that holds a number twice is no tip: it is neither evaluated, printed,
// put into the shop's basket, written into the hand-over tip file nor into a click script. Its
// neighbours go on as usual.

#include "handover/BasketHandover.h"
#include "handover/ClickScript.h"
#include "sheet/Evaluation.h"
#include "storage/TipFile.h"
#include "storage/TipPrintout.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zahlora;
using namespace zahlora::handover;

namespace {

// Row 1 a tip, row 2 holding 9 twice, row 3 a tip.
TipSheet sheetWithATwin()
{
    TipSheet sheet;
    // Row 2 holds 9 in its first and third field and is the only row with a twin; the loop reads
    // TipSheet::Fields texts per row, so each row here must hold at least that many.
    const char *rows[3][6] = {{"1", "2", "3", "4", "5", "6"}, {"9", "10", "9", "20", "30", "40"}, {"7", "8", "11", "12", "13", "14"}};
    for (int r = 0; r < 3; ++r)
        for (int f = 0; f < TipSheet::Fields; ++f)
            sheet.fields[r][f] = QString::fromLatin1(rows[r][f]);
    return sheet;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as no bytes, so the checks below fail on their content
    // instead of stopping the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(RepeatedRow, TheSheetNamesTheNumberAndLeavesTheRowOut)
{
    const TipSheet sheet = sheetWithATwin();
    EXPECT_EQ(sheet.repeatedNumber(0), 0);
    EXPECT_EQ(sheet.repeatedNumber(1), 9);
    // Index 3 is a row this helper never fills, so all its fields are empty.
    EXPECT_EQ(sheet.repeatedNumber(3), 0) << "an empty row holds nothing twice";
    TipSheet partial;
    partial.fields[0] = {QStringLiteral("5"), QString(), QStringLiteral("5"), QString(), QString(), QString()};
    EXPECT_EQ(partial.repeatedNumber(0), 5) << "an incomplete row with a twin";

    QList<int> leftOut;
    // leftOut collects the zero-based indices of the rows that were dropped.
    const TipSheet usable = sheet.withoutRepeatedRows(&leftOut);
    EXPECT_EQ(leftOut, QList<int>{1});
    EXPECT_EQ(usable.fields[0], sheet.fields[0]);
    // The twin row is blanked, not removed, so row 3 keeps its place at index 2.
    EXPECT_EQ(usable.fields[1], TipSheet::Row{});
    EXPECT_EQ(usable.fields[2], sheet.fields[2]);
}

TEST(RepeatedRow, IsNotEvaluated)
{
    const std::array<int, 8> draw{1, 2, 9, 10, 20, 30, 40, 41};
    // Row 1 hits 1 and 2, row 2 would hit 9, 10, 20, 30 and 40, and row 3 hits nothing; with row 2
    // left out the highest count is row 1's 2.
    const SheetEvaluation e = komplettcheck(sheetWithATwin(), draw, PrizeRule::Classic);
    EXPECT_TRUE(e.rows[0].evaluated);
    EXPECT_FALSE(e.rows[1].evaluated) << "five hits, but 9 twice";
    EXPECT_EQ(e.rows[1].repeated, 9);
    EXPECT_TRUE(e.rows[2].evaluated);
    EXPECT_EQ(e.highest, 2);
    int counted = 0;
    for (const auto &pair : e.statistik)
        counted += pair[0] + pair[1];
    EXPECT_EQ(counted, 2);
}

TEST(RepeatedRow, IsNotPrinted)
{
    QString error;
    const auto lines = printout::lines(sheetWithATwin(), QDate(2026, 1, 3), QLocale(QLocale::German), &error);
    ASSERT_TRUE(lines) << error.toStdString();
    const QString text = lines->join(QLatin1Char('\n'));
    // The labels keep the sheet's row numbers, so row 3 is printed as "3." and does not move up to
    // "2.".
    EXPECT_TRUE(text.contains(QStringLiteral(" 1. Tipp:"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral(" 2. Tipp:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" 3. Tipp:"))) << text.toStdString();
}

TEST(RepeatedRow, IsNotHandedOverToTheBasket)
{
    QTemporaryDir home;
    basket::Input input;
    input.home = home.path();
    input.site = QStringLiteral("http://127.0.0.1:8045/");
    input.sheet = sheetWithATwin();
    input.tipsPerSheet = 3;
    HttpAnswer answer;
    answer.status = 200;
    answer.body = "http://127.0.0.1:8045/lotto/warenkorb2.asp?";
    const basket::Result result = basket::finish(input, answer);
    ASSERT_EQ(result.action, basket::Result::Action::OpenAddress) << result.error.toStdString();
    // Decoded, the address holds kasten1=1,2,3,4,5,6&kasten2=&kasten3=7,…: the twin row goes over
    // as an empty box and row 3 stays in box 3.
    EXPECT_TRUE(result.address.contains(QStringLiteral("%26kasten1%3D1%2C2%2C3%2C4%2C5%2C6%26kasten2%3D%26kasten3%3D7%2C")))
        << result.address.toStdString();
}

TEST(RepeatedRow, IsNotHandedOverToTheRunner)
{
    // Read from the result, [Z<field>_<row>]: Z1_1 gives 1, Z1_2 and Z2_2 name fields of the twin
    // row and give nothing, Z1_3 gives 7, so "1 ||7".
    EXPECT_EQ(script::fill(u"[Z1_1] [Z1_2]|[Z2_2]|[Z1_3]", sheetWithATwin(), script::Lottery::Saturday), QStringLiteral("1 ||7"));

    QTemporaryDir home;
    QString written;
    QString error;
    ASSERT_TRUE(tipfile::writeHandover(home.path(), sheetWithATwin(), QDate(2026, 1, 3), &written, &error)) << error.toStdString();
    const QByteArray bytes = readAll(written);
    // The hand-over file begins with row 1 and leaves out "9,10,9", the start of the twin row.
    EXPECT_TRUE(bytes.startsWith("1,2,3,4,5,6")) << bytes.constData();
    EXPECT_FALSE(bytes.contains("9,10,9")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("7,8,11,12,13,14")) << bytes.constData();
}
