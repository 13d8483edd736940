// The draw update without HTTP: the calendar steps, the answer lines and the state machine.

#include "TestSupport.h"

#include "history/DrawBackup.h"
#include "history/DrawFile.h"
#include "history/DrawEntry.h"
#include "history/DrawLine.h"
#include "history/DrawSchedule.h"
#include "history/DrawUpdate.h"
#include "files/InputFile.h"

#include <QFileInfo>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zahlora;
using zahlora::test::draw;

using zahlora::test::readBytes;

namespace {

// ---- Calendar steps -------------------------------------------------------------------------

struct StepCase
{
    const char *name;
    QDate from;
    drawschedule::Variant variant;
    QVector<QDate> expected;
};

// Gives gtest a printable form for the parameter so failure messages and listings show the case
// name rather than the struct's bytes.
void PrintTo(const StepCase &c, std::ostream *os)
{
    *os << c.name;
}

// An empty fixture: each StepCase runs through the single NextRequests test below.
class Schedule : public ::testing::TestWithParam<StepCase>
{
};

// Compares the whole vector, so both the dates and their order must match; most steps give one
// date, but around New Year they give several.
TEST_P(Schedule, NextRequests)
{
    const StepCase &c = GetParam();
    EXPECT_EQ(drawschedule::nextRequests(c.from, c.variant), c.expected);
}

using V = drawschedule::Variant;
// The name generator turns each case's name into the test name, so names must be unique and use
// only letters, digits and underscores. Examples: Wednesday 10 March 2010 with First gives
// Saturday 13 March, and Saturday 13 March with Later gives Monday 15 March. From Wednesday 29
// December 2010, First and Later both give 31 December and 1 January, but then 3 January against 5
// January.
INSTANTIATE_TEST_SUITE_P(
    Steps, Schedule,
    ::testing::Values(
        StepCase{"WednesdayToSaturday", QDate(2010, 3, 10), V::First, {QDate(2010, 3, 13)}},
        StepCase{"SaturdayToMonday", QDate(2010, 3, 13), V::Later, {QDate(2010, 3, 15)}},
        StepCase{"MondayToWednesday", QDate(2010, 3, 15), V::Later, {QDate(2010, 3, 17)}},
        StepCase{"SundayToWednesday", QDate(2010, 3, 14), V::Later, {QDate(2010, 3, 17)}},
        StepCase{"WeeklyEraAcrossTheChange", QDate(2006, 4, 29), V::First, {QDate(2006, 5, 6)}},
        StepCase{"ThreeWeeklyFromTheFirstSaturday", QDate(2006, 5, 6), V::Later, {QDate(2006, 5, 8)}},
        StepCase{"Wednesday28DecemberToSaturday31", QDate(2011, 12, 28), V::First, {QDate(2011, 12, 31)}},
        StepCase{"Saturday31DecemberToMonday2January", QDate(2011, 12, 31), V::Later, {QDate(2012, 1, 2)}},
        StepCase{"NewYearFirstStepAsksNewYearsEve", QDate(2010, 12, 29), V::First,
                 {QDate(2010, 12, 31), QDate(2011, 1, 1), QDate(2011, 1, 3)}},
        StepCase{"NewYearLaterStepAsksNewYearsEve", QDate(2010, 12, 29), V::Later,
                 {QDate(2010, 12, 31), QDate(2011, 1, 1), QDate(2011, 1, 5)}},
        StepCase{"WeeklyNewYearKeepsTheWeekday", QDate(1999, 12, 25), V::Later,
                 {QDate(1999, 12, 31), QDate(2000, 1, 1), QDate(2000, 1, 8)}},
        StepCase{"WeeklyNewYearSaturdayDraw", QDate(1993, 12, 25), V::First,
                 {QDate(1993, 12, 31), QDate(1994, 1, 1), QDate(1994, 1, 8)}},
        StepCase{"FromAFridayNewYearsEveWeekly", QDate(1999, 12, 31), V::First, {QDate(2000, 1, 1), QDate(2000, 1, 8)}},
        StepCase{"FromAFridayNewYearsEveThreeWeekly", QDate(2021, 12, 31), V::First,
                 {QDate(2022, 1, 1), QDate(2022, 1, 3)}},
        StepCase{"MondayNewYear", QDate(2006, 12, 30), V::Later,
                 {QDate(2006, 12, 31), QDate(2007, 1, 1), QDate(2007, 1, 3)}},
        StepCase{"TuesdayGoesOnToWednesday", QDate(2010, 3, 16), V::First, {QDate(2010, 3, 17)}},
        StepCase{"ThursdayGoesOnToSaturday", QDate(2010, 3, 18), V::First, {QDate(2010, 3, 20)}},
        StepCase{"RebuildFromSaturday2January2010", QDate(2010, 1, 2), V::First, {QDate(2010, 1, 4)}}),
    [](const ::testing::TestParamInfo<StepCase> &info) { return std::string(info.param.name); });

// ---- Answer lines ---------------------------------------------------------------------------

struct LineCase
{
    const char *name;
    const char *line;
    drawline::ParsedLine::Kind kind;
    // The eight numbers in the order the line gives them; Draw cases compare them index by index.
    std::array<int, 8> numbers;
    // Written as {} where the digit group is 000000 or unreadable, so those cases expect six zero
    // digits.
    std::array<int, 6> digits;
    // For Malformed cases, the text the parser reports: the rest of the line from the field it
    // stopped at.
    const char *shown;
};

void PrintTo(const LineCase &c, std::ostream *os)
{
    *os << c.name;
}

class Line : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(Line, Parses)
{
    const LineCase &c = GetParam();
    const drawline::ParsedLine p = drawline::parse(QString::fromUtf8(c.line));
    // Stops on a wrong kind before reading record fields, and prints the parser's reason.
    ASSERT_EQ(p.kind, c.kind) << p.reason.toStdString();
    if (c.kind == drawline::ParsedLine::Kind::Draw) {
        // The streamed index names which position differs.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(p.record.numbers[i], c.numbers[i]) << i;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(p.record.super66[i], c.digits[i]) << i;
    }
    // Only Malformed lines report a shown text; Draw and Blank cases leave it unchecked.
    if (c.kind == drawline::ParsedLine::Kind::Malformed) {
        EXPECT_EQ(p.shown, QString::fromUtf8(c.shown));
    }
}

using K = drawline::ParsedLine::Kind;
// The first field is not checked as a number ("x" parses like a date). Anything after a second
// semicolon is allowed. Digit groups that are short, empty or contain a letter still give a Draw,
// with zero digits. Numbers must lie between 1 and 45, and no number may repeat among the eight.
// Field errors such as "x3", an empty field, 46 or 0 show the line from that field on. Repeats
// show the line from the first number, and a missing semicolon shows just "8".
INSTANTIATE_TEST_SUITE_P(
    Lines, Line,
    ::testing::Values(
        LineCase{"Complete", "20101231,10,11,13,19,24,41,3,17;123456", K::Draw, {10, 11, 13, 19, 24, 41, 3, 17}, {1, 2, 3, 4, 5, 6}, ""},
        LineCase{"StoredOrderKept", "x,40,3,17,9,25,1,2,4;000000;Rest", K::Draw, {40, 3, 17, 9, 25, 1, 2, 4}, {}, ""},
        LineCase{"DigitGroupWithALetter", "x,1,2,3,4,5,6,7,8;12a456", K::Draw, {1, 2, 3, 4, 5, 6, 7, 8}, {}, ""},
        LineCase{"ShortDigitGroup", "x,1,2,3,4,5,6,7,8;123", K::Draw, {1, 2, 3, 4, 5, 6, 7, 8}, {}, ""},
        LineCase{"NoDigitGroup", "x,1,2,3,4,5,6,7,8;", K::Draw, {1, 2, 3, 4, 5, 6, 7, 8}, {}, ""},
        LineCase{"PlainText", "Wartungsarbeiten bis 18 Uhr", K::Malformed, {}, {}, "Wartungsarbeiten bis 18 Uhr"},
        LineCase{"LetterInANumber", "x,1,2,x3,4,5,6,7,8;000000", K::Malformed, {}, {}, "x3,4,5,6,7,8;000000"},
        LineCase{"EmptyNumber", "x,1,2,,4,5,6,7,8;000000", K::Malformed, {}, {}, ",4,5,6,7,8;000000"},
        LineCase{"MissingSemicolon", "x,1,2,3,4,5,6,7,8", K::Malformed, {}, {}, "8"},
        LineCase{"NumberAbove45", "x,1,2,3,46,5,6,7,8;000000", K::Malformed, {}, {}, "46,5,6,7,8;000000"},
        LineCase{"NumberZero", "x,1,2,3,4,5,6,0,8;000000", K::Malformed, {}, {}, "0,8;000000"},
        LineCase{"RepeatedMainNumber", "x,1,2,3,4,5,3,7,8;000000", K::Malformed, {}, {}, "1,2,3,4,5,3,7,8;000000"},
        LineCase{"RepeatedSupplementaryNumber", "x,1,2,3,4,5,6,7,7;000000", K::Malformed, {}, {}, "1,2,3,4,5,6,7,7;000000"},
        LineCase{"SupplementaryIsAMainNumber", "x,1,2,3,4,5,6,7,3;000000", K::Malformed, {}, {}, "1,2,3,4,5,6,7,3;000000"},
        LineCase{"FirstSupplementaryIsAMainNumber", "x,1,2,3,4,5,6,6,8;000000", K::Malformed, {}, {}, "1,2,3,4,5,6,6,8;000000"},
        LineCase{"Blank", "  ", K::Blank, {}, {}, ""}),
    [](const ::testing::TestParamInfo<LineCase> &info) { return std::string(info.param.name); });

TEST(LineBody, SplitsCrLfAndDropsTheTrailingBreak)
{
    // A CRLF break splits like a plain LF, and the trailing break yields no empty last element.
    EXPECT_EQ(drawline::splitBody("a\r\nb\n"), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // Empty input gives an empty list, not a list holding one empty string.
    EXPECT_TRUE(drawline::splitBody("").isEmpty());
}

TEST(LineFormat, RoundTrips)
{
    // The date is formatted as yyyyMMdd and numbers unpadded; the Super 66 digits keep their
    // leading zeros, so {0,4,0,9,1,2} becomes "040912".
    DrawRecord r = draw(2021, 12, 31, {8, 14, 15, 20, 32, 43, 31, 35});
    r.super66 = {0, 4, 0, 9, 1, 2};
    EXPECT_EQ(drawline::format(r), QByteArray("20211231,8,14,15,20,32,43,31,35;040912"));
    DrawRecord back = drawline::parse(QString::fromLatin1(drawline::format(r))).record;
    // The date is copied from the original, so only the numbers and digits decide the comparison.
    back.date = r.date;
    EXPECT_EQ(back, r);
}

// ---- The state machine ----------------------------------------------------------------------

class Update : public ::testing::Test
{
protected:
    // A new directory for each test, removed with the fixture, so no test sees another's draw
    // file.
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("ZahlenAU.dat")); }
    // Replaces the draw file's whole content with the given records.
    void seed(const QVector<DrawRecord> &records) { ASSERT_TRUE(DrawFile(path()).rewrite(records)); }
    // A read that fails gives an empty vector, so it shows up as a wrong size in the checks.
    QVector<DrawRecord> stored() { return DrawFile(path()).readAll().value_or(QVector<DrawRecord>{}); }

    // The three fields are the HTTP status, its reason phrase and the body.
    static ServerAnswer ok(const QByteArray &body) { return {200, QStringLiteral("OK"), body}; }
    // Status 500 is what the tests treat as "not yet drawn"; the AnswerCase "NotYet" shows that an
    // empty body gives the same kind.
    static ServerAnswer notYet() { return {500, QStringLiteral("Internal Server Error"), "Keine Ziehung\n"}; }
};

TEST_F(Update, AsksUpToTodayAndAppends)
{
    // The newest stored draw is Wednesday 10 March, so the update starts there.
    seed({draw(2010, 3, 10, {1, 2, 3, 4, 5, 6, 7, 8})});
    DrawUpdate u(path(), QDate(2010, 3, 15), QDate(2010, 3, 15), DrawUpdate::Origin::OnDemand);
    ASSERT_TRUE(u.begin());
    EXPECT_EQ(u.startDate(), QDate(2010, 3, 10));

    // The first date asked is the step after the newest draw, Saturday 13 March.
    ASSERT_EQ(u.nextRequest(), QDate(2010, 3, 13));
    EXPECT_EQ(u.nextRequest(), QDate(2010, 3, 13)) << "the same date until its answer arrives";
    // The body is 25 bytes: "x," is 2, the eight numbers with their commas are 15, then ";", six
    // digits and "\n".
    UpdateStep s = u.takeAnswer(ok("x,1,2,3,4,5,6,7,8;123456\n"));
    EXPECT_EQ(s.kind, UpdateStep::Kind::Stored);
    EXPECT_EQ(s.statusText, QStringLiteral("Received 25 bytes"));
    EXPECT_EQ(s.noticeText, DrawUpdate::noticeText());
    // The line shows the weekday, the date as dd.MM.yy, the six numbers right-aligned in width 3,
    // and the two extra numbers after "Z:".
    EXPECT_EQ(s.drawText, QStringLiteral("Sa 13.03.10     1  2  3  4  5  6 Z:7 Z:8"));
    // After the Saturday draw the step goes on to Monday 15 March.
    ASSERT_EQ(u.nextRequest(), QDate(2010, 3, 15));
    s = u.takeAnswer(notYet());
    EXPECT_EQ(s.kind, UpdateStep::Kind::NotYet);
    EXPECT_EQ(s.statusText, QStringLiteral("15.03.2010 noch nicht da!"));
    // A "not yet" answer does not end the update; only the next date, 17 March, being after today
    // does.
    EXPECT_FALSE(u.nextRequest()) << "17 March lies after today";

    const UpdateEnd end = u.finish();
    EXPECT_EQ(end.stored, 1);
    // Both requests count, but only the 13 March answer stored a draw, so newestDate stays 13
    // March.
    EXPECT_EQ(end.requests, 2);
    EXPECT_FALSE(end.failed);
    EXPECT_EQ(end.newestDate, QDate(2010, 3, 13));
    const auto records = stored();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[1].date, drawdate::fromDate(QDate(2010, 3, 13)));
    EXPECT_EQ(records[1].super66, (std::array<quint8, 6>{1, 2, 3, 4, 5, 6}));
}

// A failure other than "noch nicht da" ends the update: a later date stored after it would make
// the next update start beyond the failed date, and it would never be asked for again.
TEST_F(Update, OtherCodesEndTheUpdateSoTheNextOneAsksAgain)
{
    seed({draw(2010, 3, 10, {1, 2, 3, 4, 5, 6, 7, 8})});
    // The file's bytes are kept so the test can prove the failure wrote nothing.
    const QByteArray before = readBytes(path());
    DrawUpdate u(path(), QDate(2010, 3, 15), QDate(), DrawUpdate::Origin::OnDemand);
    ASSERT_TRUE(u.begin());
    ASSERT_EQ(u.nextRequest(), QDate(2010, 3, 13));
    // A status outside the cases that let the update go on ends it at once.
    const UpdateStep s = u.takeAnswer({503, QStringLiteral("Service Unavailable"), "weg"});
    EXPECT_EQ(s.kind, UpdateStep::Kind::Failed);
    EXPECT_EQ(s.statusText, QStringLiteral("Failed : 503 Service Unavailable"));
    EXPECT_TRUE(s.ends);
    EXPECT_EQ(s.message, s.statusText) << "on demand the failure is shown in a box";
    EXPECT_FALSE(u.nextRequest());
    EXPECT_TRUE(u.finish().failed);
    // Nothing was appended, so the newest stored draw is still 10 March.
    EXPECT_EQ(readBytes(path()), before);

    // Because nothing was stored, a new update starts from 10 March again and asks 13 March once
    // more.
    DrawUpdate again(path(), QDate(2010, 3, 15), QDate(), DrawUpdate::Origin::StartUp);
    ASSERT_TRUE(again.begin());
    EXPECT_EQ(again.nextRequest(), QDate(2010, 3, 13));
    const UpdateStep atStartUp = again.takeAnswer({429, QStringLiteral("Too Many Requests"), "weg"});
    EXPECT_TRUE(atStartUp.ends);
    // With StartUp origin the failure goes only into the status text; the message stays empty.
    EXPECT_TRUE(atStartUp.message.isEmpty()) << "at start-up a status text only";
}

// The same line three times for one date is one draw.
TEST_F(Update, IdenticalLinesOfADateAreStoredOnce)
{
    seed({draw(2010, 3, 10, {1, 2, 3, 4, 5, 6, 7, 8})});
    DrawUpdate u(path(), QDate(2010, 3, 13), QDate(), DrawUpdate::Origin::OnDemand);
    ASSERT_TRUE(u.begin());
    ASSERT_EQ(u.nextRequest(), QDate(2010, 3, 13));
    // The three lines differ only in the first field and in text after the second semicolon, and
    // these parts do not make them different draws.
    const UpdateStep s = u.takeAnswer(ok("x,1,2,3,4,5,6,7,8;123456\nx,1,2,3,4,5,6,7,8;123456\n"
                                         "y,1,2,3,4,5,6,7,8;123456;Rest\n"));
    EXPECT_EQ(s.kind, UpdateStep::Kind::Stored);
    // Only one draw is returned and written for the date.
    EXPECT_EQ(s.stored.size(), 1);
    EXPECT_EQ(u.finish().stored, 1);
    EXPECT_EQ(stored().size(), 2);
}

// An answer larger than any answer for one date: nothing of it is stored, and the update says why.
TEST_F(Update, AnswerBeyondTheLimitStoresNothing)
{
    seed({draw(2010, 3, 10, {1, 2, 3, 4, 5, 6, 7, 8})});
    const QByteArray before = readBytes(path());
    DrawUpdate u(path(), QDate(2010, 3, 20), QDate(), DrawUpdate::Origin::StartUp);
    ASSERT_TRUE(u.begin());
    ASSERT_TRUE(u.nextRequest());
    QByteArray body;
    // This appends 25-byte lines until the body reaches 4 MiB: 167773 lines, or 4194325 bytes.
    while (body.size() < 4 * 1024 * 1024)
        body += "x,1,2,3,4,5,6,7,8;123456\n";
    const UpdateStep s = u.takeAnswer(ok(body));
    // The whole answer is refused, including its valid lines, and the update ends even at
    // start-up. The message names the limit in KiB.
    EXPECT_EQ(s.kind, UpdateStep::Kind::Refused);
    EXPECT_TRUE(s.stored.isEmpty());
    EXPECT_TRUE(s.ends);
    EXPECT_TRUE(s.message.contains(QStringLiteral("KiB"))) << s.message.toStdString();
    EXPECT_FALSE(u.nextRequest());
    EXPECT_TRUE(u.finish().failed);
    // The draw file keeps every byte it had before.
    EXPECT_EQ(readBytes(path()), before);
}

// The update never writes a draw file the readers would refuse.
TEST_F(Update, DrawFileBeyondTheReadersLimitIsNotWritten)
{
    seed({draw(2010, 3, 10, {1, 2, 3, 4, 5, 6, 7, 8})});
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // This grows the file to just under the readers' limit, so appending one record would pass
        // it.
        ASSERT_TRUE(file.resize(inputfile::MaxSize - 8));   // all further records are zero
        // Puts a valid 10 March draw in the last record slot, so the update asks 13 March as its
        // next date.
        ASSERT_TRUE(file.seek(file.size() - DrawRecord::Size));
        ASSERT_EQ(file.write(draw(2010, 3, 10, {1, 2, 3, 4, 5, 6, 7, 8}).encode()), DrawRecord::Size);
    }
    DrawUpdate u(path(), QDate(2010, 3, 13), QDate(), DrawUpdate::Origin::OnDemand);
    ASSERT_TRUE(u.begin());
    ASSERT_EQ(u.nextRequest(), QDate(2010, 3, 13));
    const UpdateStep s = u.takeAnswer(ok("x,1,2,3,4,5,6,7,8;000000\n"));
    // The draw is refused rather than stored, because writing it would make a file the readers
    // reject.
    EXPECT_NE(s.kind, UpdateStep::Kind::Stored);
    EXPECT_TRUE(s.stored.isEmpty());
    EXPECT_TRUE(s.ends);
    // The message names the limit as "64 MiB".
    EXPECT_TRUE(s.message.contains(QStringLiteral("64 MiB"))) << s.message.toStdString();
    // The file's size is unchanged, so nothing was appended.
    EXPECT_EQ(QFileInfo(path()).size(), inputfile::MaxSize - 8);
    EXPECT_EQ(u.finish().stored, 0);
}

TEST_F(Update, StopEndsBeforeTheNextRequestAndKeepsWhatWasStored)
{
    seed({draw(2010, 3, 10, {1, 2, 3, 4, 5, 6, 7, 8})});
    DrawUpdate u(path(), QDate(2010, 12, 31), QDate(), DrawUpdate::Origin::OnDemand);
    ASSERT_TRUE(u.begin());
    u.nextRequest();
    // stop() only keeps further requests from being made; the answer already asked for is still
    // handled.
    u.stop();   // pressed while the first request runs: its answer still counts
    u.takeAnswer(ok("x,1,2,3,4,5,6,7,8;000000\n"));
    // After stop no further date is asked, even though today is far ahead.
    EXPECT_FALSE(u.nextRequest());
    const UpdateEnd end = u.finish();
    EXPECT_TRUE(end.stopped);
    EXPECT_EQ(end.stored, 1);
    // The seeded draw plus the one stored before the stop.
    EXPECT_EQ(stored().size(), 2);
}

TEST_F(Update, MalformedLineKeepsTheLinesBeforeItAndEnds)
{
    seed({draw(2010, 3, 10, {1, 2, 3, 4, 5, 6, 7, 8})});
    const QByteArray before = readBytes(path());
    DrawUpdate u(path(), QDate(2010, 12, 31), QDate(), DrawUpdate::Origin::StartUp);
    ASSERT_TRUE(u.begin());
    u.nextRequest();
    // The second line has 99, which is above 45; the third line, though valid, comes after it and
    // is not stored.
    const UpdateStep s = u.takeAnswer(ok("x,1,2,3,4,5,6,7,8;000000\nx,1,2,3,4,5,99,7,8;000000\nx,9,10,11,12,13,14,1,2;000000\n"));
    EXPECT_EQ(s.kind, UpdateStep::Kind::Malformed);
    // For a malformed line the message is the shown tail from the bad field.
    EXPECT_EQ(s.message, QStringLiteral("99,7,8;000000"));
    EXPECT_EQ(s.stored.size(), 1);
    EXPECT_TRUE(s.ends);
    EXPECT_FALSE(u.nextRequest());
    EXPECT_TRUE(u.finish().failed);
    // The file grew by exactly one record, the first line's draw.
    EXPECT_EQ(readBytes(path()).size(), before.size() + DrawRecord::Size);
}

TEST_F(Update, NoAnswerIsAStatusAtStartUpAndABoxOnDemand)
{
    // The loop seeds the file again on each pass, so both origins start from the same single draw.
    for (const auto origin : {DrawUpdate::Origin::StartUp, DrawUpdate::Origin::OnDemand}) {
        seed({draw(2010, 3, 10, {1, 2, 3, 4, 5, 6, 7, 8})});
        DrawUpdate u(path(), QDate(2010, 12, 31), QDate(), origin);
        ASSERT_TRUE(u.begin());
        u.nextRequest();
        // takeFailure handles a request that got no HTTP answer; the given text becomes the status
        // text.
        const UpdateStep s = u.takeFailure(QStringLiteral("Connection refused"));
        EXPECT_EQ(s.kind, UpdateStep::Kind::NoAnswer);
        EXPECT_EQ(s.statusText, QStringLiteral("Connection refused"));
        // The message is empty only at start-up; on demand it is filled so it can be shown in a
        // box.
        EXPECT_EQ(s.message.isEmpty(), origin == DrawUpdate::Origin::StartUp);
        EXPECT_TRUE(s.ends);
        EXPECT_FALSE(u.nextRequest());
    }
}

TEST_F(Update, EmptyFileAtStartUpAsksNothing)
{
    // No seed, so the draw file does not exist before begin().
    DrawUpdate u(path(), QDate(2010, 3, 15), QDate(2010, 3, 15), DrawUpdate::Origin::StartUp);
    ASSERT_TRUE(u.begin());
    EXPECT_TRUE(QFile::exists(path())) << "the update creates the draw file";
    // With no stored draw there is no date to step from, so nothing is asked.
    EXPECT_FALSE(u.nextRequest());
    EXPECT_EQ(u.finish().stored, 0);
}

TEST_F(Update, RebuildThatStoresNothingKeepsTheOldFile)
{
    seed({draw(2010, 3, 10, {1, 2, 3, 4, 5, 6, 7, 8}), draw(2010, 3, 13, {9, 10, 11, 12, 13, 14, 1, 2})});
    const QByteArray before = readBytes(path());
    // With Rebuild origin the third argument is the first date asked. Here it is 2 January, which
    // is before all stored draws.
    DrawUpdate u(path(), QDate(2010, 3, 20), QDate(2010, 1, 2), DrawUpdate::Origin::Rebuild);
    ASSERT_TRUE(u.begin());
    // The rebuild asks for the chosen date itself, not the step after it.
    ASSERT_EQ(u.nextRequest(), QDate(2010, 1, 2));
    EXPECT_EQ(readBytes(path()), before) << "the old file stays while the rebuild runs";
    // A transport failure ends the rebuild before anything is received.
    u.takeFailure(QStringLiteral("Host not found"));
    const UpdateEnd end = u.finish();
    // The file is left exactly as it was, and finish reports this through keptPreviousFile.
    EXPECT_TRUE(end.keptPreviousFile);
    EXPECT_EQ(readBytes(path()), before);
}

// The rebuild asks for the chosen date's own draw first; "noch nicht da" at the end is no failure.
TEST_F(Update, RebuildReplacesTheFileAtItsEnd)
{
    seed({draw(2010, 3, 10, {1, 2, 3, 4, 5, 6, 7, 8})});
    // Today is 6 January, so the rebuild asks 2, 4 and 6 January.
    DrawUpdate u(path(), QDate(2010, 1, 6), QDate(2010, 1, 2), DrawUpdate::Origin::Rebuild);
    ASSERT_TRUE(u.begin());
    ASSERT_EQ(u.nextRequest(), QDate(2010, 1, 2));
    u.takeAnswer(ok("x,11,12,13,14,15,16,17,18;000000\n"));
    ASSERT_EQ(u.nextRequest(), QDate(2010, 1, 4));
    u.takeAnswer(ok("x,1,2,3,4,5,6,7,8;000000\n"));
    ASSERT_EQ(u.nextRequest(), QDate(2010, 1, 6));
    // The "not yet" answer for 6 January is the last date up to today and does not count as a
    // failure.
    u.takeAnswer(notYet());
    // Received draws are held back until finish; the file still has only the seeded draw.
    EXPECT_EQ(stored().size(), 1) << "nothing is written before the end";
    const UpdateEnd end = u.finish();
    EXPECT_FALSE(end.keptPreviousFile);
    EXPECT_FALSE(end.failed);
    // The stored draw after the last date asked for (10 March) was not fetched again: it stays.
    const auto records = stored();
    // Two received draws, plus the seeded 10 March draw, which lies after the last date asked.
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0].date, drawdate::fromDate(QDate(2010, 1, 2)));
    EXPECT_EQ(records[1].date, drawdate::fromDate(QDate(2010, 1, 4)));
    EXPECT_EQ(records[2].date, drawdate::fromDate(QDate(2010, 3, 10)));
}

// A rebuild that a failure ends keeps the old file as it was and says what failed; one the user
// stops keeps what it received.
TEST_F(Update, RebuildEndedByAFailureKeepsTheOldFile)
{
    seed({draw(2010, 3, 10, {1, 2, 3, 4, 5, 6, 7, 8}), draw(2010, 3, 13, {9, 10, 11, 12, 13, 14, 1, 2})});
    const QByteArray before = readBytes(path());
    // Shared by both runs. It answers 2 January with a draw, may call stop(), then answers 4
    // January with a 404 if a request still comes. An ASSERT here returns only from the lambda.
    const auto answers = [](DrawUpdate &u, bool stop) {
        ASSERT_EQ(u.nextRequest(), QDate(2010, 1, 2));
        u.takeAnswer(ok("x,1,2,3,4,5,6,7,8;000000\n"));
        if (stop)
            u.stop();
        // After stop() no date comes, so the stopped run never sees the 404.
        if (auto date = u.nextRequest()) {
            EXPECT_EQ(*date, QDate(2010, 1, 4));
            u.takeAnswer({404, QStringLiteral("Not Found"), "weg"});
        }
        EXPECT_FALSE(u.nextRequest());
    };

    // Today is 20 March, so without the 404 the rebuild would go on past 4 January.
    DrawUpdate failed(path(), QDate(2010, 3, 20), QDate(2010, 1, 2), DrawUpdate::Origin::Rebuild);
    ASSERT_TRUE(failed.begin());
    answers(failed, false);
    // A 404 in a rebuild ends it (the NotFoundInARebuild case below has the same rule), so the
    // single draw received is thrown away.
    const UpdateEnd end = failed.finish();
    EXPECT_TRUE(end.failed);
    EXPECT_TRUE(end.keptPreviousFile);
    // The error names both the status and the date it came for, written as dd.MM.yyyy.
    EXPECT_TRUE(end.error.contains(QStringLiteral("404"))) << end.error.toStdString();
    EXPECT_TRUE(end.error.contains(QStringLiteral("04.01.2010"))) << end.error.toStdString();
    // The failed run left the file unchanged, so the stopped run starts from the same two seeded
    // draws.
    EXPECT_EQ(readBytes(path()), before);

    DrawUpdate stopped(path(), QDate(2010, 3, 20), QDate(2010, 1, 2), DrawUpdate::Origin::Rebuild);
    ASSERT_TRUE(stopped.begin());
    answers(stopped, true);
    const UpdateEnd stopEnd = stopped.finish();
    EXPECT_TRUE(stopEnd.stopped);
    // A stopped rebuild writes what it received, unlike a failed one.
    EXPECT_FALSE(stopEnd.keptPreviousFile);
    // The draw of 2 January is replaced; the draws after the last date asked for stay.
    const auto records = stored();
    // The received 2 January draw, then the seeded 10 and 13 March draws, which lie after the last
    // date asked.
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0].date, drawdate::fromDate(QDate(2010, 1, 2)));
    EXPECT_EQ(records[2].date, drawdate::fromDate(QDate(2010, 3, 13)));
}

TEST_F(Update, FridayNewYearsEveAsNewestDoesNotRepeatItself)
{
    // The newest draw is Friday 31 December 2021.
    seed({draw(2021, 12, 31, {8, 14, 15, 20, 32, 43, 31, 35})});
    DrawUpdate u(path(), QDate(2022, 1, 5), QDate(), DrawUpdate::Origin::OnDemand);
    ASSERT_TRUE(u.begin());
    QVector<QDate> asked;
    // Every answer is "not yet", which never ends the update, so the loop runs until the next date
    // lies after today, 5 January.
    while (auto d = u.nextRequest()) {
        asked << *d;
        u.takeAnswer(notYet());
    }
    // 31 December is not asked again; the steps go on from it to 1, 3 and 5 January.
    EXPECT_EQ(asked, (QVector<QDate>{QDate(2022, 1, 1), QDate(2022, 1, 3), QDate(2022, 1, 5)}));
}

// ---- What an answer means ------------------------------------------------------------------

// One answer for one date: what it stores and whether the update goes on after it.
struct AnswerCase
{
    const char *name;
    // The newest stored draw; the date asked is the First step after it, and the rebuild also
    // takes it as its start date.
    QDate newest;                  // the newest stored draw; the date asked for is the next one
    DrawUpdate::Origin origin;
    // The HTTP status of the single answer.
    int status;
    QByteArray body;
    UpdateStep::Kind kind;
    // The number of draws the answer stores.
    int stored;                    // draws the answer stores
    // Whether this answer ends the update; the test also expects end.failed to equal it.
    bool ends;
    // Whether the step reports a missing draw; the test ties it to "fehlt" in the status text.
    bool gap;
};

void PrintTo(const AnswerCase &c, std::ostream *os)
{
    *os << c.name;
}

QByteArray differentLines(int count)
{
    QByteArray body;
    // The same numbers, each line with other Super 66 digits: valid draws, all different.
    for (int i = 0; i < count; ++i)
        body += "x,1,2,3,4,5,6,7,8;" + QByteArray::number(i + 1).rightJustified(6, '0') + "\n";
    return body;
}

// Reuses the Update fixture's temporary file and helpers and adds an AnswerCase parameter.
class Answer : public Update, public ::testing::WithParamInterface<AnswerCase>
{
};

TEST_P(Answer, StoresOneDrawPerDateAndGoesOnOnlyAfterARefusal)
{
    const AnswerCase &c = GetParam();
    const DrawRecord newest = draw(c.newest, {1, 2, 3, 4, 5, 6, 7, 8});
    seed({newest});
    const QByteArray before = readBytes(path());
    // Ten days ahead is enough for the first date asked to be on or before today, so a request is
    // always made.
    const QDate today = c.newest.addDays(10);
    const bool rebuild = c.origin == DrawUpdate::Origin::Rebuild;
    // The first date after the newest draw: Saturday 13 March after the Wednesday, Monday 15 March
    // after the Saturday.
    const QDate asked = drawschedule::nextRequests(c.newest, drawschedule::Variant::First).first();
    DrawUpdate u(path(), today, asked, c.origin);
    ASSERT_TRUE(u.begin());
    ASSERT_EQ(u.nextRequest(), asked);

    const UpdateStep s = u.takeAnswer({c.status, QStringLiteral("Reason"), c.body});
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_EQ(s.stored.size(), c.stored);
    EXPECT_EQ(s.ends, c.ends);
    EXPECT_EQ(s.gap, c.gap);
    EXPECT_EQ(s.gap, s.statusText.contains(QStringLiteral("fehlt"))) << s.statusText.toStdString();
    if (c.gap) {
        EXPECT_EQ(s.message.isEmpty(), c.origin == DrawUpdate::Origin::StartUp) << "on demand a gap is shown in a box";
    }
    // When a malformed answer stored nothing, the message names the date asked, as dd.MM.yyyy.
    if (s.kind == UpdateStep::Kind::Malformed && c.stored == 0) {
        EXPECT_TRUE(s.message.contains(asked.toString(QStringLiteral("dd.MM.yyyy")))) << s.message.toStdString();
    }
    // After a refusal the update asks for the next date; after the end, for nothing.
    const auto next = u.nextRequest();
    EXPECT_EQ(next.has_value(), !c.ends);
    if (next) {
        EXPECT_GT(*next, asked);
    }
    const UpdateEnd end = u.finish();
    EXPECT_EQ(end.failed, c.ends);
    // A rebuild writes only at finish, by replacing the file, so the append-by-size check applies
    // only to the other origins.
    if (!rebuild) {
        EXPECT_EQ(readBytes(path()).size(), before.size() + c.stored * DrawRecord::Size);
    }
}

// A single valid line; repeating it gives identical lines for one date.
const QByteArray oneLine = "x,1,2,3,4,5,6,7,8;123456\n";
using StepKind = UpdateStep::Kind;
const QDate wednesday(2010, 3, 10);   // the next date is Saturday 13 March
const QDate saturday(2010, 3, 13);    // the next date is Monday 15 March
const auto onDemand = DrawUpdate::Origin::OnDemand;

// One date with two different draws is Malformed: nothing from that answer is stored and the
// update ends. A valid draw followed by a line that is no draw stores the draw, then ends. A 404
// on a Saturday is a gap that lets the update go on, both on demand and at start-up. 410 and 403
// on a Monday also go on, without a gap. A 404 in a rebuild, and 429, 408, 502, 503 and an
// unfollowed 302, all end the update.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Answer,
    ::testing::Values(
        AnswerCase{"OneLine", wednesday, onDemand, 200, oneLine, StepKind::Stored, 1, false, false},
        AnswerCase{"IdenticalLines", wednesday, onDemand, 200, oneLine + oneLine + oneLine, StepKind::Stored, 1, false, false},
        AnswerCase{"TwoDifferentLines", wednesday, onDemand, 200, oneLine + "x,1,2,3,4,5,6,7,8;000000\n", StepKind::Malformed, 0,
                   true, false},
        AnswerCase{"ManyDifferentLines", wednesday, onDemand, 200, differentLines(1700), StepKind::Malformed, 0, true, false},
        AnswerCase{"IdenticalThenDifferent", wednesday, onDemand, 200, oneLine + oneLine + differentLines(1), StepKind::Malformed, 0,
                   true, false},
        AnswerCase{"ADrawThenALineThatIsNoDraw", wednesday, onDemand, 200, oneLine + "Wartung\n", StepKind::Malformed, 1, true,
                   false},
        AnswerCase{"TwoDrawsInARebuild", wednesday, DrawUpdate::Origin::Rebuild, 200, oneLine + differentLines(1),
                   StepKind::Malformed, 0, true, false},
        AnswerCase{"NotYet", wednesday, onDemand, 500, "", StepKind::NotYet, 0, false, false},
        AnswerCase{"NotFoundOnASaturday", wednesday, onDemand, 404, "", StepKind::Failed, 0, false, true},
        AnswerCase{"NotFoundOnASaturdayAtStartUp", wednesday, DrawUpdate::Origin::StartUp, 404, "", StepKind::Failed, 0, false,
                   true},
        AnswerCase{"GoneOnAMonday", saturday, onDemand, 410, "", StepKind::Failed, 0, false, false},
        AnswerCase{"ForbiddenOnAMonday", saturday, onDemand, 403, "", StepKind::Failed, 0, false, false},
        AnswerCase{"NotFoundInARebuild", wednesday, DrawUpdate::Origin::Rebuild, 404, "", StepKind::Failed, 0, true, false},
        AnswerCase{"TooManyRequests", wednesday, onDemand, 429, "", StepKind::Failed, 0, true, false},
        AnswerCase{"RequestTimeout", wednesday, onDemand, 408, "", StepKind::Failed, 0, true, false},
        AnswerCase{"BadGateway", wednesday, onDemand, 502, "", StepKind::Failed, 0, true, false},
        AnswerCase{"ServiceUnavailable", wednesday, onDemand, 503, "", StepKind::Failed, 0, true, false},
        AnswerCase{"ARedirectNotFollowed", wednesday, onDemand, 302, "", StepKind::Failed, 0, true, false}),
    [](const ::testing::TestParamInfo<AnswerCase> &info) { return std::string(info.param.name); });

// A refused New Year's Eve (a Friday) does not stop the updates at that date: the update goes
// on to 1 January and the draws after it.
TEST_F(Update, ARefusedNewYearsEveDoesNotBlockTheUpdate)
{
    // The newest draw is Wednesday 29 December 2010, so the first date asked is Friday 31
    // December.
    seed({draw(2010, 12, 29, {1, 2, 3, 4, 5, 6, 7, 8})});
    DrawUpdate u(path(), QDate(2011, 1, 5), QDate(), DrawUpdate::Origin::StartUp);
    ASSERT_TRUE(u.begin());
    ASSERT_EQ(u.nextRequest(), QDate(2010, 12, 31));
    // The 404 for New Year's Eve does not end the update, so 1 January is still asked.
    EXPECT_FALSE(u.takeAnswer({404, QStringLiteral("Not Found"), ""}).ends);
    ASSERT_EQ(u.nextRequest(), QDate(2011, 1, 1));
    u.takeAnswer(ok(oneLine));
    ASSERT_EQ(u.nextRequest(), QDate(2011, 1, 3));
    // 3 January is not drawn yet, which ends nothing; finish is called without asking 5 January.
    u.takeAnswer(notYet());
    EXPECT_FALSE(u.finish().failed);
    // The seeded draw and the 1 January draw.
    EXPECT_EQ(stored().size(), 2);
}

// ---- The rebuild keeps what it does not fetch again -----------------------------------------

// A history of the Saturdays from 2 January to 13 March 2010; the site has a draw for every
// Saturday and "noch nicht da" for the other days.
QVector<DrawRecord> saturdays()
{
    QVector<DrawRecord> records;
    // Weekly from 2 January to 13 March 2010: eleven Saturday draws, each starting with 1.
    for (QDate d(2010, 1, 2); d <= QDate(2010, 3, 13); d = d.addDays(7))
        records << draw(d, {1, 2, 3, 4, 5, 6, 7, 8});
    return records;
}

// Any day that is not a Saturday gets a 500, which the update takes as "not yet". Saturdays get a
// draw starting with 11, so received draws can be told from seeded ones.
ServerAnswer siteAnswer(const QDate &date)
{
    if (date.dayOfWeek() != Qt::Saturday)
        return {500, QStringLiteral("Internal Server Error"), ""};
    return {200, QStringLiteral("OK"), "x,11,12,13,14,15,16,17,18;000000\n"};
}

struct RebuildCase
{
    const char *name;
    QDate from;
    QDate today;
    int fetchedAnew;   // stored draws the rebuild asks for again
    int kept;          // stored draws before `from`, which stay byte for byte
    int received;      // draws the site sends
};

void PrintTo(const RebuildCase &c, std::ostream *os)
{
    *os << c.name;
}

class Rebuild : public Update, public ::testing::WithParamInterface<RebuildCase>
{
};

TEST_P(Rebuild, ReplacesTheDrawsFromItsDateAndKeepsTheOnesBefore)
{
    const RebuildCase &c = GetParam();
    const QVector<DrawRecord> history = saturdays();
    seed(history);
    const QByteArray before = readBytes(path());
    // Counts the stored draws on or after the rebuild date. For 6 February these are 6, 13, 20 and
    // 27 February and 6 and 13 March, which makes 6.
    EXPECT_EQ(DrawUpdate::drawsFetchedAnew(history, c.from), c.fetchedAnew);

    DrawUpdate u(path(), c.today, c.from, DrawUpdate::Origin::Rebuild);
    ASSERT_TRUE(u.begin());
    // Every answer is stored or "not yet", so the loop runs until the next date lies after today.
    while (const auto date = u.nextRequest())
        u.takeAnswer(siteAnswer(*date));
    const UpdateEnd end = u.finish();
    EXPECT_FALSE(end.failed);
    EXPECT_TRUE(end.backupWritten);

    const auto records = stored();
    // The draws before the rebuild date stay, and every other record is one the site sent.
    ASSERT_EQ(records.size(), c.kept + c.received);
    // The kept draws stay byte for byte, not just equal after decoding.
    EXPECT_EQ(readBytes(path()).left(c.kept * DrawRecord::Size), before.left(c.kept * DrawRecord::Size));
    for (int i = c.kept; i < records.size(); ++i)
        EXPECT_EQ(records[i].numbers[0], 11) << "received draw " << i;
    // The backup holds the file exactly as it was before the rebuild.
    EXPECT_EQ(readBytes(drawbackup::path(path())), before);

    // "Rückgängig" puts the previous file back.
    QString error;
    ASSERT_TRUE(DrawUpdate::restoreBackup(path(), &error)) << error.toStdString();
    EXPECT_EQ(readBytes(path()), before);
}

// FromAMiddleDraw keeps the five January draws and receives six Saturdays up to 13 March; 15 March
// is a Monday. BeforeTheFirstDraw starts on Saturday 26 December 2009, so it keeps nothing and
// receives twelve. AfterTheNewestDraw fetches no stored draw again and receives only 20 March.
INSTANTIATE_TEST_SUITE_P(
    Dates, Rebuild,
    ::testing::Values(RebuildCase{"FromTheNewestDraw", QDate(2010, 3, 13), QDate(2010, 3, 15), 1, 10, 1},
                      RebuildCase{"FromAMiddleDraw", QDate(2010, 2, 6), QDate(2010, 3, 15), 6, 5, 6},
                      RebuildCase{"BeforeTheFirstDraw", QDate(2009, 12, 26), QDate(2010, 3, 15), 11, 0, 12},
                      RebuildCase{"AfterTheNewestDraw", QDate(2010, 3, 20), QDate(2010, 3, 22), 0, 11, 1}),
    [](const ::testing::TestParamInfo<RebuildCase> &info) { return std::string(info.param.name); });

// A draw entered while the rebuild runs is not lost: it wins for its date, and one entered on a
// date the site has nothing for stays too.
TEST_F(Update, RebuildKeepsADrawEnteredWhileItRan)
{
    seed(saturdays());
    DrawUpdate u(path(), QDate(2010, 3, 15), QDate(2010, 2, 6), DrawUpdate::Origin::Rebuild);
    ASSERT_TRUE(u.begin());
    // The first Saturday is received before the draws below are entered.
    ASSERT_EQ(u.nextRequest(), QDate(2010, 2, 6));
    u.takeAnswer(siteAnswer(QDate(2010, 2, 6)));

    // 13 February is a Saturday the site also sends; the entered draw must win over the site's.
    const DrawRecord corrected = draw(2010, 2, 13, {20, 21, 22, 23, 24, 25, 26, 27});
    // 15 February is a Monday, for which the site sends nothing.
    const DrawRecord monday = draw(2010, 2, 15, {30, 31, 32, 33, 34, 35, 36, 37});
    // 4 January lies before the rebuild date.
    const DrawRecord earlier = draw(2010, 1, 4, {40, 41, 42, 43, 44, 45, 1, 2});
    QString error;
    for (const DrawRecord &r : {corrected, monday, earlier})
        ASSERT_TRUE(drawentry::enter(path(), r, nullptr, &error)) << error.toStdString();

    while (const auto date = u.nextRequest())
        u.takeAnswer(siteAnswer(*date));
    const UpdateEnd end = u.finish();
    EXPECT_FALSE(end.failed) << end.error.toStdString();

    const auto records = stored();
    // The eleven Saturdays (13 February holding the entered draw), plus 15 February and 4 January.
    ASSERT_EQ(records.size(), 13);   // eleven Saturdays and the two draws entered on other days
    auto at = [&](const QDate &d) {
        QVector<DrawRecord> found;
        for (const DrawRecord &r : records)
            if (r.date == drawdate::fromDate(d))
                found << r;
        return found;
    };
    EXPECT_EQ(at(QDate(2010, 2, 13)), QVector<DrawRecord>{corrected});
    EXPECT_EQ(at(QDate(2010, 2, 15)), QVector<DrawRecord>{monday});
    EXPECT_EQ(at(QDate(2010, 1, 4)), QVector<DrawRecord>{earlier});
    // 20 February was not entered, so it holds the site's draw, which starts with 11.
    EXPECT_EQ(at(QDate(2010, 2, 20)).value(0).numbers[0], 11);
    // The merged file stays in strictly increasing date order, with no two records for one date.
    for (int i = 1; i < records.size(); ++i)
        EXPECT_LT(records[i - 1].date, records[i].date);
}

} // namespace
