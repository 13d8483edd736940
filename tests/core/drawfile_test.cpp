/*
 * Tests the stored draw history: conversion between dates and the stored day count, the 24-byte
 * record layout, reading, appending, rewriting and one-time conversion from 16-byte records, which
 * records every reader skips, CSV import and export, and the earliest window date. The fixture
 * gives each test its own temporary folder, the draw file's path in it and three sound December
 * 2025 draws in date order. ReadOnlyFolder makes a folder refuse new files while it lives so that
 * a rewrite can be made to fail.
 */
#include "TestSupport.h"

#include "history/DrawCsv.h"
#include "history/DrawDate.h"
#include "history/DrawFile.h"
#include "history/DrawWindow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

using namespace zahlora;
using zahlora::test::draw;

using zahlora::test::readBytes;
using zahlora::test::writeBytes;

namespace {

// Makes a folder read-only while it lives: by its permissions, or, for a user whom permissions
// do not stop (root), by the file system's immutable flag where the system has one.
class ReadOnlyFolder
{
public:
    // Tries the permissions first and checks by really creating a file. If that still works, as
    // for root, on Linux it sets the immutable flag and probes again; m_immutable records that the
    // flag made the folder read-only, so the destructor clears it.
    explicit ReadOnlyFolder(const QString &path)
        : m_path(path)
    {
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        m_active = !canCreateIn(m_path);
#ifdef __linux__
        if (!m_active && setImmutable(true))
            m_immutable = m_active = !canCreateIn(m_path);
#endif
    }
    // Clears the immutable flag before restoring the owner's permissions, since an immutable
    // folder refuses permission changes too; write access lets the temporary folder be removed
    // afterwards.
    ~ReadOnlyFolder()
    {
#ifdef __linux__
        if (m_immutable)
            setImmutable(false);
#endif
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    bool active() const { return m_active; }

private:
    // Probes with a file named .probe and removes it again, so the folder listing compared by the
    // tests stays unchanged.
    static bool canCreateIn(const QString &folder)
    {
        QFile probe(QDir(folder).filePath(QStringLiteral(".probe")));
        const bool created = probe.open(QIODevice::WriteOnly);
        if (created)
            probe.remove();
        return created;
    }
#ifdef __linux__
    // Reads the folder's flags, sets or clears only the immutable bit and writes them back.
    // Failing to open the folder or either ioctl, as on file systems without such flags or without
    // the privilege, gives false; the descriptor is closed on every path once opened.
    bool setImmutable(bool on)
    {
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }
#endif

    QString m_path;
    bool m_active = false;
    bool m_immutable = false;
};

} // namespace

// Day 0 is 30 December 1899, so 1 January 1900 is day 2. The loop steps 37 days, not a multiple of
// 7, from 1986 to 2030 and requires every date back unchanged; a count far beyond any date gives
// an invalid date.
TEST(DrawDate, ConvertsExactlyBothWays)
{
    EXPECT_EQ(drawdate::fromDate(QDate(1899, 12, 30)), 0.0);
    EXPECT_EQ(drawdate::fromDate(QDate(1900, 1, 1)), 2.0);
    EXPECT_EQ(drawdate::fromDate(QDate(1986, 8, 30)), 31654.0);
    for (QDate d(1986, 1, 1); d < QDate(2031, 1, 1); d = d.addDays(37))
        EXPECT_EQ(drawdate::toDate(drawdate::fromDate(d)), d);
    EXPECT_EQ(drawdate::toDate(31654.75), QDate(1986, 8, 30)) << "the fraction is dropped";
    EXPECT_FALSE(drawdate::toDate(1e300).isValid());
}

// Sunday is 1 and Saturday 7; the text form is a two-letter weekday then day, month and two-digit
// year.
TEST(DrawDate, WeekdayNumbersRunFromSunday)
{
    EXPECT_EQ(drawdate::weekdayNumber(QDate(2025, 12, 27)), 7); // Saturday
    EXPECT_EQ(drawdate::weekdayNumber(QDate(2025, 12, 28)), 1); // Sunday
    EXPECT_EQ(drawdate::weekdayNumber(QDate(2025, 12, 29)), 2); // Monday
    EXPECT_EQ(drawdate::weekdayNumber(QDate(2025, 12, 31)), 4); // Wednesday
    EXPECT_EQ(drawdate::drawTextDate(drawdate::fromDate(QDate(2025, 12, 27))), QStringLiteral("Sa 27.12.25"));
}

TEST(DrawDate, WeekdayOfAStoredDayIsTheWeekdayOfItsDate)
{
    // The day count is read without building a date; it must give what the date gives, also
    // before the count's day 0, for fractions of a day and for what is no date at all.
    for (double days = -800.0; days < 80000.0; days += 1.0) {
        for (double part : {0.0, 0.25, 0.999}) {
            ASSERT_EQ(drawdate::weekdayNumber(days + part), drawdate::weekdayNumber(drawdate::toDate(days + part)))
                << days + part;
        }
    }
    // 0 is included because day 0 stands for no date; counts far outside the range, NaN and
    // infinity also give 0.
    for (double bad : {0.0, 4.0e6, -4.0e6, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_EQ(drawdate::weekdayNumber(bad), 0) << bad;
}

// A record is 8 bytes of date, the six main and two supplementary numbers as one byte each in
// stored order, six digit bytes and two reserved bytes that encode writes as 0; decode must give
// back the same record.
TEST(DrawRecord, EncodesTheTwentyFourByteLayout)
{
    DrawRecord r = draw(1986, 8, 30, {6, 7, 9, 14, 20, 30, 26, 35});
    r.super66 = {1, 2, 3, 4, 5, 6};
    const QByteArray bytes = r.encode();
    ASSERT_EQ(bytes.size(), 24);
    // 31654.0 as a little-endian IEEE double
    EXPECT_EQ(bytes.left(8).toHex(), QByteArray("0000000080e9de40"));
    EXPECT_EQ(bytes.mid(8, 8), QByteArray("\x06\x07\x09\x0e\x14\x1e\x1a\x23", 8));
    EXPECT_EQ(bytes.mid(16, 6), QByteArray("\x01\x02\x03\x04\x05\x06", 6));
    EXPECT_EQ(bytes.mid(22, 2), QByteArray(2, '\0'));
    EXPECT_EQ(DrawRecord::decode(bytes.constData()), r);
}

// Each test gets a fresh temporary folder, deleted with the fixture; the three draws fall on
// Saturdays 13, 20 and 27 December 2025.
class DrawFileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("ZahlenAU.dat")); }
    QVector<DrawRecord> three{draw(2025, 12, 13, {1, 2, 3, 4, 5, 6, 7, 8}),
                              draw(2025, 12, 20, {9, 10, 11, 12, 13, 14, 15, 16}),
                              draw(2025, 12, 27, {40, 41, 42, 43, 44, 45, 1, 2})};
};

TEST_F(DrawFileTest, RewriteThenReadGivesTheSameRecords)
{
    DrawFile file(path());
    ASSERT_TRUE(file.rewrite(three)) << file.errorString().toStdString();
    EXPECT_EQ(QFileInfo(path()).size(), 72);
    EXPECT_EQ(file.recordCount(), 3);
    EXPECT_EQ(file.readAll().value(), three);
    // No temporary file is left beside the draw file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("ZahlenAU.dat")});
}

TEST_F(DrawFileTest, TrailingFragmentIsNeverRead)
{
    // Two records and 23 bytes, one short of a third: 71 bytes give a count of 2, since only whole
    // records count.
    writeBytes(path(), three[0].encode() + three[1].encode() + QByteArray(23, '\x7f'));
    DrawFile file(path());
    EXPECT_EQ(file.recordCount(), 2);
    EXPECT_EQ(file.readAll()->size(), 2);
    // Appending starts on a record boundary, overwriting the fragment.
    ASSERT_TRUE(file.append({three[2]}));
    EXPECT_EQ(file.readAll().value(), three);
    // Appending at byte 48 leaves exactly three records, 72 bytes.
    EXPECT_EQ(QFileInfo(path()).size(), 72);
}

TEST_F(DrawFileTest, ReadAtPastTheEndGivesTheLastRecord)
{
    DrawFile file(path());
    ASSERT_TRUE(file.rewrite(three));
    qint64 at = -1;
    // readAt reports the index it actually read through at: 1 stays 1, while 99 is clamped to the
    // last index, 2. On an empty file there is no record, while readAll succeeds with an empty
    // list.
    EXPECT_EQ(file.readAt(1, &at).value(), three[1]);
    EXPECT_EQ(at, 1);
    EXPECT_EQ(file.readAt(99, &at).value(), three[2]);
    EXPECT_EQ(at, 2);
    ASSERT_TRUE(file.createEmpty());
    EXPECT_FALSE(file.readAt(0).has_value());
    EXPECT_TRUE(file.readAll()->isEmpty());
}

// A missing file makes readAll fail with a message naming the file rather than give an empty list;
// append then creates it.
TEST_F(DrawFileTest, MissingFileIsAClearError)
{
    DrawFile file(path());
    EXPECT_FALSE(file.exists());
    EXPECT_FALSE(file.readAll().has_value());
    EXPECT_TRUE(file.errorString().contains(QStringLiteral("ZahlenAU.dat")));
    ASSERT_TRUE(file.append({three[0]})) << "appending creates the file";
    EXPECT_EQ(file.recordCount(), 1);
    EXPECT_TRUE(file.remove());
    EXPECT_FALSE(file.exists());
}

TEST_F(DrawFileTest, FailedRewriteKeepsTheOldFile)
{
    DrawFile file(path());
    ASSERT_TRUE(file.rewrite(three));
    {
        // A folder nothing can be written into: the new content cannot even be started beside
        // the draw file.
        const ReadOnlyFolder locked(dir.path());
        // Skipping returns from the test, which still destroys locked and unlocks the folder
        // before it is removed.
        if (!locked.active())
            GTEST_SKIP() << "this system cannot make a folder read-only for this user";
        EXPECT_FALSE(file.rewrite({three[0]}));
        EXPECT_FALSE(file.errorString().isEmpty());
    }
    // With the folder unlocked the old records must be intact and no partial new file may remain
    // beside the draw file.
    EXPECT_EQ(file.readAll().value(), three);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("ZahlenAU.dat")});
}

// Records that are not draws (damaged bytes, a date 0) are skipped by every reader and
// counted; their bytes stay in the file when draws are appended.
TEST_F(DrawFileTest, RecordsThatAreNoDrawsAreSkippedAndCounted)
{
    // Byte 8 holds the first main number and byte 15 the second supplementary number, so each copy
    // is invalid in one byte; the zero-date copy keeps the rest of a sound record. Three skipped
    // records alternate with two draws.
    QByteArray aboveFortyFive = three[0].encode();
    aboveFortyFive[8] = char(0xff);
    QByteArray zeroNumber = three[0].encode();
    zeroNumber[15] = char(0);
    const QByteArray zeroDate = QByteArray(8, '\0') + three[1].encode().mid(8);
    const QByteArray content = aboveFortyFive + three[0].encode() + zeroNumber + three[1].encode() + zeroDate;
    writeBytes(path(), content);

    DrawFile file(path());
    EXPECT_EQ(file.readAll().value(), (QVector<DrawRecord>{three[0], three[1]}));
    EXPECT_EQ(file.skippedRecords(), 3);
    qint64 at = -1;
    EXPECT_EQ(file.readAt(1, &at).value(), three[1]) << "indices count the draws";
    EXPECT_EQ(at, 1);

    // Appending writes after all five records and keeps the skipped ones byte for byte, so they
    // stay counted; only a rewrite drops them.
    ASSERT_TRUE(file.append({three[2]}));
    EXPECT_EQ(readBytes(path()), content + three[2].encode());
    EXPECT_EQ(file.readAll().value(), three);
    EXPECT_EQ(file.skippedRecords(), 3);

    ASSERT_TRUE(file.rewrite(three));
    EXPECT_EQ(file.readAll().value(), three);
    EXPECT_EQ(file.skippedRecords(), 0);
}

namespace {
// The name labels the test, change alters the base draw, and isDraw is what every reader must
// conclude.
struct RecordCase
{
    const char *name;
    std::function<void(DrawRecord &)> change;
    bool isDraw;
};

// googletest finds this overload by argument-dependent lookup and prints the case name when a case
// fails.
void PrintTo(const RecordCase &c, std::ostream *os)
{
    *os << c.name;
}

// Both date limits are taken and the days just outside refused; a supplementary number equal to a
// main number and digits of 9 are draws, while zero, repeated or out-of-range numbers and a zero,
// negative, NaN, infinite or huge date are not.
const RecordCase recordCases[] = {
    {"PlainDraw", [](DrawRecord &) {}, true},
    {"FirstDayOf1900", [](DrawRecord &r) { r.date = drawdate::fromDate(QDate(1900, 1, 1)); }, true},
    {"LastDayOf2100", [](DrawRecord &r) { r.date = drawdate::fromDate(QDate(2100, 12, 31)); }, true},
    {"SupplementaryEqualsAMainNumber", [](DrawRecord &r) { r.numbers[6] = r.numbers[0]; }, true},
    {"DigitsNine", [](DrawRecord &r) { r.super66 = {9, 9, 9, 9, 9, 9}; }, true},
    {"DateZeroIsNoDraw", [](DrawRecord &r) { r.date = 0.0; }, false},
    {"DateNaN", [](DrawRecord &r) { r.date = std::numeric_limits<double>::quiet_NaN(); }, false},
    {"DateInfinite", [](DrawRecord &r) { r.date = std::numeric_limits<double>::infinity(); }, false},
    {"DateNegative", [](DrawRecord &r) { r.date = -1.0; }, false},
    {"DateHuge", [](DrawRecord &r) { r.date = 1e300; }, false},
    {"LastDayOf1899", [](DrawRecord &r) { r.date = drawdate::fromDate(QDate(1899, 12, 31)); }, false},
    {"FirstDayOf2101", [](DrawRecord &r) { r.date = drawdate::fromDate(QDate(2101, 1, 1)); }, false},
    {"MainNumberZero", [](DrawRecord &r) { r.numbers[2] = 0; }, false},
    {"MainNumber46", [](DrawRecord &r) { r.numbers[5] = 46; }, false},
    {"SupplementaryNumber255", [](DrawRecord &r) { r.numbers[7] = 255; }, false},
    {"MainNumberTwice", [](DrawRecord &r) { r.numbers[4] = r.numbers[1]; }, false},
    {"DigitTen", [](DrawRecord &r) { r.super66[3] = 10; }, false},
};

class RecordValidity : public ::testing::TestWithParam<RecordCase>
{
};
} // namespace

TEST_P(RecordValidity, EveryReaderTakesOnlyDraws)
{
    // The base draw is a draw before any change, so each outcome comes from the change alone;
    // problem() gives the reason when isDraw disagrees.
    DrawRecord r = draw(2025, 12, 27, {3, 11, 19, 27, 35, 43, 8, 40});
    GetParam().change(r);
    EXPECT_EQ(r.isDraw(), GetParam().isDraw) << r.problem().toStdString();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZahlenAU.dat"));
    writeBytes(path, r.encode());
    DrawFile file(path);
    EXPECT_EQ(file.readAll().value().size(), GetParam().isDraw ? 1 : 0);
    EXPECT_EQ(file.skippedRecords(), GetParam().isDraw ? 0 : 1);

    // Export never writes what is not a draw, and writes every draw so that it reads back.
    const QByteArray csv = drawcsv::write({r});
    EXPECT_FALSE(csv.contains("0000-00-00"));
    EXPECT_FALSE(csv.contains("255"));
    if (GetParam().isDraw) {
        const drawcsv::ParseResult back = drawcsv::parse(csv);
        ASSERT_TRUE(back.ok()) << back.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(back.records, QVector<DrawRecord>{r});
    }
}

// Each case is named by its name field, which googletest requires to hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(DrawRecord, RecordValidity, ::testing::ValuesIn(recordCases),
                         [](const ::testing::TestParamInfo<RecordCase> &info) { return std::string(info.param.name); });

TEST(DrawDate, DayZeroIsNoDate)
{
    EXPECT_FALSE(drawdate::toDate(0.0).isValid()) << "0 stands for no draw, never for 30.12.1899";
    EXPECT_EQ(drawdate::drawTextDate(0.0), QStringLiteral("?? 00.00.00"));
    // Day 1 is a valid date, 31 December 1899, though isDraw still refuses it as before the range,
    // as LastDayOf1899 shows.
    EXPECT_EQ(drawdate::toDate(1.0), QDate(1899, 12, 31));
}

// The result is the earlier of 8 November 1986 and the first record's date: an empty history gives
// 8 November, one starting 30 August 1986 gives 30 August, and one starting in 2024 still gives 8
// November.
TEST(DrawWindow, EarliestDateReachesTheFirstDraw)
{
    const struct
    {
        QVector<DrawRecord> records;
        QDate earliest;
    } cases[] = {
        {{}, QDate(1986, 11, 8)},
        {{draw(1986, 8, 30, {1, 2, 3, 4, 5, 6, 7, 8}), draw(1986, 9, 6, {1, 2, 3, 4, 5, 6, 7, 8})}, QDate(1986, 8, 30)},
        {{draw(1986, 11, 8, {1, 2, 3, 4, 5, 6, 7, 8})}, QDate(1986, 11, 8)},
        {{draw(2024, 1, 6, {1, 2, 3, 4, 5, 6, 7, 8})}, QDate(1986, 11, 8)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(earliestWindowDate(c.records), c.earliest) << c.records.size();
}

TEST_F(DrawFileTest, LegacyFileIsConvertedOnce)
{
    // Zahlen.dat holds 16-byte records, the date and eight numbers; conversion appends 8 zero
    // bytes to each, 72 bytes for three records, and keeps the older file.
    const QString legacy = dir.filePath(QStringLiteral("Zahlen.dat"));
    QByteArray bytes;
    for (const DrawRecord &r : three)
        bytes += r.encode().left(16);
    writeBytes(legacy, bytes);

    EXPECT_EQ(DrawFile::convertLegacy(dir.path()), DrawFile::Conversion::Converted);
    const QByteArray converted = readBytes(path());
    ASSERT_EQ(converted.size(), 72);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(converted.mid(i * 24, 16), bytes.mid(i * 16, 16));
        EXPECT_EQ(converted.mid(i * 24 + 16, 8), QByteArray(8, '\0')) << "digits and reserved bytes are 0";
    }
    EXPECT_TRUE(QFile::exists(legacy)) << "the older file stays";

    // With both files present the older one is ignored.
    writeBytes(legacy, bytes.left(16));
    EXPECT_EQ(DrawFile::convertLegacy(dir.path()), DrawFile::Conversion::NotNeeded);
    EXPECT_EQ(readBytes(path()), converted);
}

// The conversion copies every record as it is, one that is no draw too: the readers skip it, the
// conversion does not lose it.
TEST_F(DrawFileTest, LegacyConversionCopiesEveryRecordAsItIs)
{
    const QByteArray noDate = QByteArray::fromHex("010000000000f47f") + QByteArray("\x01\x02\x03\x04\x05\x06\x07\x00", 8);
    const QByteArray zeroNumbers = three[1].encode().left(8) + QByteArray(8, '\0');
    // Four whole 16-byte records and two stray bytes: the dateless and zero-numbered records are
    // converted like the others, while the two trailing bytes are left out, giving 96 bytes.
    const QByteArray bytes = three[0].encode().left(16) + noDate + zeroNumbers + three[2].encode().left(16) + QByteArray("\x09\x09", 2);
    writeBytes(dir.filePath(QStringLiteral("Zahlen.dat")), bytes);

    ASSERT_EQ(DrawFile::convertLegacy(dir.path()), DrawFile::Conversion::Converted);
    QByteArray expected;
    for (int i = 0; i < 4; ++i)
        expected += bytes.mid(i * 16, 16) + QByteArray(8, '\0');
    EXPECT_EQ(readBytes(path()), expected);
    DrawFile file(path());
    EXPECT_EQ(file.readAll().value(), (QVector<DrawRecord>{three[0], three[2]}));
    EXPECT_EQ(file.skippedRecords(), 2);
}

TEST_F(DrawFileTest, NoHistoryAtAll)
{
    EXPECT_EQ(DrawFile::convertLegacy(dir.path()), DrawFile::Conversion::NoHistory);
    EXPECT_FALSE(QFile::exists(path()));
}

TEST(DrawCsv, RejectsBadLinesWithTheirNumbers)
{
    const QByteArray text = "date,n1,n2,n3,n4,n5,n6,s1,s2\n"
                            "1986-08-30,6,7,9,14,20,30,26,35\n"
                            "1986-09-06,1,3,10,34,39,46,14,42\n"
                            "06.09.1986,1,3,10,34,39,45,14,42\n"
                            "1986-09-13,5,8,14\n"
                            "1986-09-20,3,21,37,40,43,44,36,45\r\n";
    const drawcsv::ParseResult parsed = drawcsv::parse(text);
    ASSERT_EQ(parsed.errors.size(), 3);
    EXPECT_TRUE(parsed.errors[0].startsWith(QStringLiteral("line 3:")));
    EXPECT_TRUE(parsed.errors[1].startsWith(QStringLiteral("line 4:")));
    EXPECT_TRUE(parsed.errors[2].startsWith(QStringLiteral("line 5:")));
    EXPECT_EQ(parsed.records.size(), 2);
    EXPECT_FALSE(drawcsv::parse("n1,n2\n1,2\n").ok()) << "a wrong header is refused";
}

namespace {
struct CsvCase
{
    const char *name;
    QByteArray text;
    int badLine;   // 0: the text is read
};

void PrintTo(const CsvCase &c, std::ostream *os)
{
    *os << c.name;
}

const QByteArray csvHeader = "date,n1,n2,n3,n4,n5,n6,s1,s2\n";
const QByteArray digitsHeader = "date,n1,n2,n3,n4,n5,n6,s1,s2,d1,d2,d3,d4,d5,d6\n";
const QByteArray goodLine = "2024-01-06,1,2,3,4,5,6,7,8\n";

const CsvCase csvCases[] = {
    {"PlainDraws", csvHeader + goodLine + "2024-01-08,1,2,3,4,5,6,7,8\n", 0},
    {"WithDigits", digitsHeader + "2024-01-06,1,2,3,4,5,6,7,8,0,1,2,3,4,9\n", 0},
    {"SupplementaryRepeatsAMainNumber", csvHeader + "2024-01-06,1,2,3,4,5,6,1,6\n", 0},
    {"FirstDayOf1900", csvHeader + "1900-01-01,1,2,3,4,5,6,7,8\n", 0},
    {"LastDayOf2100", csvHeader + "2100-12-31,1,2,3,4,5,6,7,8\n", 0},
    {"NumberZero", csvHeader + goodLine + "2024-01-08,0,2,3,4,5,6,7,8\n", 3},
    {"Number46", csvHeader + goodLine + "2024-01-08,1,2,3,4,5,46,7,8\n", 3},
    {"SupplementaryNumber255", csvHeader + goodLine + "2024-01-08,1,2,3,4,5,6,7,255\n", 3},
    {"NegativeNumber", csvHeader + "2024-01-08,1,2,3,-4,5,6,7,8\n", 2},
    {"RepeatedMainNumber", csvHeader + goodLine + "2024-01-08,1,2,3,4,5,1,7,8\n", 3},
    {"DateBefore1900", csvHeader + "1899-12-31,1,2,3,4,5,6,7,8\n", 2},
    {"DateAfter2100", csvHeader + goodLine + "2101-01-01,1,2,3,4,5,6,7,8\n", 3},
    {"DateZero", csvHeader + "0000-00-00,1,2,3,4,5,6,7,8\n", 2},
    {"DatesGoingBack", csvHeader + goodLine + "2024-01-03,1,2,3,4,5,6,7,8\n", 3},
    {"SameDateTwice", csvHeader + goodLine + goodLine, 3},
    {"HeaderWithoutDraws", csvHeader, 2},
    {"DigitsHeaderWithoutDraws", digitsHeader, 2},
    {"DigitAboveNine", digitsHeader + "2024-01-06,1,2,3,4,5,6,7,8,0,1,2,3,4,10\n", 2},
    {"DigitsMissingUnderADigitsHeader", digitsHeader + goodLine, 2},
    {"DigitsWithoutTheirHeader", csvHeader + "2024-01-06,1,2,3,4,5,6,7,8,0,1,2,3,4,5\n", 2},
};

class CsvInput : public ::testing::TestWithParam<CsvCase>
{
};
} // namespace

TEST_P(CsvInput, RefusesWhatIsNoDrawWithItsLine)
{
    const CsvCase &c = GetParam();
    const drawcsv::ParseResult parsed = drawcsv::parse(c.text);
    // An accepted text must give at least one record; for a refused one only the first error's
    // line is checked.
    if (c.badLine == 0) {
        EXPECT_TRUE(parsed.ok()) << parsed.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(parsed.records.isEmpty());
        return;
    }
    ASSERT_FALSE(parsed.ok());
    EXPECT_TRUE(parsed.errors.first().startsWith(QStringLiteral("line %1:").arg(c.badLine)))
        << parsed.errors.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(DrawCsv, CsvInput, ::testing::ValuesIn(csvCases),
                         [](const ::testing::TestParamInfo<CsvCase> &info) { return std::string(info.param.name); });

// Once any record has digits the long header is used and a record without them gets six 0 digits;
// as those read back byte for byte, 0 digits and no digits are the same stored record. Without any
// digits the short header is kept.
TEST(DrawCsv, DigitsRoundTripAndShowOnlyWhenKnown)
{
    DrawRecord withDigits = draw(2024, 1, 6, {1, 2, 3, 4, 5, 6, 7, 8});
    withDigits.super66 = {0, 4, 0, 9, 1, 2};
    const DrawRecord without = draw(2024, 1, 8, {9, 10, 11, 12, 13, 14, 15, 16});

    const QByteArray both = drawcsv::write({withDigits, without});
    EXPECT_EQ(both, QByteArray("date,n1,n2,n3,n4,n5,n6,s1,s2,d1,d2,d3,d4,d5,d6\n"
                               "2024-01-06,1,2,3,4,5,6,7,8,0,4,0,9,1,2\n"
                               "2024-01-08,9,10,11,12,13,14,15,16,0,0,0,0,0,0\n"));
    const drawcsv::ParseResult back = drawcsv::parse(both);
    ASSERT_TRUE(back.ok());
    ASSERT_EQ(back.records.size(), 2);
    EXPECT_EQ(back.records[0].encode(), withDigits.encode()) << "every byte of the record survives";
    EXPECT_EQ(back.records[1].encode(), without.encode());

    EXPECT_EQ(drawcsv::write({without}), QByteArray("date,n1,n2,n3,n4,n5,n6,s1,s2\n2024-01-08,9,10,11,12,13,14,15,16\n"))
        << "a history without digits keeps the short form";
}

TEST(DrawCsv, BundledHistoryRoundTripsByteForByte)
{
    // The path comes from a build definition. The 2053 records must parse cleanly and, written
    // again, reproduce the file byte for byte, so the writer's header, separators and line endings
    // match that file.
    QFile csv(QStringLiteral(ZAHLORA_HISTORY_CSV));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray text = csv.readAll();
    const drawcsv::ParseResult parsed = drawcsv::parse(text);
    ASSERT_TRUE(parsed.ok()) << parsed.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(parsed.records.size(), 2053);
    EXPECT_EQ(drawcsv::write(parsed.records), text);
}
