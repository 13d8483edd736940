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

QStringList withHome(const QStringList &arguments)
{
    return QStringList{QStringLiteral("--home"), QStringLiteral(ZAHLORA_BIN_DIR)} + arguments;
}

QStringList lines(const QByteArray &out)
{
    return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The arguments of a report's closing line "zahlora-cli ARGS  # ...".
QStringList reproducingArguments(const QByteArray &out)
{
    const QString last = lines(out).last();
    EXPECT_TRUE(last.startsWith(QStringLiteral("zahlora-cli "))) << last.toStdString();
    return last.section(QStringLiteral("  #"), 0, 0).mid(12).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

TEST(BacktestCli, ClosingLineReproducesTheReport)
{
    const auto first = cli(withHome({QStringLiteral("backtest"), QStringLiteral("--from"), QStringLiteral("2025-03-01"),
                                     QStringLiteral("--seed"), QStringLiteral("77"), QStringLiteral("--set"),
                                     QStringLiteral("UpDown8=7"), QStringLiteral("--days"), QStringLiteral("sat")}));
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const QStringList args = reproducingArguments(first.out);
    EXPECT_TRUE(args.contains(QStringLiteral("UpDown8=7")));
    const auto again = cli(withHome(args));
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(again.out, first.out);
    EXPECT_TRUE(first.out.contains("Zufallstipps erwartet"));
}

TEST(BacktestCli, ErrorsHaveTheirOwnTextsAndExitCodes)
{
    auto run = cli(withHome({QStringLiteral("backtest"), QStringLiteral("--from"), QStringLiteral("2025-03-01"),
                             QStringLiteral("--seed"), QStringLiteral("abc")}));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("Fehler bei Eingabe der ZufallsZahl"));
    EXPECT_TRUE(run.out.isEmpty());

    run = cli(withHome({QStringLiteral("backtest"), QStringLiteral("--from"), QStringLiteral("2025-03-01"),
                        QStringLiteral("--seed"), QStringLiteral("1"), QStringLiteral("--set"), QStringLiteral("UpDown8=99")}));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_FALSE(run.err.contains("ZufallsZahl"));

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

TEST(ReplayCli, FirstHitWithoutYesEndsWithExitThree)
{
    const QStringList base{QStringLiteral("replay"), QStringLiteral("--from"), QStringLiteral("2024-01-01"),
                           QStringLiteral("--threshold"), QStringLiteral("3"), QStringLiteral("--window-start"),
                           QStringLiteral("2023-01-01")};
    const auto no = cli(withHome(base));
    EXPECT_EQ(no.exitCode, 3);
    ASSERT_EQ(lines(no.out).size(), 1);
    EXPECT_TRUE(lines(no.out).first().contains(QRegularExpression(QStringLiteral("^hit: \\d{4}-\\d\\d-\\d\\d of \\d{4}-\\d\\d-\\d\\d$"))));

    const auto yes = cli(withHome(base + QStringList{QStringLiteral("--yes")}));
    ASSERT_EQ(yes.exitCode, 0) << yes.err.toStdString();
    EXPECT_TRUE(yes.out.contains("Treffer in der drittnächsten Ziehung:"));
    EXPECT_TRUE(yes.out.contains("3x    =>"));
    const auto again = cli(withHome(reproducingArguments(yes.out)));
    EXPECT_EQ(again.out, yes.out);

    const auto bad = cli(withHome({QStringLiteral("replay"), QStringLiteral("--from"), QStringLiteral("2024-01-01"),
                                   QStringLiteral("--threshold"), QStringLiteral("x")}));
    EXPECT_EQ(bad.exitCode, 2);
}

TEST(FilterCostCli, DesignParametersPrintEveryActiveCheckWithBothShares)
{
    const auto run = cli(withHome({QStringLiteral("filter-cost"), QStringLiteral("--to"), QStringLiteral("2025-12-31")}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList out = lines(run.out);
    // The design parameters switch on: no run of three, the sum bounds, the three recent draws
    // and the two history checks.
    const QStringList names{QStringLiteral("keine drei aufeinanderfolgenden Zahlen"), QStringLiteral("Quersumme 50 bis 250"),
                            QStringLiteral("Zahlen der letzten Ziehung"), QStringLiteral("Zahlen der vorletzten Ziehung"),
                            QStringLiteral("Zahlen der drittletzten Ziehung"), QStringLiteral("in den letzten 20 Ziehungen"),
                            QStringLiteral("im Statistikfenster")};
    for (const QString &name : names) {
        const auto line = std::find_if(out.begin(), out.end(), [&](const QString &l) { return l.contains(name); });
        ASSERT_NE(line, out.end()) << name.toStdString();
        EXPECT_EQ(line->count(QStringLiteral(" %")), 2) << line->toStdString();
        EXPECT_TRUE(line->contains(QStringLiteral("Vorteil")) || line->contains(QStringLiteral("Nachteil")));
    }
    EXPECT_TRUE(out.last().startsWith(QStringLiteral("zahlora-cli filter-cost --from 2005-04-02 --to 2025-12-31")));
}
