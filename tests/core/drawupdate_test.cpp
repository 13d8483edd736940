// The draw update without HTTP: the calendar steps, the answer lines and the state machine.

#include "TestSupport.h"

#include "history/DrawFile.h"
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

void PrintTo(const StepCase &c, std::ostream *os)
{
    *os << c.name;
}

class Schedule : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(Schedule, NextRequests)
{
    const StepCase &c = GetParam();
    EXPECT_EQ(drawschedule::nextRequests(c.from, c.variant), c.expected);
}

using V = drawschedule::Variant;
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
    std::array<int, 8> numbers;
    std::array<int, 6> digits;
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
    ASSERT_EQ(p.kind, c.kind) << p.reason.toStdString();
    if (c.kind == drawline::ParsedLine::Kind::Draw) {
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(p.record.numbers[i], c.numbers[i]) << i;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(p.record.super66[i], c.digits[i]) << i;
    }
    if (c.kind == drawline::ParsedLine::Kind::Malformed) {
        EXPECT_EQ(p.shown, QString::fromUtf8(c.shown));
    }
}

using K = drawline::ParsedLine::Kind;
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
    EXPECT_EQ(drawline::splitBody("a\r\nb\n"), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(drawline::splitBody("").isEmpty());
}

TEST(LineFormat, RoundTrips)
{
    DrawRecord r = draw(2021, 12, 31, {8, 14, 15, 20, 32, 43, 31, 35});
    r.super66 = {0, 4, 0, 9, 1, 2};
    EXPECT_EQ(drawline::format(r), QByteArray("20211231,8,14,15,20,32,43,31,35;040912"));
    DrawRecord back = drawline::parse(QString::fromLatin1(drawline::format(r))).record;
    back.date = r.date;
    EXPECT_EQ(back, r);
}

// ---- The state machine ----------------------------------------------------------------------

class Update : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("ZahlenAU.dat")); }
    void seed(const QVector<DrawRecord> &records) { ASSERT_TRUE(DrawFile(path()).rewrite(records)); }
    QVector<DrawRecord> stored() { return DrawFile(path()).readAll().value_or(QVector<DrawRecord>{}); }

    static ServerAnswer ok(const QByteArray &body) { return {200, QStringLiteral("OK"), body}; }
    static ServerAnswer notYet() { return {500, QStringLiteral("Internal Server Error"), "Keine Ziehung\n"}; }
};

TEST_F(Update, AsksUpToTodayAndAppends)
{
    seed({draw(2010, 3, 10, {1, 2, 3, 4, 5, 6, 7, 8})});
    DrawUpdate u(path(), QDate(2010, 3, 15), QDate(2010, 3, 15), DrawUpdate::Origin::OnDemand);
    ASSERT_TRUE(u.begin());
    EXPECT_EQ(u.startDate(), QDate(2010, 3, 10));

    ASSERT_EQ(u.nextRequest(), QDate(2010, 3, 13));
    EXPECT_EQ(u.nextRequest(), QDate(2010, 3, 13)) << "the same date until its answer arrives";
    UpdateStep s = u.takeAnswer(ok("x,1,2,3,4,5,6,7,8;123456\n"));
    EXPECT_EQ(s.kind, UpdateStep::Kind::Stored);
    EXPECT_EQ(s.statusText, QStringLiteral("Received 25 bytes"));
    EXPECT_EQ(s.noticeText, DrawUpdate::noticeText());
    EXPECT_EQ(s.drawText, QStringLiteral("Sa 13.03.10     1  2  3  4  5  6 Z:7 Z:8"));
    ASSERT_EQ(u.nextRequest(), QDate(2010, 3, 15));
    s = u.takeAnswer(notYet());
    EXPECT_EQ(s.kind, UpdateStep::Kind::NotYet);
    EXPECT_EQ(s.statusText, QStringLiteral("15.03.2010 noch nicht da!"));
    EXPECT_FALSE(u.nextRequest()) << "17 March lies after today";

    const UpdateEnd end = u.finish();
    EXPECT_EQ(end.stored, 1);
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
    const QByteArray before = readBytes(path());
    DrawUpdate u(path(), QDate(2010, 3, 15), QDate(), DrawUpdate::Origin::OnDemand);
    ASSERT_TRUE(u.begin());
    ASSERT_EQ(u.nextRequest(), QDate(2010, 3, 13));
    const UpdateStep s = u.takeAnswer({503, QStringLiteral("Service Unavailable"), "weg"});
    EXPECT_EQ(s.kind, UpdateStep::Kind::Failed);
    EXPECT_EQ(s.statusText, QStringLiteral("Failed : 503 Service Unavailable"));
    EXPECT_TRUE(s.ends);
    EXPECT_EQ(s.message, s.statusText) << "on demand the failure is shown in a box";
    EXPECT_FALSE(u.nextRequest());
    EXPECT_TRUE(u.finish().failed);
    EXPECT_EQ(readBytes(path()), before);

    DrawUpdate again(path(), QDate(2010, 3, 15), QDate(), DrawUpdate::Origin::StartUp);
    ASSERT_TRUE(again.begin());
    EXPECT_EQ(again.nextRequest(), QDate(2010, 3, 13));
    const UpdateStep atStartUp = again.takeAnswer({404, QStringLiteral("Not Found"), "weg"});
    EXPECT_TRUE(atStartUp.ends);
    EXPECT_TRUE(atStartUp.message.isEmpty()) << "at start-up a status text only";
}

// The same line three times for one date is one draw; another line of the date is kept.
TEST_F(Update, IdenticalLinesOfADateAreStoredOnce)
{
    seed({draw(2010, 3, 10, {1, 2, 3, 4, 5, 6, 7, 8})});
    DrawUpdate u(path(), QDate(2010, 3, 13), QDate(), DrawUpdate::Origin::OnDemand);
    ASSERT_TRUE(u.begin());
    ASSERT_EQ(u.nextRequest(), QDate(2010, 3, 13));
    const UpdateStep s = u.takeAnswer(ok("x,1,2,3,4,5,6,7,8;123456\nx,1,2,3,4,5,6,7,8;123456\n"
                                         "y,1,2,3,4,5,6,7,8;123456;Rest\nx,1,2,3,4,5,6,7,8;000000\n"));
    EXPECT_EQ(s.kind, UpdateStep::Kind::Stored);
    EXPECT_EQ(s.stored.size(), 2);
    EXPECT_EQ(u.finish().stored, 2);
    EXPECT_EQ(stored().size(), 3);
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
    while (body.size() < 4 * 1024 * 1024)
        body += "x,1,2,3,4,5,6,7,8;123456\n";
    const UpdateStep s = u.takeAnswer(ok(body));
    EXPECT_EQ(s.kind, UpdateStep::Kind::Refused);
    EXPECT_TRUE(s.stored.isEmpty());
    EXPECT_TRUE(s.ends);
    EXPECT_TRUE(s.message.contains(QStringLiteral("KiB"))) << s.message.toStdString();
    EXPECT_FALSE(u.nextRequest());
    EXPECT_TRUE(u.finish().failed);
    EXPECT_EQ(readBytes(path()), before);
}

// The update never writes a draw file the readers would refuse.
TEST_F(Update, DrawFileBeyondTheReadersLimitIsNotWritten)
{
    seed({draw(2010, 3, 10, {1, 2, 3, 4, 5, 6, 7, 8})});
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(inputfile::MaxSize - DrawRecord::Size));   // all further records are zero
        ASSERT_TRUE(file.seek(file.size() - DrawRecord::Size));
        ASSERT_EQ(file.write(draw(2010, 3, 10, {1, 2, 3, 4, 5, 6, 7, 8}).encode()), DrawRecord::Size);
    }
    DrawUpdate u(path(), QDate(2010, 3, 13), QDate(), DrawUpdate::Origin::OnDemand);
    ASSERT_TRUE(u.begin());
    ASSERT_EQ(u.nextRequest(), QDate(2010, 3, 13));
    const UpdateStep s = u.takeAnswer(ok("x,1,2,3,4,5,6,7,8;000000\nx,9,10,11,12,13,14,1,2;000000\n"));
    EXPECT_NE(s.kind, UpdateStep::Kind::Stored);
    EXPECT_TRUE(s.stored.isEmpty());
    EXPECT_TRUE(s.ends);
    EXPECT_TRUE(s.message.contains(QStringLiteral("64 MiB"))) << s.message.toStdString();
    EXPECT_EQ(QFileInfo(path()).size(), inputfile::MaxSize - DrawRecord::Size);
    EXPECT_EQ(u.finish().stored, 0);
}

TEST_F(Update, StopEndsBeforeTheNextRequestAndKeepsWhatWasStored)
{
    seed({draw(2010, 3, 10, {1, 2, 3, 4, 5, 6, 7, 8})});
    DrawUpdate u(path(), QDate(2010, 12, 31), QDate(), DrawUpdate::Origin::OnDemand);
    ASSERT_TRUE(u.begin());
    u.nextRequest();
    u.stop();   // pressed while the first request runs: its answer still counts
    u.takeAnswer(ok("x,1,2,3,4,5,6,7,8;000000\n"));
    EXPECT_FALSE(u.nextRequest());
    const UpdateEnd end = u.finish();
    EXPECT_TRUE(end.stopped);
    EXPECT_EQ(end.stored, 1);
    EXPECT_EQ(stored().size(), 2);
}

TEST_F(Update, MalformedLineKeepsTheLinesBeforeItAndEnds)
{
    seed({draw(2010, 3, 10, {1, 2, 3, 4, 5, 6, 7, 8})});
    const QByteArray before = readBytes(path());
    DrawUpdate u(path(), QDate(2010, 12, 31), QDate(), DrawUpdate::Origin::StartUp);
    ASSERT_TRUE(u.begin());
    u.nextRequest();
    const UpdateStep s = u.takeAnswer(ok("x,1,2,3,4,5,6,7,8;000000\nx,1,2,3,4,5,99,7,8;000000\nx,9,10,11,12,13,14,1,2;000000\n"));
    EXPECT_EQ(s.kind, UpdateStep::Kind::Malformed);
    EXPECT_EQ(s.message, QStringLiteral("99,7,8;000000"));
    EXPECT_EQ(s.stored.size(), 1);
    EXPECT_TRUE(s.ends);
    EXPECT_FALSE(u.nextRequest());
    EXPECT_TRUE(u.finish().failed);
    EXPECT_EQ(readBytes(path()).size(), before.size() + DrawRecord::Size);
}

TEST_F(Update, NoAnswerIsAStatusAtStartUpAndABoxOnDemand)
{
    for (const auto origin : {DrawUpdate::Origin::StartUp, DrawUpdate::Origin::OnDemand}) {
        seed({draw(2010, 3, 10, {1, 2, 3, 4, 5, 6, 7, 8})});
        DrawUpdate u(path(), QDate(2010, 12, 31), QDate(), origin);
        ASSERT_TRUE(u.begin());
        u.nextRequest();
        const UpdateStep s = u.takeFailure(QStringLiteral("Connection refused"));
        EXPECT_EQ(s.kind, UpdateStep::Kind::NoAnswer);
        EXPECT_EQ(s.statusText, QStringLiteral("Connection refused"));
        EXPECT_EQ(s.message.isEmpty(), origin == DrawUpdate::Origin::StartUp);
        EXPECT_TRUE(s.ends);
        EXPECT_FALSE(u.nextRequest());
    }
}

TEST_F(Update, EmptyFileAtStartUpAsksNothing)
{
    DrawUpdate u(path(), QDate(2010, 3, 15), QDate(2010, 3, 15), DrawUpdate::Origin::StartUp);
    ASSERT_TRUE(u.begin());
    EXPECT_TRUE(QFile::exists(path())) << "the update creates the draw file";
    EXPECT_FALSE(u.nextRequest());
    EXPECT_EQ(u.finish().stored, 0);
}

TEST_F(Update, RebuildThatStoresNothingKeepsTheOldFile)
{
    seed({draw(2010, 3, 10, {1, 2, 3, 4, 5, 6, 7, 8}), draw(2010, 3, 13, {9, 10, 11, 12, 13, 14, 1, 2})});
    const QByteArray before = readBytes(path());
    DrawUpdate u(path(), QDate(2010, 3, 20), QDate(2010, 1, 2), DrawUpdate::Origin::Rebuild);
    ASSERT_TRUE(u.begin());
    ASSERT_EQ(u.nextRequest(), QDate(2010, 1, 2));
    EXPECT_EQ(readBytes(path()), before) << "the old file stays while the rebuild runs";
    u.takeFailure(QStringLiteral("Host not found"));
    const UpdateEnd end = u.finish();
    EXPECT_TRUE(end.keptPreviousFile);
    EXPECT_EQ(readBytes(path()), before);
}

// The rebuild asks for the chosen date's own draw first; "noch nicht da" at the end is no failure.
TEST_F(Update, RebuildReplacesTheFileAtItsEnd)
{
    seed({draw(2010, 3, 10, {1, 2, 3, 4, 5, 6, 7, 8})});
    DrawUpdate u(path(), QDate(2010, 1, 6), QDate(2010, 1, 2), DrawUpdate::Origin::Rebuild);
    ASSERT_TRUE(u.begin());
    ASSERT_EQ(u.nextRequest(), QDate(2010, 1, 2));
    u.takeAnswer(ok("x,11,12,13,14,15,16,17,18;000000\n"));
    ASSERT_EQ(u.nextRequest(), QDate(2010, 1, 4));
    u.takeAnswer(ok("x,1,2,3,4,5,6,7,8;000000\n"));
    ASSERT_EQ(u.nextRequest(), QDate(2010, 1, 6));
    u.takeAnswer(notYet());
    EXPECT_EQ(stored().size(), 1) << "nothing is written before the end";
    const UpdateEnd end = u.finish();
    EXPECT_FALSE(end.keptPreviousFile);
    EXPECT_FALSE(end.failed);
    const auto records = stored();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].date, drawdate::fromDate(QDate(2010, 1, 2)));
    EXPECT_EQ(records[1].date, drawdate::fromDate(QDate(2010, 1, 4)));
}

// A rebuild that a failure ends keeps the old file as it was and says what failed; one the user
// stops keeps what it received.
TEST_F(Update, RebuildEndedByAFailureKeepsTheOldFile)
{
    seed({draw(2010, 3, 10, {1, 2, 3, 4, 5, 6, 7, 8}), draw(2010, 3, 13, {9, 10, 11, 12, 13, 14, 1, 2})});
    const QByteArray before = readBytes(path());
    const auto answers = [](DrawUpdate &u, bool stop) {
        ASSERT_EQ(u.nextRequest(), QDate(2010, 1, 2));
        u.takeAnswer(ok("x,1,2,3,4,5,6,7,8;000000\n"));
        if (stop)
            u.stop();
        if (auto date = u.nextRequest()) {
            EXPECT_EQ(*date, QDate(2010, 1, 4));
            u.takeAnswer({404, QStringLiteral("Not Found"), "weg"});
        }
        EXPECT_FALSE(u.nextRequest());
    };

    DrawUpdate failed(path(), QDate(2010, 3, 20), QDate(2010, 1, 2), DrawUpdate::Origin::Rebuild);
    ASSERT_TRUE(failed.begin());
    answers(failed, false);
    const UpdateEnd end = failed.finish();
    EXPECT_TRUE(end.failed);
    EXPECT_TRUE(end.keptPreviousFile);
    EXPECT_TRUE(end.error.contains(QStringLiteral("404"))) << end.error.toStdString();
    EXPECT_TRUE(end.error.contains(QStringLiteral("04.01.2010"))) << end.error.toStdString();
    EXPECT_EQ(readBytes(path()), before);

    DrawUpdate stopped(path(), QDate(2010, 3, 20), QDate(2010, 1, 2), DrawUpdate::Origin::Rebuild);
    ASSERT_TRUE(stopped.begin());
    answers(stopped, true);
    const UpdateEnd stopEnd = stopped.finish();
    EXPECT_TRUE(stopEnd.stopped);
    EXPECT_FALSE(stopEnd.keptPreviousFile);
    EXPECT_EQ(stored().size(), 1);
}

TEST_F(Update, FridayNewYearsEveAsNewestDoesNotRepeatItself)
{
    seed({draw(2021, 12, 31, {8, 14, 15, 20, 32, 43, 31, 35})});
    DrawUpdate u(path(), QDate(2022, 1, 5), QDate(), DrawUpdate::Origin::OnDemand);
    ASSERT_TRUE(u.begin());
    QVector<QDate> asked;
    while (auto d = u.nextRequest()) {
        asked << *d;
        u.takeAnswer(notYet());
    }
    EXPECT_EQ(asked, (QVector<QDate>{QDate(2022, 1, 1), QDate(2022, 1, 3), QDate(2022, 1, 5)}));
}

} // namespace
