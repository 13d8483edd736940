// zahlora-cli stats, run as a program over a temporary program folder.

#include "history/DrawCsv.h"
#include "history/DrawDate.h"
#include "history/DrawFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

using namespace zahlora;

namespace {

// Exit code and decoded output of one run; -1 means the program timed out or crashed.
struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the command-line program with --home before the given arguments. After 60 seconds it
// records a failure, kills the process and waits for it, so no child outlives the test.
CliRun run(const QString &home, const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(ZAHLORA_CLI), QStringList{QStringLiteral("--home"), home} + arguments);
    CliRun r;
    if (!process.waitForFinished(60000)) {
        ADD_FAILURE() << "zahlora-cli did not finish";
        process.kill();
        process.waitForFinished();
        return r;
    }
    r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = QString::fromUtf8(process.readAllStandardOutput());
    r.err = QString::fromUtf8(process.readAllStandardError());
    return r;
}

// The output split into its bar lines (X -> Y), the axis line and the title.
struct Output
{
    std::vector<std::pair<QString, QString>> bars;
    QString axis;
    QString title;
};

// Splits the text on line ends. The trailing line end leaves an empty last element, which is
// dropped. Lines starting with "axis: " or "title: " fill those fields, and every other line must
// be exactly one "X,Y" pair; otherwise the expectation fails and the line is left out.
Output parseOutput(const QString &text)
{
    Output o;
    QStringList lines = text.split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.last().isEmpty()) << "the output ends with a line end";
    lines.removeLast();
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("axis: ")))
            o.axis = line.mid(6);
        else if (line.startsWith(QLatin1String("title: ")))
            o.title = line.mid(7);
        else {
            const QStringList cells = line.split(QLatin1Char(','));
            EXPECT_EQ(cells.size(), 2) << line.toStdString();
            if (cells.size() == 2)
                o.bars.emplace_back(cells[0], cells[1]);
        }
    }
    return o;
}

// Creates the parent folders first, so paths such as land/meldungen.txt.de work in a fresh home. A
// failed assert ends only this helper, not the calling test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A messages file whose message n is "Mn", in the given encoding with its byte-order mark.
QByteArray numberedMessages(QStringConverter::Encoding encoding)
{
    // 55 lines, M0 to M54, each ended by CRLF, so a title shows which message number fills each
    // place.
    QString text;
    for (int i = 0; i < 55; ++i)
        text += QStringLiteral("M%1\r\n").arg(i);
    QStringEncoder encode(encoding, QStringConverter::Flag::WriteBom);
    return encode(text);
}

class StatsCli : public ::testing::Test
{
protected:
    // Fails early if the temporary home could not be made.
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    // Imports into the fixture's home, which then holds the draw file that the stats commands
    // read.
    void importCsv(const QString &csvPath)
    {
        const CliRun r = run(home.path(), {QStringLiteral("import-csv"), csvPath});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }

    // Writes the given CSV text into the home and imports it through the program.
    void importText(const QByteArray &csv)
    {
        const QString path = home.filePath(QStringLiteral("draws.csv"));
        writeFile(path, csv);
        importCsv(path);
    }

    QTemporaryDir home;
};

} // namespace

TEST_F(StatsCli, BundledHistoryMatchesAStraightCount)
{
    // Imports the bundled history and adds German messages, so the parts of the title can be told
    // apart.
    importCsv(QStringLiteral(ZAHLORA_HISTORY_CSV));
    writeFile(home.filePath(QStringLiteral("land/meldungen.txt.de")), numberedMessages(QStringConverter::Utf8));

    QFile csv(QStringLiteral(ZAHLORA_HISTORY_CSV));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // Recounts the same window straight from the CSV, as the reference that the program's output
    // must match.
    const QVector<DrawRecord> records = drawcsv::parse(csv.readAll()).records;
    const double from = drawdate::fromDate(QDate(1990, 1, 6));
    const double to = drawdate::fromDate(QDate(2020, 12, 31));
    std::map<int, int> drawn;
    std::map<int, int> pairCount;
    int sumTotal = 0;
    int used = 0;
    int pairDraws = 0;
    for (const DrawRecord &r : records) {
        if (r.date < from || r.date > to)
            continue;
        // All eight numbers count in the distribution, the two extra numbers included.
        for (quint8 n : r.numbers)
            ++drawn[n];
        sumTotal += r.mainSum();
        ++used;
        if (r.date == from)
            continue;  // the pairs start after the first day
        ++pairDraws;
        // A pair is two neighbouring values n and n+1 among the six main numbers; for example,
        // main numbers 3, 4 and 5 count both pair 3 and pair 4.
        const std::set<int> main(r.numbers.begin(), r.numbers.begin() + 6);
        for (int n = 1; n <= 44; ++n)
            if (main.count(n) && main.count(n + 1))
                ++pairCount[n];
    }
    // Guards against a window that missed the data, which would make every comparison trivial.
    ASSERT_GT(used, 1000);

    const QStringList window = {QStringLiteral("--from"), QStringLiteral("1990-01-06"), QStringLiteral("--to"),
                                QStringLiteral("2020-12-31")};
    const CliRun d = run(home.path(), QStringList{QStringLiteral("stats"), QStringLiteral("distribution")} + window);
    ASSERT_EQ(d.exitCode, 0) << d.err.toStdString();
    EXPECT_TRUE(d.err.isEmpty());
    const Output dist = parseOutput(d.out);
    ASSERT_EQ(dist.bars.size(), 45u);
    int lo = 1 << 30, hi = 0;
    for (int n = 1; n <= 45; ++n) {
        EXPECT_EQ(dist.bars[n - 1].first, QString::number(n));
        EXPECT_EQ(dist.bars[n - 1].second, QString::number(drawn[n])) << n;
        lo = std::min(lo, drawn[n]);
        hi = std::max(hi, drawn[n]);
    }
    // The axis line names the smallest and the largest bar, taken here from the recount.
    EXPECT_EQ(dist.axis, QStringLiteral("%1 %2").arg(lo).arg(hi));
    // The mean is rounded half to even. An exact 104.5 gives 105 from lround, which is odd, so the
    // expected value drops to 104.
    const double exact = double(sumTotal) / used;
    long average = std::lround(exact);
    if (exact - std::floor(exact) == 0.5 && average % 2 != 0)
        --average;  // a half goes to the even neighbour
    // With the numbered messages, the title reads message 0, then message 1 with the draw count
    // and message 2 with the average.
    EXPECT_EQ(dist.title, QStringLiteral("M0     M1: %1    M2: %2").arg(used).arg(average));

    const CliRun p = run(home.path(), QStringList{QStringLiteral("stats"), QStringLiteral("pairs"), QStringLiteral("--lang"),
                                               QStringLiteral("de")} + window);
    ASSERT_EQ(p.exitCode, 0) << p.err.toStdString();
    const Output pairOut = parseOutput(p.out);
    // 44 bars, one for each pair from 1-2 to 44-45.
    ASSERT_EQ(pairOut.bars.size(), 44u);
    int hits = 0;
    for (int n = 1; n <= 44; ++n) {
        EXPECT_EQ(pairOut.bars[n - 1].second, QString::number(pairCount[n])) << n;
        hits += pairCount[n];
    }
    // The pairs title shows message 1 with the number of draws after the first day, then messages
    // 9 and 10 with the total of pairs found.
    EXPECT_EQ(pairOut.title, QStringLiteral("M1: %1    M9 M10: %2").arg(pairDraws).arg(hits));
}

TEST_F(StatsCli, DefaultWindowStartsOnTheDesignDate)
{
    // 2005-04-02 is a Saturday: the distribution takes it, the other statistics start after it.
    importText("date,n1,n2,n3,n4,n5,n6,s1,s2\n"
               "2005-03-26,1,2,3,4,5,6,7,8\n"
               "2005-04-02,10,11,12,13,14,15,16,17\n"
               "2005-04-09,20,21,22,23,24,25,26,27\n");
    // No window options are given. The default window begins on 2005-04-02, so the draw of
    // 2005-03-26 falls outside it.
    const CliRun d = run(home.path(), {QStringLiteral("stats"), QStringLiteral("distribution")});
    ASSERT_EQ(d.exitCode, 0) << d.err.toStdString();
    const Output dist = parseOutput(d.out);
    ASSERT_EQ(dist.bars.size(), 45u);
    // Number 1 appears only in the draw before the window.
    EXPECT_EQ(dist.bars[0].second, QStringLiteral("0"));
    EXPECT_EQ(dist.bars[9].second, QStringLiteral("1"));
    EXPECT_EQ(dist.bars[19].second, QStringLiteral("1"));
    EXPECT_EQ(dist.axis, QStringLiteral("0 1"));
    // No messages file: every message is empty, the composition stays.
    EXPECT_EQ(dist.title, QStringLiteral("     : 2    : 105"));  // (75 + 135) / 2

    const Output pairOut = parseOutput(run(home.path(), {QStringLiteral("stats"), QStringLiteral("pairs")}).out);
    // Pair 10-11 stays at 0 because pairs start after 2005-04-02; pair 20-21 comes from
    // 2005-04-09.
    EXPECT_EQ(pairOut.bars[9].second, QStringLiteral("0"));
    EXPECT_EQ(pairOut.bars[19].second, QStringLiteral("1"));

    const Output early = parseOutput(run(home.path(), {QStringLiteral("stats"), QStringLiteral("distribution"),
                                                       QStringLiteral("--to"), QStringLiteral("2005-04-08")}).out);
    // A --to before 2005-04-09 drops that draw, so 20 falls to 0 while 10 stays at 1.
    EXPECT_EQ(early.bars[19].second, QStringLiteral("0"));
    EXPECT_EQ(early.bars[9].second, QStringLiteral("1"));
}

TEST_F(StatsCli, WeekdaysLanguagesAndFormats)
{
    // A Saturday, a Monday, a Tuesday and a Wednesday; the first number marks the draw.
    importText("date,n1,n2,n3,n4,n5,n6,s1,s2\n"
               "2024-01-06,1,20,21,22,23,24,30,31\n"
               "2024-01-08,2,20,21,22,23,24,30,31\n"
               "2024-01-09,3,20,21,22,23,24,30,31\n"
               "2024-01-10,4,20,21,22,23,24,30,31\n");
    const QStringList window = {QStringLiteral("--from"), QStringLiteral("2024-01-01"), QStringLiteral("--to"),
                                QStringLiteral("2024-01-31")};
    // Each case lists the expected counts of the numbers 1 to 4, which mark the Saturday, Monday,
    // Tuesday and Wednesday draws in that order.
    const struct { QString days; QStringList markers; } cases[] = {
        {QString(), {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")}},
        {QStringLiteral("sat"), {QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}},
        {QStringLiteral("wed,mon"), {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1")}},
        {QStringLiteral("sat,wed,mon"), {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")}},
    };
    for (const auto &c : cases) {
        QStringList args = QStringList{QStringLiteral("stats"), QStringLiteral("distribution")} + window;
        // An empty string here means no --days option at all. Passing an empty value instead is a
        // usage error that the error test checks.
        if (!c.days.isEmpty())
            args << QStringLiteral("--days") << c.days;
        const CliRun r = run(home.path(), args);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const Output o = parseOutput(r.out);
        ASSERT_EQ(o.bars.size(), 45u);
        QStringList markers;
        for (int i = 0; i < 4; ++i)
            markers.append(o.bars[i].second);
        EXPECT_EQ(markers, c.markers) << c.days.toStdString();
    }

    // The title in a language read from UTF-16 and from UTF-8, both with a byte-order mark.
    writeFile(home.filePath(QStringLiteral("land/meldungen.txt.xx")), numberedMessages(QStringConverter::Utf16LE));
    writeFile(home.filePath(QStringLiteral("land/meldungen.txt.yy")), numberedMessages(QStringConverter::Utf8));
    for (const QString &lang : {QStringLiteral("xx"), QStringLiteral("yy")}) {
        const CliRun r = run(home.path(), QStringList{QStringLiteral("stats"), QStringLiteral("odd"), QStringLiteral("--lang"), lang}
                                           + window);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const Output o = parseOutput(r.out);
        // three odd numbers in the draws marked 1 and 3, two in those marked 2 and 4: 10 of 24
        EXPECT_EQ(o.title, QStringLiteral("M46 4 M1.  42% M47.")) << lang.toStdString();
        // 10 of 24 is 41.7%, shown rounded as 42%. Seven bars follow, one for each count of odd
        // main numbers from 0 to 6.
        ASSERT_EQ(o.bars.size(), 7u);
        EXPECT_EQ(o.bars[0].first, QStringLiteral("0"));
        EXPECT_EQ(o.bars[2].second, QStringLiteral("2"));
        EXPECT_EQ(o.bars[3].second, QStringLiteral("2"));
        // The axis runs from the smallest bar to the largest, 0 to 2.
        EXPECT_EQ(o.axis, QStringLiteral("0 2"));
    }

    const Output sums = parseOutput(run(home.path(), QStringList{QStringLiteral("stats"), QStringLiteral("sums")} + window).out);
    // The sums statistic gives "auto" as its axis instead of two numbers.
    EXPECT_EQ(sums.axis, QStringLiteral("auto"));
    ASSERT_EQ(sums.bars.size(), 4u);  // the sums 111 to 114
    // 1+20+21+22+23+24 is 111, and each later draw raises the first number by one.
    EXPECT_EQ(sums.bars[0], std::make_pair(QStringLiteral("111"), QStringLiteral("1")));
    EXPECT_EQ(sums.bars[3], std::make_pair(QStringLiteral("114"), QStringLiteral("1")));
}

TEST_F(StatsCli, DamagedDrawFileDoesNotBreakAStatistic)
{
    // A record that is no draw (numbers 0, 46, 255) is skipped; the draw beside it is counted.
    DrawRecord r;
    r.date = drawdate::fromDate(QDate(2024, 1, 6));
    // Values outside 1 to 45 make this record no draw, so its 1, 2 and 3 must not be counted.
    r.numbers = {0, 46, 255, 1, 2, 3, 0, 255};
    DrawRecord good;
    good.date = drawdate::fromDate(QDate(2024, 1, 13));
    good.numbers = {1, 2, 3, 4, 5, 6, 7, 8};
    // Writes both records straight into the draw file, bypassing the CSV import.
    ASSERT_TRUE(DrawFile(QDir(home.path()).filePath(DrawFile::defaultFileName())).rewrite({r, good}));
    // Every statistic must run and print a title despite the damaged record.
    for (const QString &kind : {QStringLiteral("distribution"), QStringLiteral("overdue"), QStringLiteral("pairs"),
                                QStringLiteral("triples"), QStringLiteral("quads"), QStringLiteral("sums"),
                                QStringLiteral("primes"), QStringLiteral("odd"), QStringLiteral("even")}) {
        const CliRun run1 = run(home.path(), {QStringLiteral("stats"), kind, QStringLiteral("--from"), QStringLiteral("2024-01-01")});
        EXPECT_EQ(run1.exitCode, 0) << kind.toStdString() << run1.err.toStdString();
        EXPECT_TRUE(run1.out.contains(QLatin1String("\ntitle: "))) << kind.toStdString();
    }
    const Output d = parseOutput(run(home.path(), {QStringLiteral("stats"), QStringLiteral("distribution"),
                                                   QStringLiteral("--from"), QStringLiteral("2024-01-01")}).out);
    ASSERT_EQ(d.bars.size(), 45u);
    // Numbers 1 and 2 count once each, from the good draw only.
    EXPECT_EQ(d.bars[0].second, QStringLiteral("1"));
    EXPECT_EQ(d.bars[1].second, QStringLiteral("1"));
    EXPECT_EQ(d.bars[8].second, QStringLiteral("0")) << "the numbers of the damaged record are not counted";
    EXPECT_EQ(d.bars[44].second, QStringLiteral("0"));
}

// The window reaches the first draw when the history begins before 8 November 1986: the
// bundled history begins on 30 August 1986 and is counted whole.
TEST_F(StatsCli, WindowReachesTheFirstDraw)
{
    importCsv(QStringLiteral(ZAHLORA_HISTORY_CSV));
    writeFile(home.filePath(QStringLiteral("land/meldungen.txt.de")), numberedMessages(QStringConverter::Utf8));
    // A --from on the first draw is accepted, and all 2053 draws fall within the window.
    const CliRun whole = run(home.path(), {QStringLiteral("stats"), QStringLiteral("distribution"), QStringLiteral("--from"),
                                           QStringLiteral("1986-08-30"), QStringLiteral("--to"), QStringLiteral("2025-12-31")});
    ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    EXPECT_TRUE(parseOutput(whole.out).title.startsWith(QStringLiteral("M0     M1: 2053 "))) << whole.out.toStdString();

    // One day before the first draw is a usage error, and its message names the earliest date
    // allowed.
    const CliRun before = run(home.path(), {QStringLiteral("stats"), QStringLiteral("distribution"), QStringLiteral("--from"),
                                            QStringLiteral("1986-08-29")});
    EXPECT_EQ(before.exitCode, 2);
    EXPECT_TRUE(before.err.contains(QStringLiteral("1986-08-30"))) << before.err.toStdString();
}

TEST_F(StatsCli, ErrorsGoToStandardError)
{
    // Every case must fail with nothing on standard output; 2 marks a usage error and 1 the
    // missing draw file. For example, --to 2005-04-01 lies before the default start of 2005-04-02,
    // and --lang xx finds no messages file in this home.
    const struct { QStringList args; int code; bool needsDrawFile; } cases[] = {
        {{QStringLiteral("stats")}, 2, true},
        {{QStringLiteral("stats"), QStringLiteral("tips")}, 2, true},
        {{QStringLiteral("stats"), QStringLiteral("pairs"), QStringLiteral("odd")}, 2, true},
        {{QStringLiteral("stats"), QStringLiteral("pairs"), QStringLiteral("--from"), QStringLiteral("2020-02-30")}, 2, true},
        {{QStringLiteral("stats"), QStringLiteral("pairs"), QStringLiteral("--to"), QStringLiteral("31.12.2020")}, 2, true},
        {{QStringLiteral("stats"), QStringLiteral("pairs"), QStringLiteral("--from"), QStringLiteral("1986-11-07")}, 2, true},
        {{QStringLiteral("stats"), QStringLiteral("pairs"), QStringLiteral("--days"), QStringLiteral("sat,sun")}, 2, true},
        {{QStringLiteral("stats"), QStringLiteral("pairs"), QStringLiteral("--days"), QString()}, 2, true},
        {{QStringLiteral("stats"), QStringLiteral("pairs"), QStringLiteral("--lang"), QStringLiteral("../de")}, 2, true},
        {{QStringLiteral("stats"), QStringLiteral("pairs"), QStringLiteral("--lang"), QStringLiteral("xx")}, 2, true},
        {{QStringLiteral("stats"), QStringLiteral("pairs"), QStringLiteral("--from"), QStringLiteral("2024-02-01"),
          QStringLiteral("--to"), QStringLiteral("2024-01-31")}, 2, true},
        {{QStringLiteral("stats"), QStringLiteral("pairs"), QStringLiteral("--to"), QStringLiteral("2005-04-01")}, 2, true},
        {{QStringLiteral("stats"), QStringLiteral("pairs"), QStringLiteral("--colour")}, 2, true},
        {{QStringLiteral("stats"), QStringLiteral("pairs")}, 1, false},
    };
    // With a one-draw history from 2024, the lower bound for --from is 1986-11-08, not the date of
    // the draw.
    importText("date,n1,n2,n3,n4,n5,n6,s1,s2\n2024-01-06,1,2,3,4,5,6,7,8\n");
    for (const auto &c : cases) {
        // The only case without a draw file comes last. The file is removed once and never
        // restored, and a second removal would fail the assert.
        if (!c.needsDrawFile) {
            ASSERT_TRUE(QFile::remove(QDir(home.path()).filePath(DrawFile::defaultFileName())));
        }
        const CliRun r = run(home.path(), c.args);
        EXPECT_EQ(r.exitCode, c.code) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    // The smallest date the window takes is accepted.
    EXPECT_EQ(run(home.path(), {QStringLiteral("stats"), QStringLiteral("pairs"), QStringLiteral("--from"),
                                QStringLiteral("1986-11-08")}).exitCode, 1) << "only the draw file is missing now";
}
