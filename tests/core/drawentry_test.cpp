// Manual entry, deletion and the history check.

#include "TestSupport.h"

#include "history/DrawEntry.h"
#include "history/DrawFile.h"
#include "history/HistoryCheck.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zahlora;
using zahlora::test::draw;

namespace {

// Builds an entry as the dialog hands it over: date and eight numbers as given, and the digit text
// split into one-character strings, one per digit field. Only the first six characters are used,
// and a shorter text such as the default empty one leaves the remaining fields empty.
drawentry::Entry entry(const QDate &date, std::array<int, 8> numbers, const QString &digits = QString())
{
    drawentry::Entry e;
    e.date = date;
    e.numbers = numbers;
    for (int i = 0; i < 6 && i < digits.size(); ++i)
        e.digits[i] = digits.mid(i, 1);
    return e;
}

// The first six numbers come back ascending while the two supplementary numbers keep their entered
// order: {40, 3, 17, 9, 25, 1, 44, 2} gives 1, 3, 9, 17, 25, 40 followed by 44 and 2, so 2 is not
// moved ahead of 44. The text "123456" becomes the digits 1 to 6.
TEST(Entry, SortsTheMainNumbersOnly)
{
    QString error;
    const auto r = drawentry::makeRecord(entry(QDate(2010, 3, 13), {40, 3, 17, 9, 25, 1, 44, 2}, QStringLiteral("123456")), &error);
    ASSERT_TRUE(r) << error.toStdString();
    EXPECT_EQ(r->numbers, (std::array<quint8, 8>{1, 3, 9, 17, 25, 40, 44, 2}));
    EXPECT_EQ(r->super66, (std::array<quint8, 6>{1, 2, 3, 4, 5, 6}));
}

// Each call carries one flaw: main number 1 at the first and sixth position, main number 46, first
// supplementary number 0, a digit field of two characters, and second supplementary number 0. All
// calls share one error string.
TEST(Entry, RefusesWhatCannotBeADraw)
{
    QString error;
    EXPECT_FALSE(drawentry::makeRecord(entry(QDate(2010, 3, 13), {1, 2, 3, 4, 5, 1, 7, 8}), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("twice")));
    EXPECT_FALSE(drawentry::makeRecord(entry(QDate(2010, 3, 13), {1, 2, 3, 4, 5, 46, 7, 8}), &error));
    EXPECT_FALSE(drawentry::makeRecord(entry(QDate(2010, 3, 13), {1, 2, 3, 4, 5, 6, 0, 8}), &error));
    drawentry::Entry e = entry(QDate(2010, 3, 13), {1, 2, 3, 4, 5, 6, 7, 8});
    e.digits[2] = QStringLiteral("12");
    EXPECT_FALSE(drawentry::makeRecord(e, &error));
    // The dialog's field goes down to 0, but a record holding 0 is skipped by every reader: the
    // entry would vanish the moment it was written.
    EXPECT_FALSE(drawentry::makeRecord(entry(QDate(2010, 3, 13), {1, 2, 3, 4, 5, 6, 7, 0}), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("1..45"))) << error.toStdString();
}

// With no records the chosen date is kept, all eight numbers are 0 and found reports that no draw
// of that date exists.
TEST(Entry, PrefillOnAnEmptyHistoryHasTheChosenDateAndNoNumbers)
{
    const auto p = drawentry::prefill({}, QDate(2010, 3, 13));
    EXPECT_EQ(p.date, QDate(2010, 3, 13));
    EXPECT_EQ(p.numbers, (std::array<int, 8>{}));
    EXPECT_FALSE(p.found);
}

// The two records are in date order and in list order, so 13 March is the newest either way. On 10
// March the stored draw is found; on 11 March there is none, so found is false and the prefill
// takes the date and numbers of 13 March.
TEST(Entry, PrefillTakesTheDrawOfTheDateElseTheNewest)
{
    const QVector<DrawRecord> records{draw(2010, 3, 10, {1, 2, 3, 4, 5, 6, 7, 8}), draw(2010, 3, 13, {9, 10, 11, 12, 13, 14, 1, 2})};
    auto p = drawentry::prefill(records, QDate(2010, 3, 10));
    EXPECT_TRUE(p.found);
    EXPECT_EQ(p.numbers[0], 1);
    p = drawentry::prefill(records, QDate(2010, 3, 11));
    EXPECT_FALSE(p.found);
    EXPECT_EQ(p.date, QDate(2010, 3, 13));
    EXPECT_EQ(p.numbers[0], 9);
}

// Records a and b share their numbers and differ only in date, so the expected lists check
// positions: a later date goes to the end, a date between two goes between them, and a date
// already present takes that record's place while b stays.
TEST(Entry, MergeAppendsInsertsAndReplaces)
{
    const DrawRecord a = draw(2010, 3, 6, {1, 2, 3, 4, 5, 6, 7, 8});
    const DrawRecord b = draw(2010, 3, 13, {1, 2, 3, 4, 5, 6, 7, 8});
    const DrawRecord later = draw(2010, 3, 20, {9, 10, 11, 12, 13, 14, 1, 2});
    const DrawRecord between = draw(2010, 3, 10, {9, 10, 11, 12, 13, 14, 1, 2});
    const DrawRecord same = draw(2010, 3, 6, {9, 10, 11, 12, 13, 14, 1, 2});

    auto m = drawentry::merge({a, b}, later);
    EXPECT_EQ(m.placement, drawentry::Placement::Appended);
    EXPECT_EQ(m.records, (QVector<DrawRecord>{a, b, later}));
    m = drawentry::merge({a, b}, between);
    EXPECT_EQ(m.placement, drawentry::Placement::Inserted);
    EXPECT_EQ(m.records, (QVector<DrawRecord>{a, between, b}));
    m = drawentry::merge({a, b}, same);
    EXPECT_EQ(m.placement, drawentry::Placement::Replaced);
    EXPECT_EQ(m.records, (QVector<DrawRecord>{same, b}));
}

// 28 May 1986 is a Wednesday, 31 May and 7 June are Saturdays. When the entry replaces the record
// of 7 June the Wednesday is dropped, leaving the Saturday and the entry; when a draw is only
// appended the Wednesday stays.
TEST(Entry, MergeDropsWednesdaysBefore4June1986)
{
    const DrawRecord wednesday = draw(1986, 5, 28, {1, 2, 3, 4, 5, 6, 7, 8});
    const DrawRecord saturday = draw(1986, 5, 31, {1, 2, 3, 4, 5, 6, 7, 8});
    const DrawRecord newer = draw(1986, 6, 7, {1, 2, 3, 4, 5, 6, 7, 8});
    const DrawRecord entered = draw(1986, 6, 7, {9, 10, 11, 12, 13, 14, 1, 2});
    EXPECT_EQ(drawentry::merge({wednesday, saturday, newer}, entered).records, (QVector<DrawRecord>{saturday, entered}));
    EXPECT_EQ(drawentry::merge({wednesday}, newer).records.size(), 2) << "appending keeps them";
}

// An entry dated on a Wednesday before 4 June 1986 takes the place of the stored records of its
// date: the merge would drop them as such Wednesdays anyway, but the entry replaces them, and says
// so. The damaged record is the one a fuzz run found (second supplementary number 228).
TEST(Entry, AnEntryReplacesTheRecordsOfItsDateOnAWednesdayBefore4June1986)
{
    const QDate wednesday(1985, 5, 15);
    const QByteArray damaged = QByteArray::fromHex("000000008073de400607090e141e1ae40000002301020304");
    // Confirms the damaged bytes still decode to the Wednesday's date, so the loop tests a stored
    // record of the entry's own date.
    ASSERT_EQ(DrawRecord::decode(damaged.constData()).date, drawdate::fromDate(wednesday));
    const QByteArray sound = draw(wednesday, {1, 2, 3, 4, 5, 6, 7, 8}).encode();
    const QByteArray saturday = draw(1985, 5, 18, {11, 12, 13, 14, 15, 16, 17, 18}).encode();
    const QByteArray fragment("ag", 2);
    const DrawRecord entered = draw(wednesday, {9, 10, 11, 12, 13, 14, 1, 2});

    // mergeInto works on raw file bytes: damaged or sound, the stored Wednesday record's 24 bytes
    // give way to the entry's encoding, and the Saturday record and the two-byte fragment follow
    // unchanged.
    for (const QByteArray &stored : {damaged, sound}) {
        const drawentry::MergedBytes m = drawentry::mergeInto(stored + saturday + fragment, entered);
        EXPECT_EQ(m.placement, drawentry::Placement::Replaced);
        EXPECT_EQ(m.bytes, entered.encode() + saturday + fragment);
    }
}

// The first enter creates the missing file and reports Appended; an earlier date then goes in
// front and reports Inserted. deleteDate succeeds for a date without records, reporting 0 removed.
TEST(Entry, EnterStartsAnEmptyFileAndDeleteRemovesEveryDrawOfTheDate)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZahlenAU.dat"));
    QString error;
    drawentry::Placement how{};
    ASSERT_TRUE(drawentry::enter(path, draw(2010, 3, 13, {1, 2, 3, 4, 5, 6, 7, 8}), &how, &error)) << error.toStdString();
    EXPECT_EQ(how, drawentry::Placement::Appended);
    ASSERT_TRUE(drawentry::enter(path, draw(2010, 3, 6, {1, 2, 3, 4, 5, 6, 7, 8}), &how, &error));
    EXPECT_EQ(how, drawentry::Placement::Inserted);
    EXPECT_EQ(DrawFile(path).recordCount(), 2);

    int removed = -1;
    ASSERT_TRUE(drawentry::deleteDate(path, QDate(2010, 3, 6), &removed, &error));
    EXPECT_EQ(removed, 1);
    ASSERT_TRUE(drawentry::deleteDate(path, QDate(2011, 1, 1), &removed, &error));
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(DrawFile(path).recordCount(), 1);
}

// The entry takes the dates every reader takes: a record outside them would be written and then
// skipped by every reader.
TEST(Entry, RefusesADateOutsideTheDrawRange)
{
    // One day on each side of both limits: dates taken must also pass isDraw, so an entry never
    // writes what readers skip, and refused dates get a message naming both limits in
    // day.month.year form.
    const struct
    {
        QDate date;
        bool taken;
    } cases[] = {
        {QDate(1899, 12, 31), false}, {QDate(1900, 1, 1), true}, {QDate(2100, 12, 31), true}, {QDate(2101, 1, 1), false}};
    for (const auto &c : cases) {
        QString error;
        const auto r = drawentry::makeRecord(entry(c.date, {1, 2, 3, 4, 5, 6, 7, 8}), &error);
        EXPECT_EQ(r.has_value(), c.taken) << c.date.toString(Qt::ISODate).toStdString();
        if (!c.taken) {
            EXPECT_TRUE(error.contains(QStringLiteral("01.01.1900")) && error.contains(QStringLiteral("31.12.2100")))
                << error.toStdString();
        } else {
            EXPECT_TRUE(r->isDraw());
        }
    }
}

namespace {

// A draw file with what the readers skip between its draws: reserved bytes that are not 0, a
// record of 13 March whose second supplementary number is 0, a record whose date is no number and
// a trailing fragment.
struct DamagedFile
{
    // A sound draw of 6 March whose reserved bytes 22 and 23 withReserved sets nonzero; the tests
    // expect them copied unchanged.
    QByteArray sixth = withReserved(draw(2010, 3, 6, {1, 2, 3, 4, 5, 6, 7, 8}).encode());
    // Readers skip this record for its second supplementary number 0, yet deleting or entering 13
    // March must still treat it as a record of that date.
    QByteArray thirteenthDamaged = draw(2010, 3, 13, {9, 10, 11, 12, 13, 14, 15, 0}).encode();
    QByteArray twentieth = draw(2010, 3, 20, {21, 22, 23, 24, 25, 26, 27, 28}).encode();
    // The date field, the first eight bytes, is replaced so the date is no number; the rest is a
    // 27 March draw. No date matches it, so deletion and entry leave it in place.
    QByteArray noDate = QByteArray::fromHex("010000000000f47f") + draw(2010, 3, 27, {1, 2, 3, 4, 5, 6, 7, 8}).encode().mid(8);
    // A second, sound 13 March record stored after later dates, so work on 13 March must find
    // records of its date anywhere in the file.
    QByteArray thirteenth = draw(2010, 3, 13, {31, 32, 33, 34, 35, 36, 37, 38}).encode();
    QByteArray fragment = QByteArray("\x01\x02\x03\x04\x05", 5);

    // Five 24-byte records and the five-byte fragment, 125 bytes; expected contents in the tests
    // keep this order.
    QByteArray bytes() const { return sixth + thirteenthDamaged + twentieth + noDate + thirteenth + fragment; }

    static QByteArray withReserved(QByteArray record)
    {
        record[22] = char(0x5a);
        record[23] = char(0xa5);
        return record;
    }
};

} // namespace

// Deletion copies every record of another date as it is, and counts what it removed.
TEST(Entry, DeleteChangesOnlyTheRecordsOfItsDate)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZahlenAU.dat"));
    const DamagedFile f;
    test::writeBytes(path, f.bytes());

    int removed = -1;
    QString error;
    // The expected bytes are the original sequence without the 20 March record, so reserved bytes,
    // the dateless record and the fragment survive untouched.
    ASSERT_TRUE(drawentry::deleteDate(path, QDate(2010, 3, 20), &removed, &error)) << error.toStdString();
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(test::readBytes(path), f.sixth + f.thirteenthDamaged + f.noDate + f.thirteenth + f.fragment);

    // Both records of 13 March go, the damaged one too, and both are counted.
    ASSERT_TRUE(drawentry::deleteDate(path, QDate(2010, 3, 13), &removed, &error)) << error.toStdString();
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(test::readBytes(path), f.sixth + f.noDate + f.fragment);
}

// A merged entry writes the new draw in date order and copies every record of another date as it is.
TEST(Entry, MergedEntryChangesOnlyTheRecordsOfItsDate)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZahlenAU.dat"));
    const DamagedFile f;
    const DrawRecord tenth = draw(2010, 3, 10, {2, 4, 6, 8, 10, 12, 14, 16});
    const DrawRecord thirteenth = draw(2010, 3, 13, {3, 5, 7, 9, 11, 13, 15, 17});

    test::writeBytes(path, f.bytes());
    QString error;
    drawentry::Placement how{};
    // 10 March falls between 6 March and the damaged 13 March record, so it goes right after the
    // sixth while the out-of-order 13 March record stays where it was.
    ASSERT_TRUE(drawentry::enter(path, tenth, &how, &error)) << error.toStdString();
    EXPECT_EQ(how, drawentry::Placement::Inserted);
    EXPECT_EQ(test::readBytes(path), f.sixth + tenth.encode() + f.thirteenthDamaged + f.twentieth + f.noDate + f.thirteenth + f.fragment);

    // The entry replaces every record of its date, the damaged one included.
    test::writeBytes(path, f.bytes());
    // From the same starting bytes, the entry takes the place of the first 13 March record, the
    // damaged one, and the second 13 March record is removed.
    ASSERT_TRUE(drawentry::enter(path, thirteenth, &how, &error)) << error.toStdString();
    EXPECT_EQ(how, drawentry::Placement::Replaced);
    EXPECT_EQ(test::readBytes(path), f.sixth + thirteenth.encode() + f.twentieth + f.noDate + f.fragment);
}

TEST(Entry, RebuildQuestion)
{
    // The date appears as day.month.year inside the question, compared in full including the
    // escaped umlaut and the doubled question mark.
    EXPECT_EQ(drawentry::rebuildQuestion(QDate(2010, 1, 2)),
              QStringLiteral("Wollen Sie wirklich alle Ziehungsdaten l\u00f6schen und dies ab dem 02.01.2010 aus dem Internet neu aufbauen??"));
}

QByteArray bytesOf(const QVector<DrawRecord> &records)
{
    QByteArray b;
    for (const DrawRecord &r : records)
        b += r.encode();
    return b;
}

// 6, 8 and 14 March 2010 are a Saturday, a Monday and a Sunday; no finding means neither these
// weekdays nor the 13 March gap is reported.
TEST(Check, ASoundHistoryHasNoFindings)
{
    const auto report = historycheck::check(bytesOf({draw(2010, 3, 6, {1, 2, 3, 4, 5, 6, 7, 8}),
                                                     draw(2010, 3, 8, {1, 2, 3, 4, 5, 6, 7, 8}),
                                                     draw(2010, 3, 14, {1, 2, 3, 4, 5, 6, 7, 9})}));
    EXPECT_EQ(report.records, 3);
    EXPECT_TRUE(report.findings.isEmpty()) << report.findings.first().text.toStdString();
}

// Record numbers are zero-based positions in the bytes. Record 2, 9 March, follows 13 March and is
// a Tuesday; record 3 repeats record 1's date and has 46 as its seventh number, counted from 1;
// record 5, Friday 31 December, stands in for Saturday 1 January 2011.
TEST(Check, ReportsEachKindOnce)
{
    DrawRecord digits = draw(2010, 3, 27, {1, 2, 3, 4, 5, 6, 7, 8});
    // The sixth digit becomes 10, named digit 6 in the finding.
    digits.super66[5] = 10;
    QByteArray bytes = bytesOf({draw(2010, 3, 6, {1, 2, 3, 4, 5, 6, 7, 8}),
                                draw(2010, 3, 13, {1, 2, 3, 4, 5, 5, 7, 8}),      // repeated main number
                                draw(2010, 3, 9, {1, 2, 3, 4, 5, 6, 7, 8}),       // out of order, a Tuesday
                                draw(2010, 3, 13, {1, 2, 3, 4, 5, 6, 46, 8}),     // repeated date, out of range
                                digits,                                            // 20 March missing
                                draw(2010, 12, 31, {1, 2, 3, 4, 5, 6, 7, 8})});    // Friday in place of 1 January
    // Five bytes, fewer than a record, reported as a fragment rather than read.
    bytes += QByteArray(5, '\0');
    const auto report = historycheck::check(bytes);
    QStringList texts;
    for (const auto &f : report.findings)
        texts << f.text;
    const QString all = texts.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("record 1 (2010-03-13): main number 5 appears twice"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("record 2 (2010-03-09): out of order, after 2010-03-13")));
    EXPECT_TRUE(all.contains(QStringLiteral("record 2 (2010-03-09): draw on a Tuesday")));
    EXPECT_TRUE(all.contains(QStringLiteral("record 3 (2010-03-13): repeated date, also record 1")));
    EXPECT_TRUE(all.contains(QStringLiteral("record 3 (2010-03-13): number 7 is 46")));
    EXPECT_TRUE(all.contains(QStringLiteral("record 4 (2010-03-27): Super 66 digit 6 is 10")));
    EXPECT_TRUE(all.contains(QStringLiteral("2010-03-20: Saturday without a draw")));
    EXPECT_TRUE(all.contains(QStringLiteral("record 5 (2010-12-31): draw on a Friday, in place of Saturday 2011-01-01")));
    EXPECT_FALSE(all.contains(QStringLiteral("2011-01-01: Saturday"))) << "the Friday stands in for it";
    EXPECT_TRUE(all.contains(QStringLiteral("a fragment of 5 bytes")));
}

// Supplementary numbers that cannot have been drawn, and dates no reader takes, are findings.
TEST(Check, ReportsImplausibleSupplementaryNumbersAndDatesNoReaderTakes)
{
    // Record 0 draws 7 as both supplementary numbers, record 1 has supplementary 3 equal to a main
    // number, record 2 is sound, records 3 and 4 lie one day outside the limits. Exactly four
    // findings means 1899 following 2101 is not reported as out of order.
    const auto report = historycheck::check(bytesOf({draw(2010, 3, 6, {1, 2, 3, 4, 5, 6, 7, 7}),
                                                     draw(2010, 3, 13, {1, 2, 3, 4, 5, 6, 7, 3}),
                                                     draw(2010, 3, 20, {1, 2, 3, 4, 5, 6, 7, 8}),
                                                     draw(2101, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}),
                                                     draw(1899, 12, 31, {1, 2, 3, 4, 5, 6, 7, 8})}));
    QStringList texts;
    for (const auto &f : report.findings)
        texts << f.text;
    const QString all = texts.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("record 0 (2010-03-06): supplementary number 7 appears twice"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("record 1 (2010-03-13): supplementary number 3 is also a main number")))
        << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("record 3 (2101-01-01): date outside 1900-01-01 .. 2100-12-31"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("record 4 (1899-12-31): date outside 1900-01-01 .. 2100-12-31"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("record 2"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("Saturday without a draw"))) << "dates no reader takes span no Saturdays";
    EXPECT_EQ(report.findings.size(), 4) << all.toStdString();
}

// 40000.5 has a fractional part: the check reports it as damaged, without a date, as its only
// finding, whereas drawdate::toDate merely drops such a fraction.
TEST(Check, ADamagedDateIsReported)
{
    DrawRecord r = draw(2010, 3, 6, {1, 2, 3, 4, 5, 6, 7, 8});
    r.date = 40000.5;
    const auto report = historycheck::check(bytesOf({r}));
    ASSERT_EQ(report.findings.size(), 1);
    EXPECT_EQ(report.findings[0].text, QStringLiteral("record 0: damaged date"));
}

} // namespace
