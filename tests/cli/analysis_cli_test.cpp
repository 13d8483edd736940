// zahlora-cli backtest, replay and filter-cost on the bundled draw file.

#include "CliSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using zahlora::test::cli;

namespace {

// Prepends --home with the build's program folder, so each run reads the bundled ZahlenAU.dat and
// the language files found there.
QStringList withHome(const QStringList &arguments)
{
    return QStringList{QStringLiteral("--home"), QStringLiteral(ZAHLORA_BIN_DIR)} + arguments;
}

// Splits on '\n' and drops empty parts, so blank lines never count: "a\n\nb\n" gives ["a", "b"].
// The tests that count or index report lines rely on this.
QStringList lines(const QByteArray &out)
{
    return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The arguments of a report's closing line "zahlora-cli ARGS  # ...".
QStringList reproducingArguments(const QByteArray &out)
{
    // The closing line is the last non-empty line of the report.
    const QString last = lines(out).last();
    EXPECT_TRUE(last.startsWith(QStringLiteral("zahlora-cli "))) << last.toStdString();
    // Keeps the text before the two spaces and '#', drops the 12 characters of "zahlora-cli " and
    // splits on single spaces. For example, "zahlora-cli backtest --from 2025-03-01  # ..." gives
    // ["backtest", "--from", "2025-03-01"]. This split only works while no argument holds a space.
    return last.section(QStringLiteral("  #"), 0, 0).mid(12).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

// The closing line has to carry every option that shapes the report, the --set included, so that
// running it again prints the same bytes.
TEST(BacktestCli, ClosingLineReproducesTheReport)
{
    const auto first = cli(withHome({QStringLiteral("backtest"), QStringLiteral("--from"), QStringLiteral("2025-03-01"),
                                     QStringLiteral("--seed"), QStringLiteral("77"), QStringLiteral("--set"),
                                     QStringLiteral("UpDown8=7"), QStringLiteral("--days"), QStringLiteral("sat")}));
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const QStringList args = reproducingArguments(first.out);
    EXPECT_TRUE(args.contains(QStringLiteral("UpDown8=7")));
    // The reproduced arguments have no --home, so withHome adds it again.
    const auto again = cli(withHome(args));
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    // Byte for byte, including the closing line itself: the same seed and settings must give the
    // same report.
    EXPECT_EQ(again.out, first.out);
    EXPECT_TRUE(first.out.contains("Zufallstipps erwartet"));
}

// Argument errors exit with 2 and data errors with 1, and each has its own message.
TEST(BacktestCli, ErrorsHaveTheirOwnTextsAndExitCodes)
{
    auto run = cli(withHome({QStringLiteral("backtest"), QStringLiteral("--from"), QStringLiteral("2025-03-01"),
                             QStringLiteral("--seed"), QStringLiteral("abc")}));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("Fehler bei Eingabe der ZufallsZahl"));
    EXPECT_TRUE(run.out.isEmpty());

    // A setting out of range is also exit 2, but it must not borrow the seed's message.
    run = cli(withHome({QStringLiteral("backtest"), QStringLiteral("--from"), QStringLiteral("2025-03-01"),
                        QStringLiteral("--seed"), QStringLiteral("1"), QStringLiteral("--set"), QStringLiteral("UpDown8=99")}));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_FALSE(run.err.contains("ZufallsZahl"));

    // An empty draw file in a fresh home is a data error: exit 1, "no draws".
    QTemporaryDir empty;
    QFile file(QDir(empty.path()).filePath(QStringLiteral("ZahlenAU.dat")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    run = cli({QStringLiteral("--home"), empty.path(), QStringLiteral("backtest"), QStringLiteral("--from"),
               QStringLiteral("2025-03-01"), QStringLiteral("--seed"), QStringLiteral("1")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("no draws"));
    EXPECT_FALSE(run.err.contains("ZufallsZahl"));
}

// Without --yes, replay stops at its first hit and prints one line naming the hit and the draw. It
// exits with 3, not 0.
TEST(ReplayCli, FirstHitWithoutYesEndsWithExitThree)
{
    const QStringList base{QStringLiteral("replay"), QStringLiteral("--from"), QStringLiteral("2024-01-01"),
                           QStringLiteral("--threshold"), QStringLiteral("3"), QStringLiteral("--window-start"),
                           QStringLiteral("2023-01-01")};
    const auto no = cli(withHome(base));
    EXPECT_EQ(no.exitCode, 3);
    ASSERT_EQ(lines(no.out).size(), 1);
    EXPECT_TRUE(lines(no.out).first().contains(QRegularExpression(QStringLiteral("^hit: \\d{4}-\\d\\d-\\d\\d of \\d{4}-\\d\\d-\\d\\d$"))));

    // With --yes the run goes on to the full report and exits with 0.
    const auto yes = cli(withHome(base + QStringList{QStringLiteral("--yes")}));
    ASSERT_EQ(yes.exitCode, 0) << yes.err.toStdString();
    EXPECT_TRUE(yes.out.contains("Treffer in der drittnächsten Ziehung:"));
    EXPECT_TRUE(yes.out.contains("3x    =>"));
    const auto again = cli(withHome(reproducingArguments(yes.out)));
    EXPECT_EQ(again.out, yes.out);

    // A threshold that is not a number is an argument error.
    const auto bad = cli(withHome({QStringLiteral("replay"), QStringLiteral("--from"), QStringLiteral("2024-01-01"),
                                   QStringLiteral("--threshold"), QStringLiteral("x")}));
    EXPECT_EQ(bad.exitCode, 2);
}

TEST(FilterCostCli, DesignParametersPrintEveryActiveCheckWithBothShares)
{
    // No --from is given, so the closing line checked at the end shows the start date the tool
    // picks by itself.
    const auto run = cli(withHome({QStringLiteral("filter-cost"), QStringLiteral("--to"), QStringLiteral("2025-12-31")}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList out = lines(run.out);
    // The design parameters switch on: no run of three, the sum bounds, the three recent draws
    // and the two history checks.
    const QStringList names{QStringLiteral("keine drei aufeinanderfolgenden Zahlen"), QStringLiteral("Quersumme 50 bis 250"),
                            QStringLiteral("Zahlen der letzten Ziehung"), QStringLiteral("Zahlen der vorletzten Ziehung"),
                            QStringLiteral("Zahlen der drittletzten Ziehung"), QStringLiteral("in den letzten 20 Ziehungen"),
                            QStringLiteral("im Statistikfenster")};
    // Each named check must have its own line in the report.
    for (const QString &name : names) {
        const auto line = std::find_if(out.begin(), out.end(), [&](const QString &l) { return l.contains(name); });
        ASSERT_NE(line, out.end()) << name.toStdString();
        // Today's share, the share at the draws, the share of the draws; a verdict only outside
        // the range.
        EXPECT_EQ(line->count(QStringLiteral(" %")), 3) << line->toStdString();
        EXPECT_TRUE(line->endsWith(QStringLiteral("Vorteil: verwirft Ziehungen seltener als Kombinationen"))
                    || line->endsWith(QStringLiteral("Nachteil: verwirft Ziehungen häufiger als Kombinationen"))
                    || line->endsWith(QStringLiteral("im 95-%-Bereich des Zufalls: kein Urteil")))
            << line->toStdString();
    }
    // The closing line spells out the default start date, so it reproduces the run even without
    // --from.
    EXPECT_TRUE(out.last().startsWith(QStringLiteral("zahlora-cli filter-cost --from 2005-04-02 --to 2025-12-31")));
}

namespace {

// A program folder with the bundled draw file as `drawFile` and the language files.
class AnalysisHome
{
public:
    // A null drawFile writes no ZahlenAU.dat at all. The FIFO test needs this so it can put its
    // own node at that path.
    explicit AnalysisHome(const QByteArray &drawFile)
    {
        QDir(m_dir.path()).mkdir(QStringLiteral("land"));
        const QDir land(QStringLiteral(ZAHLORA_BIN_DIR "/land"));
        for (const QString &name : land.entryList(QDir::Files))
            QFile::copy(land.filePath(name), QDir(m_dir.path()).filePath(QStringLiteral("land/") + name));
        if (!drawFile.isNull()) {
            QFile f(QDir(m_dir.path()).filePath(QStringLiteral("ZahlenAU.dat")));
            if (f.open(QIODevice::WriteOnly))
                f.write(drawFile);
        }
    }
    QString drawFile() const { return QDir(m_dir.path()).filePath(QStringLiteral("ZahlenAU.dat")); }
    QStringList with(const QStringList &arguments) const { return QStringList{QStringLiteral("--home"), m_dir.path()} + arguments; }

private:
    QTemporaryDir m_dir;
};

// The report without the fingerprint of the draw file in its closing line.
QByteArray withoutFingerprint(const QByteArray &out)
{
    // Cuts at the last "sha256 ", so two reports of different files with the same draws compare
    // equal.
    return out.left(out.lastIndexOf("sha256 "));
}

// Fixed dates and a fixed seed keep each analysis's output the same from run to run. Replay
// carries --yes so it runs to the end instead of stopping at its first hit.
const QStringList analyses[] = {
    {QStringLiteral("backtest"), QStringLiteral("--from"), QStringLiteral("2025-06-07"), QStringLiteral("--seed"), QStringLiteral("4711")},
    {QStringLiteral("replay"), QStringLiteral("--from"), QStringLiteral("2024-06-01"), QStringLiteral("--threshold"), QStringLiteral("4"),
     QStringLiteral("--yes")},
    {QStringLiteral("filter-cost"), QStringLiteral("--to"), QStringLiteral("2025-12-31")},
};

} // namespace

// Records that are no draws, in the middle and at the end of the file, are skipped: each analysis
// prints what it prints for the sound file, and ends.
TEST(AnalysesCli, ReadTheDrawFileThroughTheCheckedReader)
{
    const QByteArray bundled = zahlora::test::readFile(QStringLiteral(ZAHLORA_BIN_DIR "/ZahlenAU.dat"));
    // Records are 24 bytes. The damaged file is the first 1000 records, then a spoiled copy of
    // record 1000, then the original records from 1000 on, then one all-zero record.
    QByteArray damaged = bundled.left(1000 * 24);
    QByteArray broken = bundled.mid(1000 * 24, 24);
    broken[15] = 0; // a second supplementary number 0
    damaged += broken + bundled.mid(1000 * 24) + QByteArray(24, '\0');
    const AnalysisHome sound(bundled);
    const AnalysisHome home(damaged);
    for (const QStringList &arguments : analyses) {
        const auto expected = cli(sound.with(arguments));
        ASSERT_EQ(expected.exitCode, 0) << expected.err.toStdString();
        // A shorter limit than the default 120 s, so a reader that hangs on the damaged file fails
        // the test soon.
        const auto run = cli(home.with(arguments), 30000);
        ASSERT_EQ(run.exitCode, 0) << arguments.first().toStdString() << ": " << run.err.toStdString();
        EXPECT_EQ(withoutFingerprint(run.out), withoutFingerprint(expected.out)) << arguments.first().toStdString();
        // The draws read are the same but the bytes are not, so only the fingerprint may differ.
        EXPECT_NE(run.out, expected.out) << "the fingerprint is that of the bytes read";
    }
}

TEST(AnalysesCli, RefuseAFifoAtOnce)
{
    ZAHLORA_NEEDS_POSIX();
    // An empty draw file argument leaves the path free for makeFifo.
    const AnalysisHome home{QByteArray()};
    ASSERT_TRUE(zahlora::test::makeFifo(home.drawFile()));
    for (const QStringList &arguments : analyses) {
        // Opening a FIFO for reading blocks while no writer exists. A tool that tried to read it
        // would pass the 10 s limit and come back as -1, not 1.
        const auto run = cli(home.with(arguments), 10000);
        EXPECT_EQ(run.exitCode, 1) << arguments.first().toStdString();
        EXPECT_TRUE(run.err.contains("not a regular file")) << run.err.toStdString();
    }
}

// The pickers reach back to the first record of the draw file, and so do the analyses.
TEST(AnalysesCli, StartFromTheFirstRecord)
{
    // --today pins today's date, so the count of draws in the report stays fixed.
    const auto backtest = cli(withHome({QStringLiteral("backtest"), QStringLiteral("--from"), QStringLiteral("1986-08-30"),
                                        QStringLiteral("--seed"), QStringLiteral("1"), QStringLiteral("--today"),
                                        QStringLiteral("2026-01-10")}));
    ASSERT_EQ(backtest.exitCode, 0) << backtest.err.toStdString();
    EXPECT_TRUE(backtest.out.contains("Bei 2053 Ziehungen")) << backtest.out.toStdString();

    const auto replay = cli(withHome({QStringLiteral("replay"), QStringLiteral("--from"), QStringLiteral("1986-08-30"),
                                      QStringLiteral("--threshold"), QStringLiteral("7")}));
    ASSERT_EQ(replay.exitCode, 0) << replay.err.toStdString();
    // Every draw but the newest is replayed, and each has a next draw: 2052 counted in the first of
    // the following-draw tables.
    const QStringList out = lines(replay.out);
    // The seven lines after this heading hold the counts for 0 to 6 hits, each after "=>".
    const qsizetype next = out.indexOf(QStringLiteral("Treffer in der nächsten Ziehung:"));
    ASSERT_GE(next, 0) << replay.out.toStdString();
    int counted = 0;
    for (int h = 0; h <= 6; ++h)
        counted += out[next + 1 + h].section(QStringLiteral("=>"), 1).toInt();
    EXPECT_EQ(counted, 2052);

    const auto cost = cli(withHome({QStringLiteral("filter-cost"), QStringLiteral("--from"), QStringLiteral("1986-08-30"),
                                    QStringLiteral("--to"), QStringLiteral("1990-01-01")}));
    EXPECT_EQ(cost.exitCode, 0) << cost.err.toStdString();

    // One day before the first record is refused as an argument error, and the message names the
    // earliest date allowed.
    const auto before = cli(withHome({QStringLiteral("replay"), QStringLiteral("--from"), QStringLiteral("1986-08-29")}));
    EXPECT_EQ(before.exitCode, 2);
    EXPECT_TRUE(before.err.contains("1986-08-30")) << before.err.toStdString();
}

// --live prints what the parameter page shows, with the counts of the report.
TEST(FilterCostCli, LivePrintsEachCheckAndTheCombinationsLeft)
{
    // CheckBox29=1 is one of the --set settings, next to the defaults.
    const QStringList base{QStringLiteral("filter-cost"), QStringLiteral("--to"), QStringLiteral("2025-12-31"),
                           QStringLiteral("--set"), QStringLiteral("CheckBox29=1")};
    const auto live = cli(withHome(base + QStringList{QStringLiteral("--live")}));
    ASSERT_EQ(live.exitCode, 0) << live.err.toStdString();
    const QStringList out = lines(live.out);
    // Eight check lines and the closing sentence, nothing else.
    ASSERT_EQ(out.size(), 8 + 1);
    const QRegularExpression checkLine(QStringLiteral("^([^\\t]+)\\t(\\d+)\\tverwirft \\d+,\\d % aller Kombinationen$"));
    const auto report = lines(cli(withHome(base)).out);
    for (int i = 0; i < 8; ++i) {
        const auto match = checkLine.match(out[i]);
        ASSERT_TRUE(match.hasMatch()) << out[i].toStdString();
        // The report's share of today's combinations is the same count.
        const double share = 100.0 * match.captured(2).toDouble() / 8145060.0;
        const QString percent = QString::number(share, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" %");
        // The report line whose first tab field is the same check name; its second field is
        // today's share.
        const auto line = std::find_if(report.begin(), report.end(),
                                       [&](const QString &l) { return l.startsWith(match.captured(1) + QLatin1Char('\t')); });
        ASSERT_NE(line, report.end()) << out[i].toStdString();
        EXPECT_EQ(line->section(QLatin1Char('\t'), 1, 1), percent);
    }
    // The count left is printed with German thousands dots, and it must be above zero.
    EXPECT_TRUE(out.last().contains(QRegularExpression(QStringLiteral("^Ihre Filter lassen [1-9][0-9.]* von 8\\.145\\.060 Kombinationen übrig$"))))
        << out.last().toStdString();

    // --lang en switches the closing sentence to English, whatever language the environment set up
    // in main() gives.
    const auto english = cli(withHome(base + QStringList{QStringLiteral("--live"), QStringLiteral("--lang"), QStringLiteral("en")}));
    EXPECT_TRUE(lines(english.out).last().startsWith(QStringLiteral("Your filters leave "))) << english.out.toStdString();
}
