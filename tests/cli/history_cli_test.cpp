/*
 * Runs the command-line program as a child process through the cli helper, each time with --home
 * set to either the build folder with its bundled draw file or a fresh temporary folder, and
 * checks its exit code, standard output and standard error. The tests cover the draw file's
 * summary, a CSV import and export round trip, the refusal of a faulty import or merge without
 * touching the draw file, and the language reports are written in. Several tests call the program
 * in sequence on the same home folder, so each step depends on the file the step before left
 * behind.
 */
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
    // The bundled draw file holds 2053 draws, and none of its records is skipped as damaged.
    EXPECT_EQ(r.out, QByteArray("records: 2053\nfirst: 1986-08-30\nlast: 2025-12-27\nskipped: 0\n"));
}

TEST(HistoryCli, ImportThenExportReproducesTheCsv)
{
    QTemporaryDir home;
    const QString csv = QStringLiteral(ZAHLORA_HISTORY_CSV);
    CliRun r = cli({QStringLiteral("--home"), home.path(), QStringLiteral("import-csv"), csv});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The draw file takes 24 bytes per record, so 2053 imported draws give 49272 bytes.
    EXPECT_EQ(QFileInfo(home.filePath(QStringLiteral("ZahlenAU.dat"))).size(), 2053 * 24);

    // Without an output path the export goes to standard output, which must match the source CSV
    // byte for byte.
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
    // Imports the bundled history first, so there is a draw file whose bytes can be compared after
    // the failed import.
    ASSERT_EQ(cli({QStringLiteral("--home"), home.path(), QStringLiteral("import-csv"),
                   QStringLiteral(ZAHLORA_HISTORY_CSV)})
                  .exitCode,
              0);
    const QByteArray before = readAll(dat);

    const QString bad = home.filePath(QStringLiteral("bad.csv"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first draw line is valid and the second has 99 as a main number, so the whole import
    // must fail.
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
    // An unknown command fails too; only a non-zero code is required.
    EXPECT_NE(cli({QStringLiteral("--home"), home.path(), QStringLiteral("no-such-command")}).exitCode, 0);
}

// import-csv --merge: a downloaded results file merged into the bundled history, reported in the
// desktop's language (German here), with the previous file kept as ZahlenAU.dat.bak.
TEST(HistoryCli, MergeAResultsFile)
{
    QTemporaryDir home;
    const QString draws = home.filePath(QStringLiteral("ZahlenAU.dat"));
    const QByteArray bundled = readAll(QStringLiteral(ZAHLORA_BIN_DIR "/ZahlenAU.dat"));
    // Copies the bundled draw file into the temporary home, so the merge can change it without
    // touching the build folder.
    QFile out(draws);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bundled);
    out.close();
    const QString results = home.filePath(QStringLiteral("results.csv"));
    QFile f(results);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Day-first dates with semicolons. The two December draws are expected to be present already,
    // the January draw is new, and the last line has only three numbers.
    f.write("20/12/2025;5;12;19;22;30;45;41;2\n27/12/2025;3;11;19;27;35;43;8;40\n03/01/2026;2;9;16;23;30;37;44;1\n"
            "05/01/2026;1;2;3\n");
    f.close();
    // Puts --merge before any extra options and the results path last.
    auto run = [&](const QStringList &extra) {
        return cli(QStringList{QStringLiteral("--home"), home.path(), QStringLiteral("import-csv"), QStringLiteral("--merge")} + extra
                   + QStringList{results});
    };
    CliRun r = run({QStringLiteral("--dry-run")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // A dry run still reports how many draws would be new.
    EXPECT_TRUE(r.out.startsWith("Neue Ziehungen: 1\n")) << r.out.toStdString();
    EXPECT_EQ(readAll(draws), bundled) << "a dry run writes nothing";

    r = run({});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The short line is reported on standard output and skipped without failing the merge.
    EXPECT_TRUE(r.out.contains("Zeile 4: weniger als sechs Haupt- und zwei Zusatzzahlen\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.endsWith("stored: 1, replaced: 0\n")) << r.out.toStdString();
    // The one new draw is appended as one 24-byte record after the unchanged bytes of the old
    // file.
    EXPECT_EQ(readAll(draws).size(), bundled.size() + 24);
    EXPECT_EQ(readAll(draws).left(bundled.size()), bundled);
    EXPECT_EQ(readAll(draws + QStringLiteral(".bak")), bundled);

    // A file of another lottery is refused and changes nothing.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // 46 is a number the merge refuses, so the file is rejected with exit code 1 and a message
    // naming the line and the number.
    f.write("2026-01-05,1,2,3,4,5,46,7,8\n");
    f.close();
    const QByteArray before = readAll(draws);
    r = run({});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Zeile 1 hat die Zahl 46")) << r.err.toStdString();
    EXPECT_EQ(readAll(draws), before);

    // The options of the merge go with --merge only.
    r = cli({QStringLiteral("--home"), home.path(), QStringLiteral("import-csv"), QStringLiteral("--dry-run"), results});
    // --dry-run without --merge is a usage error with exit code 2, which differs from the exit
    // code 1 of a refused file.
    EXPECT_EQ(r.exitCode, 2);
}

// Without --lang the reports speak the stored language, else the desktop's.
TEST(HistoryCli, DesktopLanguageIsTheDefault)
{
    QTemporaryDir config;
    // Starts the program with only the desktop language and the settings folder set, and returns
    // the output from "title: " onwards. All calls share one settings folder, so the file written
    // below affects only the calls after it.
    auto title = [&](const QString &language) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LANGUAGE"), language);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ZAHLORA_CLI), {QStringLiteral("--home"), QStringLiteral(ZAHLORA_BIN_DIR), QStringLiteral("stats"),
                                              QStringLiteral("sums"), QStringLiteral("--to"), QStringLiteral("2025-12-31")});
        p.waitForFinished(60000);
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        return text.mid(text.indexOf(QStringLiteral("title: ")));
    };
    const QString german = title(QStringLiteral("de"));
    const QString french = title(QStringLiteral("fr"));
    EXPECT_FALSE(german.isEmpty());
    EXPECT_NE(german, french);
    EXPECT_EQ(title(QStringLiteral("en_AU")), title(QStringLiteral("nl")));   // English for every other

    // A stored choice wins over the desktop.
    QDir().mkpath(config.filePath(QStringLiteral("Tessmar")));
    QFile store(config.filePath(QStringLiteral("Tessmar/settings.conf")));
    ASSERT_TRUE(store.open(QIODevice::WriteOnly));
    // A settings file in the program's format whose language entry, as the test expects, turns a
    // German desktop to the French title.
    store.write("ZahloraSettings 1\n[SOFTWARE\\Tessmar\\Zahlora]\nSprache=int:2\n");
    store.close();
    EXPECT_EQ(title(QStringLiteral("de")), french);
}
