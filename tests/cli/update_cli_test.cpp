// zahlora-cli update, rebuild, enter, delete and verify against a real zahlora-site.

#include "CliSupport.h"
#include "FixtureServer.h"
#include "SiteSupport.h"

#include "history/DrawDate.h"
#include "history/DrawRecord.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <atomic>

using zahlora::test::cli;
using zahlora::test::FixtureServer;
using zahlora::test::Script;
using zahlora::test::Step;
using zahlora::test::CliRun;
using zahlora::test::readFile;
using zahlora::test::SiteProcess;
using zahlora::test::writeFile;

namespace {

const QString bundled = QStringLiteral(ZAHLORA_BIN_DIR "/ZahlenAU.dat");

// The bundled draw file up to and including the draw of `last`.
QByteArray cutAt(const QDate &last)
{
    // Reads the whole bundled file once; the loop below steps through it in whole records only.
    const QByteArray all = readFile(bundled);
    // The date is turned into the same value the records hold, and compared with ==, so only a
    // record of exactly that day ends the cut.
    const double day = zahlora::drawdate::fromDate(last);
    // The bound `i + Size <= size` stops before a trailing partial record, so decode never reads
    // past the buffer.
    for (qsizetype i = 0; i + zahlora::DrawRecord::Size <= all.size(); i += zahlora::DrawRecord::Size)
        if (zahlora::DrawRecord::decode(all.constData() + i).date == day)
            return all.left(i + zahlora::DrawRecord::Size);
    // No record has that date: the empty result makes the caller's ASSERT_FALSE(cut.isEmpty())
    // fail instead of running on a wrong file.
    return {};
}

// Prepends the home option so every run works in the given temporary folder, e.g. args(home,
// {"verify"}) gives {"--home", <home path>, "verify"}.
QStringList args(const QTemporaryDir &home, const QStringList &rest)
{
    return QStringList{QStringLiteral("--home"), home.path()} + rest;
}

// Parameterised by an ISO date at which the bundled file is cut; all instances share one site
// process that serves the full bundled history from its CSV.
class Restore : public ::testing::TestWithParam<const char *>
{
protected:
    // The site is started once for the whole suite, not per parameter, and lives on the heap until
    // TearDownTestSuite.
    static void SetUpTestSuite() { site = new SiteProcess({QStringLiteral("--draws"), QStringLiteral(ZAHLORA_HISTORY_CSV)}); }
    static void TearDownTestSuite()
    {
        delete site;
        // Reset to null so the pointer never dangles after the suite.
        site = nullptr;
    }
    static SiteProcess *site;
};
SiteProcess *Restore::site = nullptr;

// Cut at a Saturday, the update brings back every later draw exactly, New Year's Eve draws included.
TEST_P(Restore, UpdateRestoresTheBundledFileByteForByte)
{
    // Stops here if the site did not start, rather than reporting misleading differences.
    ASSERT_TRUE(site->running());
    QTemporaryDir home;
    const QByteArray cut = cutAt(QDate::fromString(QString::fromLatin1(GetParam()), Qt::ISODate));
    ASSERT_FALSE(cut.isEmpty());
    ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("ZahlenAU.dat")), cut));
    // A fixed --today keeps the set of asked dates independent of the real clock.
    const CliRun r = cli(args(home, {QStringLiteral("update"), QStringLiteral("--site"), site->address(),
                                     QStringLiteral("--today"), QStringLiteral("2025-12-31")}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Compares the whole contents, so order, encoding and count of the restored records must all
    // match the bundled file.
    EXPECT_TRUE(readFile(home.filePath(QStringLiteral("ZahlenAU.dat"))) == readFile(bundled));
    // Number of records the update must add, e.g. with the bundled file's 2053 records (see the
    // verify test below) and a cut keeping 2052, added is 1.
    const qsizetype added = (readFile(bundled).size() - cut.size()) / zahlora::DrawRecord::Size;
    // The final stdout line is the summary count; only the last 200 bytes are shown on failure.
    EXPECT_TRUE(r.out.endsWith("stored: " + QByteArray::number(added) + '\n')) << r.out.right(200).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cuts, Restore,
                         ::testing::Values("1993-12-25", "1999-12-18", "2006-04-29", "2010-12-25", "2021-12-25", "2025-12-20"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             // Test names may not contain '-', so "1993-12-25" becomes
                             // "D19931225".
                             return QString::fromLatin1(info.param).remove(QLatin1Char('-')).prepend(QLatin1Char('D')).toStdString();
                         });

// The site serves only the bundled history: an update long after its last draw says that the site
// has nothing newer (in the desktop's language) and fails, instead of calling the draws current.
struct StaleCase
{
    // Shown with each failed expectation to tell the cases apart.
    const char *name;
    const char *today;
    const char *language;   // the desktop's (LANGUAGE)
    // Expected exit code: 1 when the site is found stale, 0 when the draws still count as current.
    int exitCode;
    // Compared exactly against the last non-empty stdout line.
    const char *lastLine;
};

// Same shared-site arrangement as Restore: one site with the bundled history for all cases.
class StaleSite : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { site = new SiteProcess({QStringLiteral("--draws"), QStringLiteral(ZAHLORA_HISTORY_CSV)}); }
    static void TearDownTestSuite()
    {
        delete site;
        site = nullptr;
    }
    static SiteProcess *site;
};
SiteProcess *StaleSite::site = nullptr;

TEST_F(StaleSite, SaysTheSiteHasNoNewerDraws)
{
    // The bundled history ends on Saturday 27 December 2025. With today 2026-01-06 (27 December +
    // 10 days) the draws still count as current; with 2026-01-07 (+11) the update fails. On
    // 2025-12-28 nothing newer is due, so nothing is asked.
    static const StaleCase cases[] = {
        {"German", "2026-12-13", "de", 1, "Die Seite hat keine Ziehungen nach Samstag, 27. Dezember 2025."},
        {"English", "2026-12-13", "en", 1, "The site has no draws after Saturday, 27 December 2025."},
        {"ElevenDays", "2026-01-07", "en", 1, "The site has no draws after Saturday, 27 December 2025."},
        {"TenDaysIsStillCurrent", "2026-01-06", "en", 0, "stored: 0"},
        {"NothingToAsk", "2025-12-28", "en", 0, "stored: 0"},
    };
    ASSERT_TRUE(site->running());
    // Each case gets a fresh home, so no case sees files written by another.
    for (const StaleCase &c : cases) {
        QTemporaryDir home;
        // The home holds the full bundled file, so the update starts after its last draw.
        ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("ZahlenAU.dat")), readFile(bundled)));
        // The message files for both languages go under land/, so the message of the language
        // picked through LANGUAGE can be found.
        QDir(home.path()).mkdir(QStringLiteral("land"));
        for (const char *code : {"de", "en"}) {
            const QString name = QStringLiteral("land/meldungen.txt.") + QLatin1String(code);
            ASSERT_TRUE(QFile::copy(QStringLiteral(ZAHLORA_BIN_DIR "/") + name, home.filePath(name)));
        }
        // QProcess is used directly so the child's environment can carry LANGUAGE.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LANGUAGE"), QString::fromLatin1(c.language));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ZAHLORA_CLI), args(home, {QStringLiteral("update"), QStringLiteral("--site"), site->address(),
                                                         QStringLiteral("--today"), QString::fromLatin1(c.today)}));
        // Waits up to 120000 ms (two minutes); a timeout fails the case with its name.
        ASSERT_TRUE(p.waitForFinished(120000)) << c.name;
        // SkipEmptyParts drops the empty piece after the final newline, so last() is the last
        // printed line.
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(p.exitCode(), c.exitCode) << c.name;
        // Guards lines.last(), which must not be called on an empty list.
        ASSERT_FALSE(lines.isEmpty()) << c.name;
        EXPECT_EQ(lines.last(), QString::fromUtf8(c.lastLine)) << c.name;
        // In every case, stale or current, the draw file stays exactly as it was.
        EXPECT_TRUE(readFile(home.filePath(QStringLiteral("ZahlenAU.dat"))) == readFile(bundled)) << c.name;
    }
}

// Each test gets its own site input in `dir` (a three-draw CSV and an answers folder for canned
// replies) and a home whose only record is dated 10 March 2010.
class Update : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The answers folder exists before answer() writes files into it.
        QDir(dir.path()).mkdir(QStringLiteral("answers"));
        // Draws of 6, 13 and 20 March 2010; the site has nothing for other dates unless an answer
        // file says otherwise.
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("draws.csv")),
                              "date,n1,n2,n3,n4,n5,n6,s1,s2\n"
                              "2010-03-06,1,2,3,4,5,6,7,8\n"
                              "2010-03-13,9,10,11,12,13,14,1,2\n"
                              "2010-03-20,21,22,23,24,25,26,3,4\n"));
        // The newest stored draw: Wednesday 10 March 2010.
        zahlora::DrawRecord r;
        r.date = zahlora::drawdate::fromDate(QDate(2010, 3, 10));
        r.numbers = {1, 2, 3, 4, 5, 6, 7, 8};
        // The draw file is this one record, so an update asks for dates after 10 March.
        ASSERT_TRUE(writeFile(drawFile(), r.encode()));
    }
    void answer(const char *date, const QByteArray &text)
    {
        // The file name is the date as YYYYMMDD, e.g. answer("20100315", ...) writes
        // answers/20100315.txt; the text starts with a status line such as "200 OK".
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("answers/%1.txt").arg(QString::fromLatin1(date))), text));
    }
    QString drawFile() const { return home.filePath(QStringLiteral("ZahlenAU.dat")); }
    // Integer division: a trailing partial record is not counted.
    qsizetype records() const { return readFile(drawFile()).size() / zahlora::DrawRecord::Size; }
    // Starts a site on this fixture's CSV and answers folder; tests that add answers call answer()
    // before this.
    SiteProcess start()
    {
        return SiteProcess({QStringLiteral("--draws"), dir.filePath(QStringLiteral("draws.csv")), QStringLiteral("--answers"),
                            dir.filePath(QStringLiteral("answers"))});
    }
    // Runs an update with a fixed today, so the asked dates are exactly those up to that day.
    CliRun update(const SiteProcess &site, const char *today)
    {
        return cli(args(home, {QStringLiteral("update"), QStringLiteral("--site"), site.address(), QStringLiteral("--today"),
                               QString::fromLatin1(today)}));
    }

    // Site input; removed with the fixture.
    QTemporaryDir dir;
    // The tool's home with its draw file.
    QTemporaryDir home;
};

TEST_F(Update, PrintsOneLinePerDate)
{
    SiteProcess site = start();
    // From the stored 10 March up to 20 March the tool asks 13, 15, 17 and 20 March; only 13 and
    // 20 are in the CSV.
    const CliRun r = update(site, "2010-03-20");
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QByteArray("2010-03-13: stored 1\n"
                                "2010-03-15: noch nicht da\n"
                                "2010-03-17: noch nicht da\n"
                                "2010-03-20: stored 1\n"
                                "stored: 2\n"));
    // 1 seeded record + 2 stored = 3.
    EXPECT_EQ(records(), 3);
}

// A failure other than "noch nicht da" ends the update, so the next update asks for that date again
// instead of starting after a later draw.
TEST_F(Update, AFailedDateEndsTheUpdateAndIsAskedAgain)
{
    // A 503 reply for 15 March, in place of what the CSV would give.
    answer("20100315", "503 Service Unavailable\nweg\n");
    SiteProcess site = start();
    CliRun r = update(site, "2010-03-20");
    EXPECT_EQ(r.exitCode, 1);
    // 17 and 20 March are never asked: the update stops at the failed date.
    EXPECT_EQ(r.out, QByteArray("2010-03-13: stored 1\n2010-03-15: failed 503 Service Unavailable\nstored: 1\n"));
    // The seeded record plus the 13 March draw.
    EXPECT_EQ(records(), 2);
    // The same update again now starts at the failed 15 March, since 13 March is the newest stored
    // draw.
    r = update(site, "2010-03-20");
    EXPECT_TRUE(r.out.startsWith("2010-03-15: failed 503")) << r.out.toStdString();
}

// A hostile site cannot make the update store a line twice or grow the file beyond what the
// readers take.
TEST_F(Update, StoresEachDrawOnceAndNoOversizedAnswer)
{
    // The same draw line three times for 13 March; the expected output says only one is stored.
    answer("20100313", "200 OK\nx,1,2,3,4,5,6,7,8;000000\nx,1,2,3,4,5,6,7,8;000000\nx,1,2,3,4,5,6,7,8;000000\n");
    QByteArray flood = "200 OK\n";
    // The answer for 15 March grows to at least 1 MiB of one repeated draw line.
    while (flood.size() < 1024 * 1024)
        flood += "x,9,10,11,12,13,14,15,16;000000\n";
    answer("20100315", flood);
    SiteProcess site = start();
    const CliRun r = update(site, "2010-03-20");
    EXPECT_EQ(r.exitCode, 1);
    // No draw from the oversized answer is stored, and stderr below says why the update ended.
    EXPECT_EQ(r.out, QByteArray("2010-03-13: stored 1\n2010-03-15: stored 0\nstored: 1\n"));
    EXPECT_FALSE(r.err.isEmpty());
    // The seeded record plus the single 13 March draw.
    EXPECT_EQ(records(), 2);
}

TEST_F(Update, TheToolsTodayStandsInForTheClock)
{
    SiteProcess site = start();
    // --today stands before the command here; the run still stops at 15 March.
    const CliRun r = cli({QStringLiteral("--home"), home.path(), QStringLiteral("--today"), QStringLiteral("2010-03-15"),
                          QStringLiteral("update"), QStringLiteral("--site"), site.address()});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QByteArray("2010-03-13: stored 1\n2010-03-15: noch nicht da\nstored: 1\n"));
}

TEST_F(Update, PlainTextLineEndsTheUpdateAndKeepsWhatCameBefore)
{
    // A 200 answer whose line is plain text rather than a draw.
    answer("20100315", "200 OK\nWartungsarbeiten bis 18 Uhr\n");
    SiteProcess site = start();
    const CliRun r = update(site, "2010-03-20");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, QByteArray("2010-03-13: stored 1\n2010-03-15: stored 0\nstored: 1\n"));
    // stderr shows the offending line first, then the reason.
    EXPECT_EQ(r.err, QByteArray("Wartungsarbeiten bis 18 Uhr\n"
                                "The answer for 2010-03-15 was not read to its end: no draw in the line.\n"));
    EXPECT_EQ(records(), 2);
}

TEST_F(Update, ServerNumbersAreChecked)
{
    // The second line's sixth number is 47; the first line is stored before that line is reached.
    answer("20100313", "200 OK\nx,1,2,3,4,5,6,7,8;000000\nx,1,2,3,4,5,47,7,8;000000\n");
    SiteProcess site = start();
    const CliRun r = update(site, "2010-03-20");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, QByteArray("2010-03-13: stored 1\nstored: 1\n"));
    // stderr shows the line from the bad number on, then the reason.
    EXPECT_EQ(r.err, QByteArray("47,7,8;000000\n"
                                "The answer for 2010-03-13 was not read to its end: number 6 is 47, not within 1..45.\n"));
    EXPECT_EQ(records(), 2);
}

// A line cut right after a separator leaves nothing of itself to show: the reason still is.
TEST_F(Update, AnEndedUpdateAlwaysSaysWhy)
{
    // The line ends right after the separator following number 7.
    answer("20100313", "200 OK\nx,1,2,3,4,5,6,7,\n");
    SiteProcess site = start();
    const CliRun r = update(site, "2010-03-13");
    EXPECT_EQ(r.exitCode, 1);
    // stderr holds only the reason: no rest of the line comes before it.
    EXPECT_EQ(r.err, QByteArray("The answer for 2010-03-13 was not read to its end: number 8 is not followed by ';'.\n"));
}

// Control characters and escape sequences of the site reach the terminal escaped: in a reason
// (a failure ends the update, so the next update asks for the date again and then gets a line)
// and in an answer line.
TEST_F(Update, WhatTheSiteSendsIsShownEscaped)
{
    // Counts requests for 15 March: the first gets a 503, any later one gets the long line.
    std::atomic<int> asked15{0};
    // The callback receives the request head and answers with a script.
    FixtureServer site([&asked15](const QByteArray &head) {
        if (head.contains("Datum=20100313"))
            return zahlora::test::answer(200, "x,1,2,3,4,5,6,7,8;000000\n");   // a reason that is fine
        // Post-increment: only the call that sees 0 takes this branch.
        if (head.contains("Datum=20100315") && asked15++ == 0)
            return Script{Step::send("HTTP/1.1 503 Not \x1b[31mFound\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"),
                          Step::close()};
        // A line of terminal escape sequences followed by 500 'x', which is not a draw.
        return zahlora::test::answer(200, "\x1b]0;owned\x07\x1b[2J" + QByteArray(500, 'x') + "\n");
    });
    const QStringList arguments = args(home, {QStringLiteral("update"), QStringLiteral("--site"), QString::fromLatin1(site.url()),
                                              QStringLiteral("--today"), QStringLiteral("2010-03-17")});
    // First run: 13 March stored, 15 March fails on the 503.
    const CliRun reason = cli(arguments);
    EXPECT_EQ(reason.exitCode, 1);
    // ESC reaches stdout as the four characters \x1B.
    EXPECT_TRUE(reason.out.contains("2010-03-15: failed 503 Not \\x1B[31mFound\n")) << reason.out.toStdString();
    EXPECT_FALSE(reason.out.contains('\x1b'));

    // Second run with the same arguments asks for 15 March again and gets the long line.
    const CliRun line = cli(arguments);
    EXPECT_EQ(line.exitCode, 1);
    for (const CliRun *r : {&reason, &line}) {
        EXPECT_FALSE(r->out.contains('\x1b'));
        EXPECT_FALSE(r->err.contains('\x1b'));
        EXPECT_FALSE(r->err.contains('\x07'));
    }
    EXPECT_TRUE(line.err.startsWith("\\x1B]0;owned\\x07\\x1B[2Jxxx")) << line.err.toStdString();
    // The raw line is over 500 bytes, yet the shown line ends before 320 characters.
    EXPECT_LT(line.err.indexOf('\n'), 320) << "a long line is cut";
}

TEST(UpdateHelp, PrintsTheOptions)
{
    // Both commands must list the --deadline option in their help.
    for (const char *command : {"update", "rebuild"}) {
        const CliRun r = cli({QString::fromLatin1(command), QStringLiteral("--help")});
        EXPECT_EQ(r.exitCode, 0) << command;
        EXPECT_TRUE(r.out.startsWith("usage: zahlora-cli " + QByteArray(command))) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("--deadline SECONDS"));
    }
    // A deadline of 0 is refused as a usage error, exit code 2, and the message names the option.
    const CliRun bad = cli({QStringLiteral("update"), QStringLiteral("--deadline"), QStringLiteral("0")});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains("--deadline"));
}

// Answers that never come whole: the tool ends within its deadline, says why, stores nothing.
struct SlowCase
{
    // Used as the test name and by PrintTo.
    const char *name;
    // What the fixture server sends for every request.
    Script script;
    // A text stderr must contain.
    const char *error;
};

// Googletest prints a parameter through PrintTo, found by argument-dependent lookup in this
// namespace, so failures show the case's name.
void PrintTo(const SlowCase &c, std::ostream *os)
{
    *os << c.name;
}

// Reuses the Update fixture, so home starts with the single 10 March record.
class SlowSite : public Update, public ::testing::WithParamInterface<SlowCase>
{
};

TEST_P(SlowSite, EndsWithinTheDeadlineAndStoresNothing)
{
    const SlowCase &c = GetParam();
    // Every request gets the same copy of the case's script.
    FixtureServer site([script = c.script](const QByteArray &) { return script; });
    const QByteArray before = readFile(drawFile());
    QElapsedTimer clock;
    clock.start();
    const CliRun r = cli(args(home, {QStringLiteral("update"), QStringLiteral("--site"), QString::fromLatin1(site.url()),
                                     QStringLiteral("--today"), QStringLiteral("2010-03-20"), QStringLiteral("--deadline"),
                                     QStringLiteral("1")}));
    // A 6000 ms bound leaves room beyond the one-second deadline for process start and exit.
    EXPECT_LT(clock.elapsed(), 6000);
    EXPECT_EQ(r.exitCode, 1);
    // Only the summary line: no date reached a result.
    EXPECT_EQ(r.out, QByteArray("stored: 0\n"));
    EXPECT_TRUE(r.err.contains(c.error)) << r.err.toStdString();
    // The draw file is unchanged byte for byte.
    EXPECT_EQ(readFile(drawFile()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SlowSite,
    ::testing::Values(
        SlowCase{"trickle", {Step::send("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n"), Step::trickle("1", 200)},
                 "No answer from 127.0.0.1 in time (1 s)."},
        SlowCase{"cut", {Step::send("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nx,1,2,3,4,5,6,7,8;12"), Step::close()},
                 "The answer from 127.0.0.1 is not whole: the connection closed after 20 of 50 bytes."}),
    [](const ::testing::TestParamInfo<SlowCase> &info) { return std::string(info.param.name); });

TEST_F(Update, DigitGroupWithALetterStoresZeroDigits)
{
    // The digit group contains a letter.
    answer("20100313", "200 OK\nx,1,2,3,4,5,6,7,8;1234x6\n");
    SiteProcess site = start();
    const CliRun r = update(site, "2010-03-13");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray bytes = readFile(drawFile());
    // The seeded record plus the 13 March draw: the draw itself is stored.
    ASSERT_EQ(bytes.size(), 2 * zahlora::DrawRecord::Size);
    // The second record carries no Super 66 digits.
    EXPECT_FALSE(zahlora::DrawRecord::decode(bytes.constData() + zahlora::DrawRecord::Size).hasSuper66());
}

TEST_F(Update, UnreachableSiteFails)
{
    int port = 0;
    {
        SiteProcess gone = start();
        port = gone.port();
    }
    const CliRun r = cli(args(home, {QStringLiteral("update"), QStringLiteral("--site"), QStringLiteral("http://127.0.0.1:%1/").arg(port),
                                     QStringLiteral("--today"), QStringLiteral("2010-03-20")}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, QByteArray("stored: 0\n"));
    EXPECT_FALSE(r.err.isEmpty());
    // Only the seeded record remains.
    EXPECT_EQ(records(), 1);
}

TEST_F(Update, SiteAddressThatIsNotHttp)
{
    // A file: address is refused before anything is read.
    const CliRun r = cli(args(home, {QStringLiteral("update"), QStringLiteral("--site"), QStringLiteral("file:///etc/"),
                                     QStringLiteral("--today"), QStringLiteral("2010-03-20")}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("not an http address")) << r.err.toStdString();
}

TEST_F(Update, RebuildReplacesTheFileOnlyWhenItStoredSomething)
{
    SiteProcess site = start();
    // The CSV has no draws after 20 March, so a rebuild from 21 March stores nothing.
    CliRun r = cli(args(home, {QStringLiteral("rebuild"), QStringLiteral("--from"), QStringLiteral("2010-03-21"), QStringLiteral("--site"),
                               site.address(), QStringLiteral("--today"), QStringLiteral("2010-03-24")}));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.endsWith("stored: 0\nnothing stored: the previous draw file was kept\n")) << r.out.toStdString();
    // The seeded file is kept: one record.
    EXPECT_EQ(records(), 1);

    // From 1 March the rebuild stores 6, 13 and 20 March and replaces the file.
    r = cli(args(home, {QStringLiteral("rebuild"), QStringLiteral("--from"), QStringLiteral("2010-03-01"), QStringLiteral("--site"),
                        site.address(), QStringLiteral("--today"), QStringLiteral("2010-03-20")}));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.endsWith("stored: 3\n")) << r.out.toStdString();
    EXPECT_EQ(records(), 3) << "the old draw of 10 March is gone";
}

TEST_F(Update, RebuildFromAnUnreachableSiteKeepsTheHistory)
{
    // Kept to prove below that the file stays byte for byte as it was.
    const QByteArray before = readFile(drawFile());
    int port = 0;
    {
        SiteProcess gone = start();
        port = gone.port();
    }
    const CliRun r = cli(args(home, {QStringLiteral("rebuild"), QStringLiteral("--from"), QStringLiteral("2010-01-02"), QStringLiteral("--site"),
                                     QStringLiteral("http://127.0.0.1:%1/").arg(port), QStringLiteral("--today"), QStringLiteral("2010-03-20")}));
    // With nothing reachable the rebuild fails, and stdout says the old file was kept.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("the previous draw file was kept"));
    EXPECT_EQ(readFile(drawFile()), before);
}

// The site reads a draw file through the checked reader too: a record that is no draw is not
// served as a draw of its date.
TEST_F(Update, SiteServesOnlyTheDrawsOfItsDrawFile)
{
    zahlora::DrawRecord damaged;
    damaged.date = zahlora::drawdate::fromDate(QDate(2010, 3, 15));
    // A supplementary number of 0 makes this record no draw.
    damaged.numbers = {1, 2, 3, 4, 5, 6, 7, 0};
    zahlora::DrawRecord sound = damaged;
    sound.date = zahlora::drawdate::fromDate(QDate(2010, 3, 17));
    // Same draw with 8 as the last number, dated two days later.
    sound.numbers[7] = 8;
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("site.dat")), damaged.encode() + sound.encode()));
    // This site reads a binary draw file instead of a CSV.
    SiteProcess site({QStringLiteral("--draws"), dir.filePath(QStringLiteral("site.dat"))});
    ASSERT_TRUE(site.running());
    const CliRun r = update(site, "2010-03-17");
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // 15 March is answered "noch nicht da", as if the damaged record were absent; 17 March is
    // stored.
    EXPECT_EQ(r.out, QByteArray("2010-03-13: noch nicht da\n2010-03-15: noch nicht da\n2010-03-17: stored 1\nstored: 1\n"));
}

// A rebuild asks for the chosen date's own draw first; one that a failure ends keeps the old
// file as it was and says what failed.
TEST_F(Update, RebuildEndedByAFailureKeepsTheHistory)
{
    const QByteArray before = readFile(drawFile());
    // 6 and 13 March come from the CSV; 17 March fails with 404.
    answer("20100317", "404 Not Found\nweg\n");
    SiteProcess site = start();
    const CliRun r = cli(args(home, {QStringLiteral("rebuild"), QStringLiteral("--from"), QStringLiteral("2010-03-06"),
                                     QStringLiteral("--site"), site.address(), QStringLiteral("--today"), QStringLiteral("2010-03-20")}));
    EXPECT_EQ(r.exitCode, 1);
    // The requested start date itself is asked first; "received" counts draws held for the new
    // file.
    EXPECT_TRUE(r.out.startsWith("2010-03-06: received 1\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("2010-03-17: failed 404 Not Found\n")) << r.out.toStdString();
    // Nothing of what was received is stored.
    EXPECT_TRUE(r.out.endsWith("stored: 0\nrebuild failed: the previous draw file was kept\n")) << r.out.toStdString();
    // The reason on stderr gives the date in day.month.year form.
    EXPECT_TRUE(r.err.contains("17.03.2010")) << r.err.toStdString();
    // After the failure the draw file is unchanged.
    EXPECT_EQ(readFile(drawFile()), before);
}

TEST(Entry, EnterDeleteAndVerify)
{
    QTemporaryDir home;
    // Main numbers out of order, then the two supplementary numbers and a six-digit group.
    CliRun r = cli(args(home, {QStringLiteral("enter"), QStringLiteral("2010-03-13"), QStringLiteral("40"), QStringLiteral("3"),
                               QStringLiteral("17"), QStringLiteral("9"), QStringLiteral("25"), QStringLiteral("1"), QStringLiteral("44"),
                               QStringLiteral("2"), QStringLiteral("123456")}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The first entry into an empty home is appended.
    EXPECT_EQ(r.out, QByteArray("2010-03-13: appended\n"));
    r = cli(args(home, {QStringLiteral("enter"), QStringLiteral("2010-03-06"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                        QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")}));
    // An earlier date goes before the existing record.
    EXPECT_EQ(r.out, QByteArray("2010-03-06: inserted\n"));

    const QByteArray before = readFile(home.filePath(QStringLiteral("ZahlenAU.dat")));
    // The main number 5 is given twice.
    r = cli(args(home, {QStringLiteral("enter"), QStringLiteral("2010-03-06"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                        QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("8")}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("twice"));
    EXPECT_EQ(readFile(home.filePath(QStringLiteral("ZahlenAU.dat"))), before) << "nothing written";

    r = cli(args(home, {QStringLiteral("export-csv")}));
    // Main numbers come out sorted (40, 3, 17, 9, 25, 1 as 1, 3, 9, 17, 25, 40) and the group
    // 123456 as digits 1 to 6; the entry without digits exports zeros.
    EXPECT_EQ(r.out, QByteArray("date,n1,n2,n3,n4,n5,n6,s1,s2,d1,d2,d3,d4,d5,d6\n2010-03-06,1,2,3,4,5,6,7,8,0,0,0,0,0,0\n"
                                 "2010-03-13,1,3,9,17,25,40,44,2,1,2,3,4,5,6\n"))
        << "the entered Super 66 digits are exported";

    r = cli(args(home, {QStringLiteral("verify")}));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, QByteArray("records: 2\n"));

    r = cli(args(home, {QStringLiteral("delete"), QStringLiteral("2010-03-06")}));
    // Deleting 6 March leaves 13 March alone.
    EXPECT_EQ(r.out, QByteArray("2010-03-06: deleted 1\n"));
    r = cli(args(home, {QStringLiteral("enter"), QStringLiteral("2010-03-23"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                        QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")}));
    r = cli(args(home, {QStringLiteral("verify")}));
    EXPECT_EQ(r.exitCode, 1);
    // Two findings: 23 March falls on a Tuesday, and Saturday 20 March between the records has no
    // draw.
    EXPECT_EQ(r.out, QByteArray("records: 2\nrecord 1 (2010-03-23): draw on a Tuesday\n2010-03-20: Saturday without a draw\n"));
}

// Deletion and a merged entry change only the records of their date: a damaged record elsewhere
// stays as it is, and the count says what was deleted.
TEST(Entry, RewritesKeepEveryRecordOfOtherDates)
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("ZahlenAU.dat"));
    // Builds the encoded bytes of one record.
    auto record = [](const QDate &date, std::array<quint8, 8> numbers) {
        zahlora::DrawRecord r;
        r.date = zahlora::drawdate::fromDate(date);
        r.numbers = numbers;
        return r.encode();
    };
    const QByteArray sixth = record(QDate(2010, 3, 6), {1, 2, 3, 4, 5, 6, 7, 8});
    // Same date as `thirteenth` but with a supplementary 0.
    const QByteArray damaged = record(QDate(2010, 3, 13), {1, 2, 3, 4, 5, 6, 7, 0});
    const QByteArray thirteenth = record(QDate(2010, 3, 13), {9, 10, 11, 12, 13, 14, 1, 2});
    const QByteArray twentieth = record(QDate(2010, 3, 20), {21, 22, 23, 24, 25, 26, 7, 8});
    // A damaged record of a later date, which the rewrites below must leave untouched.
    const QByteArray damagedLater = record(QDate(2010, 3, 27), {1, 2, 3, 4, 5, 6, 0, 8});
    ASSERT_TRUE(writeFile(path, sixth + damaged + thirteenth + twentieth + damagedLater));

    CliRun r = cli(args(home, {QStringLiteral("delete"), QStringLiteral("2010-03-13")}));
    // Both 13 March records go, the damaged one included: the count is 2.
    EXPECT_EQ(r.out, QByteArray("2010-03-13: deleted 2\n"));
    // All other records, damagedLater included, keep their bytes and order.
    EXPECT_EQ(readFile(path), sixth + twentieth + damagedLater);

    r = cli(args(home, {QStringLiteral("enter"), QStringLiteral("2010-03-20"), QStringLiteral("1"), QStringLiteral("2"),
                        QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
                        QStringLiteral("8")}));
    // An entry for a date already present replaces that record.
    EXPECT_EQ(r.out, QByteArray("2010-03-20: replaced\n"));
    // The new 20 March record stands where the old one stood.
    EXPECT_EQ(readFile(path), sixth + record(QDate(2010, 3, 20), {1, 2, 3, 4, 5, 6, 7, 8}) + damagedLater);
}

// Entry takes the dates every reader takes, 1 January 1900 to 31 December 2100.
TEST(Entry, RefusesADateNoReaderTakes)
{
    QTemporaryDir home;
    // Each lies one day outside 1 January 1900 to 31 December 2100.
    for (const char *date : {"2101-01-01", "1899-12-31"}) {
        const CliRun r = cli(args(home, {QStringLiteral("enter"), QString::fromLatin1(date), QStringLiteral("1"), QStringLiteral("2"),
                                         QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                                         QStringLiteral("7"), QStringLiteral("8")}));
        EXPECT_EQ(r.exitCode, 1) << date;
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains("31.12.2100")) << r.err.toStdString();
        // A refused entry never creates the draw file.
        EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("ZahlenAU.dat"))));
    }
}

TEST(Verify, ReportsImplausibleSupplementaryNumbers)
{
    QTemporaryDir home;
    CliRun r = cli(args(home, {QStringLiteral("enter"), QStringLiteral("2010-03-06"), QStringLiteral("1"), QStringLiteral("2"),
                               QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("9"),
                               QStringLiteral("3")}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = cli(args(home, {QStringLiteral("verify")}));
    EXPECT_EQ(r.exitCode, 1);
    // The finding makes verify exit with 1.
    EXPECT_EQ(r.out, QByteArray("records: 1\nrecord 0 (2010-03-06): supplementary number 3 is also a main number\n"));
}

// The shipped history passes: its four New Year's Eve Friday draws are notes, no faults.
TEST(Verify, BundledHistoryPassesWithItsNewYearsEveDrawsAsNotes)
{
    // The binaries' folder is used as home, so verify reads the bundled file.
    const CliRun r = cli({QStringLiteral("--home"), QStringLiteral(ZAHLORA_BIN_DIR), QStringLiteral("verify")});
    EXPECT_EQ(r.exitCode, 0);
    // Notes alone keep the exit code at 0.
    EXPECT_EQ(r.out, QByteArray("records: 2053\n"
                                "note: record 696 (1999-12-31): draw on a Friday, in place of Saturday 2000-01-01\n"
                                "note: record 957 (2004-12-31): draw on a Friday, in place of Saturday 2005-01-01\n"
                                "note: record 1270 (2010-12-31): draw on a Friday, in place of Saturday 2011-01-01\n"
                                "note: record 1844 (2021-12-31): draw on a Friday, in place of Saturday 2022-01-01\n"));
}

// A Friday that is not New Year's Eve stays a fault beside such a note.
TEST(Verify, AFridayOtherThanNewYearsEveIsAFault)
{
    QTemporaryDir home;
    // Saturday 25 December and Friday 31 December 2010: the Friday is New Year's Eve.
    for (const char *date : {"2010-12-25", "2010-12-31"}) {
        const CliRun e = cli(args(home, {QStringLiteral("enter"), QString::fromLatin1(date), QStringLiteral("1"), QStringLiteral("2"),
                                         QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                                         QStringLiteral("7"), QStringLiteral("8")}));
        ASSERT_EQ(e.exitCode, 0) << e.err.toStdString();
    }
    CliRun r = cli(args(home, {QStringLiteral("verify")}));
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    // One note and exit code 0.
    EXPECT_EQ(r.out, QByteArray("records: 2\nnote: record 1 (2010-12-31): draw on a Friday, in place of Saturday 2011-01-01\n"));
    // Friday 24 December 2010 is not New Year's Eve.
    const CliRun e = cli(args(home, {QStringLiteral("enter"), QStringLiteral("2010-12-24"), QStringLiteral("1"), QStringLiteral("2"),
                                     QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                                     QStringLiteral("7"), QStringLiteral("8")}));
    ASSERT_EQ(e.exitCode, 0) << e.err.toStdString();
    r = cli(args(home, {QStringLiteral("verify")}));
    EXPECT_EQ(r.exitCode, 1);
    // The new entry sorts first, so it is record 0, and it is reported without the note's text.
    EXPECT_TRUE(r.out.contains("record 0 (2010-12-24): draw on a Friday\n")) << r.out.toStdString();
}

} // namespace
