// Results files as players download them: the shapes read, the files refused, and the merge
// into the stored history (new draws in date order, equal ones left, differing ones kept unless
// replaced, every stored record byte for byte, the undo through the backup).

#include "TestSupport.h"

#include "history/DrawBackup.h"
#include "history/DrawFile.h"
#include "history/ResultsFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zahlora;
using zahlora::test::draw;

namespace {

// Two draws every shape below holds: Saturday 20 and Saturday 27 December 2025.
const DrawRecord first = draw(2025, 12, 20, {5, 12, 19, 22, 30, 45, 41, 2});
const DrawRecord second = draw(2025, 12, 27, {3, 11, 19, 27, 35, 43, 8, 40});

struct Shape
{
    const char *name;
    const char *text;
    // The count of lines parse lists in parsed.bad; those lines are skipped and the rest of the
    // file is still read.
    int bad;   // lines it cannot read
};

class Shapes : public ::testing::TestWithParam<Shape>
{
};

TEST_P(Shapes, ReadsBothDraws)
{
    const resultsfile::Parsed parsed = resultsfile::parse(QByteArray(GetParam().text));
    // The streamed message runs only when the assertion fails, that is when refusal holds a value,
    // so the dereference has something to read.
    ASSERT_FALSE(parsed.refusal) << parsed.refusal->toStdString();
    ASSERT_EQ(parsed.draws.size(), 2);
    EXPECT_EQ(parsed.draws[0].date, first.date);
    EXPECT_EQ(parsed.draws[0].numbers, first.numbers);
    EXPECT_EQ(parsed.draws[1].date, second.date);
    EXPECT_EQ(parsed.draws[1].numbers, second.numbers);
    // In the last shape four lines are plainly unreadable, and the repeats of 27 and 20 December
    // add one more bad line between them, yet only two draws come out.
    EXPECT_EQ(parsed.bad.size(), GetParam().bad);
}

// Each shape holds the same two draws in a different layout: named headers, columns matched by
// name in any order, quotes after a UTF-8 byte order mark, no header at all, tab-separated compact
// dates, a leading draw number and a trailing comma.
INSTANTIATE_TEST_SUITE_P(
    Files, Shapes,
    ::testing::Values(
        Shape{"OwnExport", "date,n1,n2,n3,n4,n5,n6,s1,s2\n2025-12-20,5,12,19,22,30,45,41,2\n2025-12-27,3,11,19,27,35,43,8,40\n", 0},
        Shape{"NamedColumnsWithDrawNumber",
              "Draw number,Draw date,Winning Number 1,Winning Number 2,Winning Number 3,Winning Number 4,Winning Number 5,"
              "Winning Number 6,Supplementary Number 1,Supplementary Number 2\r\n"
              "4624,20/12/2025,5,12,19,22,30,45,41,2\r\n4626,27/12/2025,3,11,19,27,35,43,8,40\r\n",
              0},
        Shape{"ShuffledNamedColumns", "Supp 2;Supp 1;Ball 6;Ball 5;Ball 4;Ball 3;Ball 2;Ball 1;Datum\n"
                                      "2;41;45;30;22;19;12;5;20.12.2025\n40;8;43;35;27;19;11;3;27.12.2025\n",
              0},
        Shape{"QuotedAndBom", "\xEF\xBB\xBF\"Date\",\"Ball 1\",\"Ball 2\",\"Ball 3\",\"Ball 4\",\"Ball 5\",\"Ball 6\",\"Supp\",\"Supp\"\n"
                              "\"2025-12-20\",\"5\",\"12\",\"19\",\"22\",\"30\",\"45\",\"41\",\"2\"\n"
                              "\"2025-12-27\",\"3\",\"11\",\"19\",\"27\",\"35\",\"43\",\"8\",\"40\"\n",
              0},
        Shape{"PositionalIso", "2025-12-20,5,12,19,22,30,45,41,2\n2025-12-27,3,11,19,27,35,43,8,40\n", 0},
        Shape{"PositionalTabsCompact", "20251220\t5\t12\t19\t22\t30\t45\t41\t2\n20251227\t3\t11\t19\t27\t35\t43\t8\t40\n", 0},
        Shape{"PositionalWithDrawNumber", "4624,20/12/2025,5,12,19,22,30,45,41,2\n4626,27/12/2025,3,11,19,27,35,43,8,40,\n", 0},
        Shape{"SingleDigitDayAndMonthWithTime", "Date,N1,N2,N3,N4,N5,N6,S1,S2\n20.12.2025 20:30,5,12,19,22,30,45,41,2\n"
                                                "27.12.2025,3,11,19,27,35,43,8,40\n",
              0},
        Shape{"BadLinesAreCountedNotFatal", "date,n1,n2,n3,n4,n5,n6,s1,s2\n2025-12-20,5,12,19,22,30,45,41,2\n"
                                            "yesterday,1,2,3,4,5,6,7,8\n2025-12-21,1,2,3,4,5\n2025-12-22,1,1,3,4,5,6,7,8\n"
                                            "2025-12-23,1,x,3,4,5,6,7,8\n2025-12-27,3,11,19,27,35,43,8,40\n"
                                            "2025-12-27,3,11,19,27,35,43,8,40\n2025-12-20,1,2,3,4,5,6,7,8\n",
              5}),
    [](const ::testing::TestParamInfo<Shape> &info) { return std::string(info.param.name); });

// The positional shape without separators is not guessed: its one line is unreadable and the
// file holds no draw.
TEST(ResultsFile, BlanksAreNoSeparator)
{
    // With only blanks between the fields the one line is unreadable, and a file with no draw is
    // refused.
    const resultsfile::Parsed parsed = resultsfile::parse("20251220 5 12 19 22 30 45 41 2\n");
    EXPECT_TRUE(parsed.refusal);
}

struct Refused
{
    const char *name;
    const char *text;
    // The part of the German refusal text that names the cause and, where it has one, the line.
    const char *reason;   // part of the German refusal
};

class Refusals : public ::testing::TestWithParam<Refused>
{
};

TEST_P(Refusals, AreRefusedWithTheReason)
{
    const resultsfile::Parsed parsed = resultsfile::parse(QByteArray(GetParam().text));
    ASSERT_TRUE(parsed.refusal);
    // The reason has to appear inside the refusal, line number included.
    EXPECT_TRUE(parsed.refusal->contains(QString::fromUtf8(GetParam().reason))) << parsed.refusal->toStdString();
    // Refused as a whole: no draw (nor its line) read before the refusal stays.
    EXPECT_TRUE(parsed.draws.isEmpty());
    // lineOfDraw is emptied as well, so nothing of the lines read before the refusal is left.
    EXPECT_TRUE(parsed.lineOfDraw.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, Refusals,
    ::testing::Values(
        Refused{"SevenMainNamed", "Date,Ball 1,Ball 2,Ball 3,Ball 4,Ball 5,Ball 6,Ball 7,Supp 1,Supp 2\n"
                                  "2025-12-23,1,2,3,4,5,6,7,8,9\n",
                "sieben Hauptzahlen (Zeile 1)"},
        Refused{"SevenMainPositional", "2025-12-20,5,12,19,22,30,45,41,2\n2025-12-23,1,2,3,4,5,6,7,8,9\n", "sieben Hauptzahlen (Zeile 2)"},
        Refused{"NumberOver45", "2025-12-20,5,12,19,22,30,45,41,2\n2025-12-27,3,11,19,27,35,47,8,40\n", "Zeile 2 hat die Zahl 47"},
        Refused{"Empty", "", "keine Ziehung"},
        Refused{"OnlyHeader", "date,n1,n2,n3,n4,n5,n6,s1,s2\n", "keine Ziehung"},
        Refused{"UnknownHeader", "Name,Address\nA,B\n", "Kopfzeile (Zeile 1)"},
        Refused{"Binary", "\x01\x02\x03\xff\xfe\n\x00\x00", "keine Ziehung"}),
    [](const ::testing::TestParamInfo<Refused> &info) { return std::string(info.param.name); });

// Concatenates the records' encodings in the given order, the way the draw file stores them.
QByteArray bytesOf(const QVector<DrawRecord> &records)
{
    QByteArray out;
    for (const DrawRecord &r : records)
        out += r.encode();
    return out;
}

TEST(ResultsFile, PlanAndMergeKeepEveryStoredRecord)
{
    const DrawRecord early = draw(2025, 12, 13, {1, 2, 3, 4, 5, 6, 7, 8});
    DrawRecord stored27 = second;
    // The stored 27 December differs from the file in its first main number and also carries
    // digits the file does not have.
    stored27.numbers[0] = 4;   // the stored draw of 27 December differs from the file's
    stored27.super66 = {1, 2, 3, 4, 5, 6};
    // A record holding 9 twice, which no reader takes; it must still come back unchanged.
    QByteArray damaged = draw(2025, 12, 17, {9, 9, 3, 4, 5, 6, 7, 8}).encode();
    // Trailing bytes shorter than a record, which the merge keeps at the end.
    const QByteArray stored = early.encode() + damaged + stored27.encode() + QByteArray("frag");
    const resultsfile::Parsed parsed = resultsfile::parse(
        "date,n1,n2,n3,n4,n5,n6,s1,s2\n2025-12-27,3,11,19,27,35,43,8,40\n2025-12-13,1,2,3,4,5,6,7,8\n"
        "2025-12-20,5,12,19,22,30,45,41,2\nnot a line\n2026-01-03,2,9,16,23,30,37,44,1\n");
    const resultsfile::Plan plan = resultsfile::plan(stored, parsed);
    ASSERT_EQ(plan.added.size(), 2);
    EXPECT_EQ(plan.added[0].date, first.date);   // date order
    EXPECT_EQ(plan.equal.size(), 1);
    ASSERT_EQ(plan.differing.size(), 1);
    EXPECT_EQ(plan.differing[0].stored.numbers[0], 4);
    ASSERT_EQ(plan.bad.size(), 1);
    EXPECT_EQ(plan.bad[0].line, 5);

    const QStringList summary = resultsfile::summary(plan);
    EXPECT_EQ(summary.value(0), QStringLiteral("Neue Ziehungen: 2"));
    EXPECT_TRUE(summary.contains(QStringLiteral("2025-12-27: gespeichert 4 11 19 27 35 43 + 8 40, in der Datei 3 11 19 27 35 43 + 8 40")));
    // The message for a line without a date lists the accepted date forms.
    EXPECT_TRUE(summary.contains(QStringLiteral("Zeile 5: kein Datum (yyyy-mm-dd, dd/mm/yyyy, dd.mm.yyyy oder yyyymmdd)")));

    // Kept: the new draws go in by date, every stored record stays byte for byte.
    const QByteArray kept = resultsfile::merged(stored, plan, false);
    const DrawRecord jan3 = draw(2026, 1, 3, {2, 9, 16, 23, 30, 37, 44, 1});
    // 20 December goes in between the damaged 17 December and the stored 27 December, 3 January
    // goes after that, and "frag" stays last.
    EXPECT_EQ(kept, early.encode() + damaged + first.encode() + stored27.encode() + jan3.encode() + QByteArray("frag"));
    // Replaced: the stored draw of 27 December takes the file's numbers and keeps its digits.
    DrawRecord replaced = second;
    // Replacing takes the file's numbers but keeps the stored digits, which the file does not
    // hold.
    replaced.super66 = stored27.super66;
    EXPECT_EQ(resultsfile::merged(stored, plan, true),
              early.encode() + damaged + first.encode() + replaced.encode() + jan3.encode() + QByteArray("frag"));
}

TEST(ResultsFile, ApplyKeepsTheBackupAndUndoTakesItBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZahlenAU.dat"));
    const QByteArray before = bytesOf({first});
    // The file starts with the single draw of 20 December, so the import adds only 27 December.
    ASSERT_TRUE(DrawFile(path).writeBytes(before));
    const resultsfile::Parsed parsed = resultsfile::parse("2025-12-20,5,12,19,22,30,45,41,2\n2025-12-27,3,11,19,27,35,43,8,40\n");
    QString error;
    const auto applied = resultsfile::apply(path, parsed, false, &error);
    ASSERT_TRUE(applied) << error.toStdString();
    EXPECT_EQ(applied->plan.added.size(), 1);
    EXPECT_EQ(DrawFile(path).read()->bytes, bytesOf({first, second}));
    // The backup holds the bytes from before the import; value_or("none") makes a missing backup
    // fail the comparison.
    EXPECT_EQ(drawbackup::read(path, &error).value_or(QByteArray("none")), before);

    // A second import that brings nothing changes neither the file nor its backup.
    const auto again = resultsfile::apply(path, parsed, false, &error);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->plan.added.isEmpty());
    // Importing nothing new leaves the first backup in place, so undo still leads back to the
    // bytes before the first import.
    EXPECT_EQ(drawbackup::read(path, &error).value_or(QByteArray("none")), before);

    // Undo only while the file is what the import wrote.
    EXPECT_FALSE(resultsfile::undo(path, bytesOf({first}), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("seither geändert"))) << error.toStdString();
    // applied->written is exactly what the import wrote, so undo goes ahead and restores the
    // backup.
    ASSERT_TRUE(resultsfile::undo(path, applied->written, &error)) << error.toStdString();
    EXPECT_EQ(DrawFile(path).read()->bytes, before);
}

} // namespace
