/*
 * Runs zahlora-cli generate and evaluate in a temporary program folder that holds a copy of the
 * bundled draw file. The tests check three things: a tip file written by generate reads back as
 * the same rows, stored parameters and --set overrides decide how many tips come out, and an
 * unwritable output path fails without creating folders. The fixture's run() puts --home and the
 * folder in front of every command. rows() reduces the output of both commands to comparable
 * "R:numbers" strings.
 */
#include "CliSupport.h"

#include "storage/Settings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using zahlora::test::cli;
using zahlora::test::CliRun;

namespace {

class GenerateFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZAHLORA_BIN_DIR "/ZahlenAU.dat"), home.filePath(QStringLiteral("ZahlenAU.dat"))));
    }

    // The list is taken by value, so the two prepends build "--home <folder> ..." without touching
    // the caller's list; prepending in reverse order is what puts --home first.
    CliRun run(QStringList arguments)
    {
        arguments.prepend(home.path());
        arguments.prepend(QStringLiteral("--home"));
        return cli(arguments);
    }

    // "row R: N1 .. N6" lines of generate, or the number part of evaluate's "row R: .. | H | w".
    static QStringList rows(const QByteArray &out)
    {
        QStringList found;
        // The lazy number group stops at " |" (evaluate's columns) or at the line end (generate),
        // so both "row 2: 1 2 3 4 5 6 | ..." and "row 2: 1 2 3 4 5 6" yield "2:1 2 3 4 5 6"; a row
        // printed as "-" does not match and is left out.
        static const QRegularExpression row(QStringLiteral("^row (\\d+): ([0-9 ]+?)( \\||$)"));
        for (const QString &line : QString::fromUtf8(out).split(QLatin1Char('\n'))) {
            const auto m = row.match(line);
            if (m.hasMatch())
                found << m.captured(1) + QLatin1Char(':') + m.captured(2);
        }
        return found;
    }

    QTemporaryDir home;
};

} // namespace

TEST_F(GenerateFiles, WrittenTipFileEvaluatesToTheSameRows)
{
    const QString tips = home.filePath(QStringLiteral("t.tlt"));
    const CliRun generated = run({QStringLiteral("generate"), QStringLiteral("--seed"), QStringLiteral("4711"),
                                  QStringLiteral("--to"), QStringLiteral("2026-01-10"), QStringLiteral("--out"), tips});
    ASSERT_EQ(generated.exitCode, 0) << generated.err.toStdString();
    QFile file(tips);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Twelve CRLF line ends: the tip file holds one line per row of the sheet, while only five of
    // those rows carry tips.
    EXPECT_EQ(file.readAll().count("\r\n"), 12);

    const CliRun evaluated = run({QStringLiteral("evaluate"), QStringLiteral("--tips"), tips});
    ASSERT_EQ(evaluated.exitCode, 0) << evaluated.err.toStdString();
    const QStringList expected = rows(generated.out);
    ASSERT_EQ(expected.size(), 5);
    EXPECT_EQ(rows(evaluated.out), expected);
}

TEST_F(GenerateFiles, StoredParametersAndOverrides)
{
    const QString store = home.filePath(QStringLiteral("settings.conf"));
    zahlora::settings::SettingsSnapshot snapshot;
    snapshot.set(QStringLiteral("UpDown8"), 3);
    ASSERT_TRUE(zahlora::settings::saveToFile(store, snapshot));

    const QStringList base{QStringLiteral("generate"), QStringLiteral("--seed"), QStringLiteral("99"),
                           QStringLiteral("--stored"), QStringLiteral("--store"), store};
    const CliRun three = run(base);
    ASSERT_EQ(three.exitCode, 0) << three.err.toStdString();
    EXPECT_EQ(rows(three.out).size(), 3);

    // UpDown8 is the tip count, so the stored 3 gives three rows, and the --set value 7 replaces
    // it for this run only.
    const CliRun overridden = run(base + QStringList{QStringLiteral("--set"), QStringLiteral("UpDown8=7")});
    ASSERT_EQ(overridden.exitCode, 0) << overridden.err.toStdString();
    EXPECT_EQ(rows(overridden.out).size(), 7);

    // Without --stored the design value (5 tips) counts.
    const CliRun design = run({QStringLiteral("generate"), QStringLiteral("--seed"), QStringLiteral("99")});
    EXPECT_EQ(rows(design.out).size(), 5);
}

TEST_F(GenerateFiles, UnwritableTipFileIsAnError)
{
    const CliRun r = run({QStringLiteral("generate"), QStringLiteral("--seed"), QStringLiteral("1"), QStringLiteral("--out"),
                          home.filePath(QStringLiteral("no/such/folder/t.tlt"))});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.err.isEmpty());
    // The missing folders are not created to make the path writable.
    EXPECT_FALSE(QDir(home.filePath(QStringLiteral("no"))).exists());
}
