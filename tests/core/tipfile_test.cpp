/*
 * Exercises the tip-sheet file format with its loader and savers, the handover file and the text
 * printout. A TipSheet holds twelve rows of six text fields plus a lock flag per row.
 * tipfile::parse turns bytes into rows or an error, tipfile::fill puts bytes into a sheet by the
 * per-field rules, and tipfile::load reads a path and changes the sheet only when the whole file
 * passes. Saving goes through tipfile::format, while printout::lines builds the text that
 * printout::write puts into Tipp.txt.
 */
#include "FileSizeLimit.h"
#include "TestSupport.h"

#include "history/DrawFile.h"
#include "i18n/LanguageFiles.h"
#include "storage/TipFile.h"
#include "storage/TipPrintout.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace zahlora;

using zahlora::test::readBytes;
using zahlora::test::writeBytes;

namespace {

// UTF-8, so literals with umlauts compare correctly against the library's output.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Texts go into fields from the first; a row built from fewer texts leaves the remaining fields
// default-empty.
TipSheet::Row row(std::initializer_list<const char *> texts)
{
    TipSheet::Row r;
    int i = 0;
    for (const char *t : texts)
        r[i++] = s(t);
    return r;
}

// Every field gets a number 1..45; for example row 0 field 0 gets 1, and row 11 field 5 gets (33 +
// 35) % 45 + 1 = 24.
TipSheet filledSheet()
{
    TipSheet sheet;
    for (int r = 0; r < TipSheet::Rows; ++r)
        for (int f = 0; f < TipSheet::Fields; ++f)
            sheet.fields[r][f] = QString::number((r * 3 + f * 7) % 45 + 1);
    return sheet;
}

} // namespace

TEST(TipFile, SavesTwelveLinesEmptyRowsIncluded)
{
    TipSheet empty;
    // Each empty row still becomes a line of five commas ending in CR LF, twelve lines in all.
    EXPECT_EQ(tipfile::format(empty), QByteArray(",,,,,\r\n").repeated(12));

    TipSheet sheet;
    sheet.fields[0] = row({"3", "17", "22", "30", "41", "45"});
    sheet.fields[11] = row({"1", "", "", "", "", "9"});
    const QByteArray bytes = tipfile::format(sheet);
    // The empty row 1 keeps its place as ",,,,,", so row numbers survive the file.
    EXPECT_TRUE(bytes.startsWith("3,17,22,30,41,45\r\n,,,,,\r\n"));
    EXPECT_TRUE(bytes.endsWith(",,,,,\r\n1,,,,,9\r\n"));
    EXPECT_EQ(bytes.count('\n'), 12);
    // Only rows whose first field is filled are written, here rows 0 and 11.
    EXPECT_EQ(tipfile::formatFilledRows(sheet), QByteArray("3,17,22,30,41,45\r\n1,,,,,9\r\n"));
}

TEST(TipFile, RoundTripKeepsTheSheetAndIgnoresLocksOnLoad)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(s("20251231.tlt"));
    const TipSheet saved = filledSheet();
    QString error;
    ASSERT_TRUE(tipfile::save(path, saved, &error)) << error.toStdString();

    TipSheet loaded;
    // Row 4 is locked and filled before the load, to show that the load overwrites it.
    loaded.locked[4] = true;
    loaded.fields[4] = row({"1", "2", "3", "4", "5", "6"});
    ASSERT_TRUE(tipfile::load(path, loaded, &error)) << error.toStdString();
    EXPECT_EQ(loaded.fields, saved.fields) << "a locked row is replaced by the file's row too";
    EXPECT_TRUE(loaded.locked[4]) << "loading does not touch the lock";
}

TEST(TipFile, ShortFileEmptiesLockedRowsPastItsEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(s("short.tlt"));
    // Three rows, the last without a line end, which still counts as a row.
    writeBytes(path, "1,2,3,4,5,6\r\n7,8,9,10,11,12\r\n13,14,15,16,17,18"); // no line end after the last line
    TipSheet sheet = filledSheet();
    // The locked row 9 lies past the file's end and is emptied too.
    sheet.locked[9] = true;
    ASSERT_TRUE(tipfile::load(path, sheet));
    EXPECT_EQ(sheet.fields[0], row({"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(sheet.fields[2], row({"13", "14", "15", "16", "17", "18"}));
    for (int r = 3; r < TipSheet::Rows; ++r)
        EXPECT_EQ(sheet.fields[r], TipSheet::Row{}) << "row " << r + 1;
    EXPECT_TRUE(sheet.locked[9]);
}

// One loader case: a label for the trace, the raw bytes of the first line, and the row 0 that
// should result.
struct LineCase
{
    const char *label;
    QByteArray line;
    TipSheet::Row expected;
};

TEST(TipFile, FillsFieldsByTheLoadersRules)
{
    // A short line's last item lands in field 6. A value outside 1..45, letters or binary in an
    // item empty only that field, and a colon in an item empties that field.
    const LineCase cases[] = {
        {"comment after the sixth item", "1,2,3,4,5,6:Kommentar", row({"1", "2", "3", "4", "5", "6"})},
        {"only one number goes to field 6", "7", row({"", "", "", "", "", "7"})},
        {"number out of range", "1,2,3,4,5,99", row({"1", "2", "3", "4", "5", ""})},
        {"leading zeros", "01,002,3,4,5,045", row({"1", "2", "3", "4", "5", "45"})},
        {"missing items", "1,,3", row({"1", "", "", "", "", "3"})},
        {"more than six items", "1,2,3,4,5,6,7,8", row({"1", "2", "3", "4", "5", ""})},
        {"letters", "a,b,c,d,e,f", row({"", "", "", "", "", ""})},
        {"a colon in an earlier item", "1:x,2,3,4,5,6", row({"", "2", "3", "4", "5", "6"})},
        {"binary bytes", QByteArray("1,\x00\xff,3,4\x1a,5,6", 13), row({"1", "", "3", "", "5", "6"})},
        {"an empty line", "", row({"", "", "", "", "", ""})},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.label);
        TipSheet sheet;
        // A valid second line checks that each case consumes exactly one line.
        tipfile::fill(sheet, c.line + "\r\n1,2,3,4,5,6\r\n");
        EXPECT_EQ(sheet.fields[0], c.expected);
        EXPECT_EQ(sheet.fields[1], row({"1", "2", "3", "4", "5", "6"})) << "the next line is the next row";
    }
}

TEST(TipFile, AcceptsAnyLineEnd)
{
    // A doubled separator makes an empty line and so an empty row 2, for CR LF, LF and CR alike.
    for (const char *sep : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(sep);
        const QByteArray end(sep);
        TipSheet sheet;
        tipfile::fill(sheet, "1,2,3,4,5,6" + end + end + "7,8,9,10,11,12" + end);
        EXPECT_EQ(sheet.fields[0], row({"1", "2", "3", "4", "5", "6"}));
        EXPECT_EQ(sheet.fields[1], TipSheet::Row{});
        EXPECT_EQ(sheet.fields[2], row({"7", "8", "9", "10", "11", "12"}));
    }
}

TEST(TipFile, LongLinesAndRandomBytesNeverBreakTheLoad)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(s("long.tlt"));
    // 3 << 20 = 3,145,728 bytes of comment; the next line is a single 3 MiB number, which leaves
    // row 1 empty.
    QByteArray content = "1,2,3,4,5,6:" + QByteArray(3 << 20, 'x') + "\r\n";  // long comment
    content += QByteArray(3 << 20, '7') + "\r\n";                              // one endless number
    content += "8,9,10,11,12,13\r\n";
    writeBytes(path, content);
    TipSheet sheet;
    ASSERT_TRUE(tipfile::load(path, sheet));
    EXPECT_EQ(sheet.fields[0], row({"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(sheet.fields[1], TipSheet::Row{});
    EXPECT_EQ(sheet.fields[2], row({"8", "9", "10", "11", "12", "13"}));

    // The fixed seed makes the 100 rounds of up to 599 random bytes the same on every run.
    QRandomGenerator random(815);
    for (int round = 0; round < 100; ++round) {
        QByteArray bytes(int(random.bounded(600)), Qt::Uninitialized);
        for (char &b : bytes)
            b = char(random.bounded(256));
        TipSheet any;
        tipfile::fill(any, bytes);
        for (const TipSheet::Row &r : any.fields)
            for (const QString &field : r)
                EXPECT_EQ(sheet::normalizeField(field), field) << "a field holds only a number 1..45 or nothing";
    }
}

// `Textladen` reads and checks first: a file that cannot be read or is not a tip file leaves
// every row, locked or not, as it was, and the message names the file and the bad line.
TEST(TipFile, FailedLoadChangesNothing)
{
    QTemporaryDir dir;
    const struct
    {
        const char *name;
        // An empty content means no file is written, so the path itself must be unreadable.
        QByteArray content;   // empty: the path is no readable file
        const char *path;
        const char *errorPart;
    } cases[] = {
        {"missing file", {}, "none.tlt", "none.tlt"},
        {"a folder", {}, ".", "folder"},
        {"binary data in a row", QByteArray("1,2,3,4,5,6\r\n7,8,\x01,10,11,12\r\n"), "binary.tlt", "line 2 holds binary data"},
        {"a NUL byte after the rows", "1,2,3,4,5,6\r\n" + QByteArray(",,,,,\r\n").repeated(12) + QByteArray("x\0y", 3),
         "nul.tlt", "line 14 holds binary data"},
        {"a letter", "1,2,3,4,5,6\r\n1,2,3\r\n4,5,x,7,8,9\r\n", "letter.tlt", "line 3 holds 'x'"},
        {"a minus sign", "1,2,3,4,5,-6\r\n", "minus.tlt", "line 1 holds '-'"},
        {"an image", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "image.tlt", "line 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(s(c.path));
        if (!c.content.isEmpty())
            writeBytes(path, c.content);
        TipSheet sheet = filledSheet();
        // A locked row too; the whole sheet must equal the copy afterwards.
        sheet.locked[1] = true;
        const TipSheet before = sheet;
        QString error;
        EXPECT_FALSE(tipfile::load(path, sheet, &error));
        EXPECT_TRUE(error.contains(s(c.errorPart))) << error.toStdString();
        EXPECT_EQ(sheet, before);
        // read rejects the same path, so the check happens in reading, before any sheet is
        // touched.
        EXPECT_FALSE(tipfile::read(path).has_value());
    }
}

TEST(TipFile, AcceptsWhatTheProgramAndEditorsWrite)
{
    const struct
    {
        const char *name;
        QByteArray content;
        TipSheet::Row first;
    } cases[] = {
        {"the program's own file", tipfile::format(filledSheet()), filledSheet().fields[0]},
        {"blanks and tabs", " 1, 2 ,3,\t4,5 , 6 \r\n", row({"1", "2", "3", "4", "5", "6"})},
        {"a comment with any text", "1,2,3,4,5,6: Glückszahlen \xE4\xF6 - \xC3\xBC!\r\n", row({"1", "2", "3", "4", "5", "6"})},
        {"a byte-order mark", "\xEF\xBB\xBF" "1,2,3,4,5,6\r\n", row({"1", "2", "3", "4", "5", "6"})},
        {"an empty file", "", TipSheet::Row{}},
        {"anything after the twelfth line", QByteArray(",,,,,\r\n").repeated(12) + "not a row\r\n", TipSheet::Row{}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        // Each case must parse; only row 0 is compared.
        const auto rows = tipfile::parse(c.content, &error);
        ASSERT_TRUE(rows.has_value()) << error.toStdString();
        EXPECT_EQ((*rows)[0], c.first);
    }
}

TEST(TipFile, ApplyClearsTheUnlockedRowsAndTakesEveryRow)
{
    TipSheet sheet = filledSheet();
    sheet.locked[3] = true;
    // Rows 1..11 are default-empty, and apply takes them all: unlocked rows are cleared and the
    // locked row 3 is cleared too.
    tipfile::Rows rows;
    rows[0] = row({"1", "2", "3", "4", "5", "6"});
    tipfile::apply(sheet, rows);
    EXPECT_EQ(sheet.fields[0], rows[0]);
    EXPECT_EQ(sheet.fields[3], TipSheet::Row{}) << "a locked row takes the file's row too";
    EXPECT_EQ(sheet.fields[11], TipSheet::Row{});
    EXPECT_TRUE(sheet.locked[3]);
}

TEST(TipFile, UnwritableTargetLeavesNothing)
{
    QTemporaryDir dir;
    // "blocker" is a file, so "blocker/tips.tlt" cannot be created; "folder.tlt" is a directory;
    // "missing/dir" does not exist.
    writeBytes(dir.filePath(s("blocker")), "x");
    QDir().mkpath(dir.filePath(s("folder.tlt")));
    const QString existing = dir.filePath(s("old.tlt"));
    writeBytes(existing, "old content\r\n");
    // The listing includes hidden entries, so a leftover temporary file would change it.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    for (const char *target : {"blocker/tips.tlt", "folder.tlt", "missing/dir/tips.tlt"}) {
        SCOPED_TRACE(target);
        QString error;
        EXPECT_FALSE(tipfile::save(dir.filePath(s(target)), filledSheet(), &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // No failed save leaves a new or partial file behind, and the blocker keeps its content.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    EXPECT_TRUE(QDir(dir.filePath(s("folder.tlt"))).isEmpty());
    EXPECT_EQ(readBytes(dir.filePath(s("blocker"))), QByteArray("x"));

    // Overwriting a file that exists replaces it whole.
    ASSERT_TRUE(tipfile::save(existing, TipSheet()));
    EXPECT_EQ(readBytes(existing), QByteArray(",,,,,\r\n").repeated(12));
}

TEST(TipFile, ProposedNameFollowsTheEvaluationDate)
{
    const QDate today(2025, 12, 16); // a Tuesday
    const std::pair<QDate, const char *> cases[] = {
        {QDate(2025, 12, 27), "20251231.tlt"}, // Saturday: four days later
        {QDate(2025, 12, 28), "20251231.tlt"}, // Sunday: three days later
        {QDate(2025, 12, 31), "20260103.tlt"}, // Wednesday: three days later
        {QDate(2025, 12, 30), "20251216.tlt"}, // Tuesday: today
        {QDate(2025, 12, 29), "20251216.tlt"}, // Monday: today
        {QDate(2026, 1, 2), "20251216.tlt"},   // Friday: today
    };
    // The name is the chosen date as yyyyMMdd followed by .tlt.
    for (const auto &[evaluation, expected] : cases)
        EXPECT_EQ(tipfile::proposedName(today, evaluation), s(expected)) << evaluation.toString().toStdString();
}

TEST(TipFile, HandoverFileHoldsTheFilledRowsInTheTipsFolder)
{
    QTemporaryDir home;
    TipSheet sheet;
    sheet.fields[2] = row({"1", "2", "3", "4", "5", "6"});
    sheet.fields[7] = row({"7", "8", "9", "10", "11", "12"});
    sheet.fields[9] = row({"", "8", "9", "10", "11", "12"}); // first field empty: left out
    QString path;
    QString error;
    // The file goes into a "Tipps" folder under the given home, and path receives where it was
    // written.
    ASSERT_TRUE(tipfile::writeHandover(home.path(), sheet, QDate(2025, 12, 27), &path, &error)) << error.toStdString();
    EXPECT_EQ(path, QDir(home.filePath(s("Tipps"))).filePath(s("20260103.tlt")));
    EXPECT_EQ(readBytes(path), QByteArray("1,2,3,4,5,6\r\n7,8,9,10,11,12\r\n"));

    sheet.fields[7] = TipSheet::Row{};
    // A second write with the same date replaces the file, now with row 2 only.
    ASSERT_TRUE(tipfile::writeHandover(home.path(), sheet, QDate(2025, 12, 27), &path));
    EXPECT_EQ(readBytes(path), QByteArray("1,2,3,4,5,6\r\n")) << "an existing file is overwritten";

    // The home given is a file, so no Tipps folder can be made there.
    writeBytes(home.filePath(s("file")), "x");
    EXPECT_FALSE(tipfile::writeHandover(home.filePath(s("file")), sheet, QDate(2025, 12, 27), &path, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(TipPrintout, TargetDateFollowsTheWeekdayBoxes)
{
    const QDate wednesday(2025, 12, 31);
    const QDate saturday(2025, 12, 27);
    const QDate monday(2025, 12, 29);
    // With both flags set, Wednesday moves 3 days, Saturday and Monday 4; with one flag off, the
    // date moves a full week.
    EXPECT_EQ(printout::targetDate(wednesday, true, true), wednesday.addDays(3));
    EXPECT_EQ(printout::targetDate(saturday, true, true), saturday.addDays(4));
    EXPECT_EQ(printout::targetDate(monday, true, true), monday.addDays(4));
    EXPECT_EQ(printout::targetDate(wednesday, true, false), wednesday.addDays(7));
    EXPECT_EQ(printout::targetDate(saturday, false, true), saturday.addDays(7));
}

TEST(TipPrintout, ListsTheFilledRowsUnderTheTitle)
{
    TipSheet sheet;
    sheet.fields[0] = row({"3", "17", "22", "30", "41", "45"});
    sheet.fields[10] = row({"1", "2", "10", "20", "33", "44"});
    sheet.fields[5] = row({"", "2", "10", "20", "33", "44"}); // not printed
    // German locale, which gives the weekday name Mittwoch and the dd.MM.yy date in the title.
    const QLocale german(QLocale::German, QLocale::Germany);
    QString error;
    const auto lines = printout::lines(sheet, QDate(2025, 12, 31), german, &error);
    ASSERT_TRUE(lines) << error.toStdString();
    // The title, 46 tildes, a blank line, then each filled row: a right-aligned number label, then
    // the numbers right-aligned to width 2 with three spaces between.
    EXPECT_EQ(*lines, (QStringList{s("Tessmars Lotto-Tipp für Mittwoch 31.12.25"), QString(46, u'~'), QString(),
                                   s(" 1. Tipp:  3   17   22   30   41   45"),
                                   s("11. Tipp:  1    2   10   20   33   44")}));
    // Labels pad to two digits, so " 9." lines up with "12.".
    EXPECT_EQ(printout::rowLabel(8), s(" 9. Tipp: "));
    EXPECT_EQ(printout::rowLabel(11), s("12. Tipp: "));

    QTemporaryDir home;
    QString path;
    // Lines are joined with LF and end with one, read back as UTF-8 from Tipp.txt in the home
    // folder.
    ASSERT_TRUE(printout::write(home.path(), *lines, &path, &error));
    EXPECT_EQ(path, home.filePath(s("Tipp.txt")));
    EXPECT_EQ(QString::fromUtf8(readBytes(path)), lines->join(u'\n') + u'\n');

    // With no filled row only the title, the rule and the blank line remain.
    EXPECT_EQ(printout::lines(TipSheet(), QDate(2025, 12, 31), german)->size(), 3);
}

TEST(TipPrintout, PrintedRowWithAnEmptyFieldIsAnError)
{
    TipSheet sheet;
    // The first field is filled, so the row would be printed, and its empty third field makes the
    // whole printout fail.
    sheet.fields[3] = row({"3", "17", "", "30", "41", "45"});
    QString error;
    EXPECT_FALSE(printout::lines(sheet, QDate(2025, 12, 31), QLocale::c(), &error));
    EXPECT_FALSE(error.isEmpty());

}

// A printout that cannot be written leaves the earlier printout of the same folder whole.
TEST(TipPrintout, FailedWriteKeepsTheEarlierPrintout)
{
    QTemporaryDir home;
    const QString path = home.filePath(s("Tipp.txt"));
    writeBytes(path, "earlier printout\n");
    const QStringList lines{s("Tessmars Lotto-Tipp für Mittwoch 31.12.25"), QString(46, u'~'), QString(),
                            s(" 1. Tipp:  3   17   22   30   41   45")};
    // Files are limited to 20 bytes, less than the lines need, so the write fails partway.
    const auto result = test::underFileSizeLimit(20, [&](QString &error) {
        return printout::write(home.path(), lines, nullptr, &error);
    });
    // underFileSizeLimit returns nothing when the limit cannot be set on this system.
    if (!result)
        GTEST_SKIP() << "this system does not let a test limit the size of files";
    EXPECT_FALSE(result->succeeded);
    EXPECT_FALSE(result->error.isEmpty());
    EXPECT_EQ(readBytes(path), QByteArray("earlier printout\n"));
}

// The reasons of the tip file and the draw file come in the window's language; without a table
// they stay English, as zahlora-cli writes them.
TEST(TipFile, ReasonsSpeakTheLanguageOfTheTable)
{
    // The German message table from the source tree's data files.
    const auto german = language::loadMessages(QStringLiteral(ZAHLORA_SOURCE_DIR "/data/land/meldungen.txt.de"));
    ASSERT_TRUE(german.has_value());
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("none.tlt"));
    QString error;
    // With the table the reason starts in German; without it, in English.
    EXPECT_FALSE(tipfile::read(missing, &error, *german));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Die Tippdatei"))) << error.toStdString();
    EXPECT_FALSE(tipfile::read(missing, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot read the tip file"))) << error.toStdString();
    EXPECT_FALSE(tipfile::save(dir.filePath(QStringLiteral("no/such/folder.tlt")), TipSheet(), &error, *german));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Die Tippdatei"))) << error.toStdString();

    // A directory given as the draw file, so both reading and writing fail with the table's German
    // reason.
    DrawFile draws(dir.path(), *german);   // a folder is no draw file
    EXPECT_FALSE(draws.read());
    EXPECT_TRUE(draws.errorString().startsWith(QStringLiteral("Die Datei der Ziehungen"))) << draws.errorString().toStdString();
    EXPECT_FALSE(draws.writeBytes(QByteArray()));
    EXPECT_TRUE(draws.errorString().startsWith(QStringLiteral("Die Datei der Ziehungen"))) << draws.errorString().toStdString();
}
