#include "CliSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using zahlora::test::cli;
using zahlora::test::CliRun;
namespace {
QByteArray readAll(const QString &path)
{
    return zahlora::test::readFile(path);
}
} // namespace

TEST(HistoryCli, BundledDrawFileInfo)
{
    const CliRun r = cli({QStringLiteral("--home"), QStringLiteral(ZAHLORA_BIN_DIR), QStringLiteral("info")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QByteArray("records: 2053\nfirst: 1986-08-30\nlast: 2025-12-27\nskipped: 0\n"));
}

TEST(HistoryCli, ImportThenExportReproducesTheCsv)
{
    QTemporaryDir home;
    const QString csv = QStringLiteral(ZAHLORA_HISTORY_CSV);
    CliRun r = cli({QStringLiteral("--home"), home.path(), QStringLiteral("import-csv"), csv});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QFileInfo(home.filePath(QStringLiteral("ZahlenAU.dat"))).size(), 2053 * 24);

    r = cli({QStringLiteral("--home"), home.path(), QStringLiteral("export-csv")});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, readAll(csv));

    const QString copy = home.filePath(QStringLiteral("copy.csv"));
    r = cli({QStringLiteral("--home"), home.path(), QStringLiteral("export-csv"), copy});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(readAll(copy), readAll(csv));
}

TEST(HistoryCli, BadCsvWritesNothing)
{
    QTemporaryDir home;
    const QString dat = home.filePath(QStringLiteral("ZahlenAU.dat"));
    ASSERT_EQ(cli({QStringLiteral("--home"), home.path(), QStringLiteral("import-csv"),
                   QStringLiteral(ZAHLORA_HISTORY_CSV)})
                  .exitCode,
              0);
    const QByteArray before = readAll(dat);

    const QString bad = home.filePath(QStringLiteral("bad.csv"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("date,n1,n2,n3,n4,n5,n6,s1,s2\n2026-01-03,1,2,3,4,5,6,7,8\n2026-01-10,1,2,3,4,5,99,7,8\n");
    f.close();
    const CliRun r = cli({QStringLiteral("--home"), home.path(), QStringLiteral("import-csv"), bad});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("line 3")) << r.err.toStdString();
    EXPECT_EQ(readAll(dat), before);
}

TEST(HistoryCli, MissingDrawFileIsAnError)
{
    QTemporaryDir home;
    const CliRun r = cli({QStringLiteral("--home"), home.path(), QStringLiteral("info")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("ZahlenAU.dat")) << r.err.toStdString();
    EXPECT_NE(cli({QStringLiteral("--home"), home.path(), QStringLiteral("no-such-command")}).exitCode, 0);
}
