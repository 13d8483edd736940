// zahlora-cli generate, run as a program in a temporary program folder.

#include "CliSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using zahlora::test::CliRun;

// zahlora-cli with the program folder `home`; the output as text.
struct Output
{
    int exitCode;
    QString out;
    QString err;
};

// Wraps the shared runner: it puts --home and the folder before the arguments and decodes both
// streams as UTF-8, so tests compare text, including the German status lines.
Output cli(const QString &home, const QStringList &arguments)
{
    const CliRun run = zahlora::test::cli(QStringList{QStringLiteral("--home"), home} + arguments);
    return {run.exitCode, QString::fromUtf8(run.out), QString::fromUtf8(run.err)};
}

class Generate : public ::testing::Test
{
protected:
    // Each test gets its own draw file: the CSV history is imported into a fresh temporary folder,
    // so no generate run sees another test's files.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        home = dir.path();
        const Output imported = cli(home, {QStringLiteral("import-csv"), QStringLiteral(ZAHLORA_HISTORY_CSV)});
        ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    }
    QTemporaryDir dir;
    QString home;
};

} // namespace

TEST_F(Generate, SameArgumentsSameOutput)
{
    const QStringList args = {QStringLiteral("generate"), QStringLiteral("--seed"), QStringLiteral("4711"),
                              QStringLiteral("--to"), QStringLiteral("2025-06-30")};
    const Output first = cli(home, args);
    const Output second = cli(home, args);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    // With a fixed seed and the same arguments, the whole output is identical from run to run.
    EXPECT_EQ(first.out, second.out);

    const QStringList lines = first.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Fifteen lines: the seed, twelve rows, the runs line and the status line; the indices 0,
    // 1..12, 13 and 14 below rely on this order.
    ASSERT_EQ(lines.size(), 15) << first.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("seed: 4711"));
    for (int r = 1; r <= 12; ++r) {
        const QString row = lines[r];
        ASSERT_TRUE(row.startsWith(QStringLiteral("row %1: ").arg(r))) << row.toStdString();
        // The numbers start two characters after the colon, past ": "; an unfilled row leaves the
        // single "-".
        const QStringList numbers = row.mid(row.indexOf(QLatin1Char(':')) + 2).split(QLatin1Char(' '));
        if (r <= 5) { // five tips by design
            ASSERT_EQ(numbers.size(), 6) << row.toStdString();
            // Starting at 0 makes the first check mean "at least 1", so each tip has six numbers
            // strictly rising within 1..45.
            int previous = 0;
            for (const QString &n : numbers) {
                EXPECT_GT(n.toInt(), previous) << row.toStdString();
                EXPECT_LE(n.toInt(), 45);
                previous = n.toInt();
            }
        } else {
            EXPECT_EQ(numbers, QStringList{QStringLiteral("-")});
        }
    }
    EXPECT_TRUE(lines[13].startsWith(QStringLiteral("runs: ")));
    EXPECT_EQ(lines[14], QStringLiteral("status: Tipps wurden neu berechnet"));

    const Output other = cli(home, {QStringLiteral("generate"), QStringLiteral("--seed"), QStringLiteral("4712"),
                                 QStringLiteral("--to"), QStringLiteral("2025-06-30")});
    // A seed one apart changes the output, so the seed drives the run.
    EXPECT_NE(other.out, first.out);
}

// One seed with the design parameters on the bundled history gives exactly this sheet: the order
// in which the run draws and the order of the candidate pool are part of what a seed means.
TEST_F(Generate, SeedWithDesignParametersGivesThisSheet)
{
    // --today comes before the command and fixes the date the run works from, so these rows and
    // the run count of 22 do not shift with the day the test runs.
    const Output run = cli(home, {QStringLiteral("--today"), QStringLiteral("2026-01-10"), QStringLiteral("generate"),
                                  QStringLiteral("--seed"), QStringLiteral("4711"), QStringLiteral("--to"),
                                  QStringLiteral("2025-06-30")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 15) << run.out.toStdString();
    const QStringList expected{
        QStringLiteral("seed: 4711"),
        QStringLiteral("row 1: 7 8 12 15 28 31"),
        QStringLiteral("row 2: 9 12 20 28 38 43"),
        QStringLiteral("row 3: 7 8 15 20 24 43"),
        QStringLiteral("row 4: 2 3 7 12 21 35"),
        QStringLiteral("row 5: 2 20 24 26 28 34"),
    };
    EXPECT_EQ(lines.mid(0, expected.size()), expected) << run.out.toStdString();
    EXPECT_EQ(lines[13], QStringLiteral("runs: 22"));
}

TEST_F(Generate, OptionsShapeTheSheet)
{
    // Twelve tips via UpDown8, CheckBox22 set, row 3 locked to six given numbers, Saturdays only,
    // and a history window from 1990.
    const Output run = cli(home, {QStringLiteral("generate"), QStringLiteral("--seed"), QStringLiteral("1"),
                               QStringLiteral("--set"), QStringLiteral("UpDown8=12"), QStringLiteral("--set"),
                               QStringLiteral("CheckBox22=1"), QStringLiteral("--lock"),
                               QStringLiteral("3=40,3,17,9,25,1"), QStringLiteral("--days"), QStringLiteral("sat"),
                               QStringLiteral("--from"), QStringLiteral("1990-01-01")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The locked numbers come out sorted: 40,3,17,9,25,1 prints as 1 3 9 17 25 40.
    EXPECT_TRUE(run.out.contains(QStringLiteral("row 3: 1 3 9 17 25 40\n"))) << run.out.toStdString();
    // No row prints "-", so all twelve rows are filled, the locked one included.
    EXPECT_FALSE(run.out.contains(QStringLiteral(": -"))) << "twelve tips asked for";

    // UpDown7 is run-limit-thousands at its minimum of 1, so the search stops after 1000 runs;
    // without a full sheet the command still exits 0 and reports in its status that the parameters
    // must change for 12 tips.
    const Output impossible = cli(home, {QStringLiteral("generate"), QStringLiteral("--seed"), QStringLiteral("1"),
                                      QStringLiteral("--set"), QStringLiteral("UpDown1=200"), QStringLiteral("--set"),
                                      QStringLiteral("UpDown2=100"), QStringLiteral("--set"), QStringLiteral("UpDown7=1")});
    ASSERT_EQ(impossible.exitCode, 0) << impossible.err.toStdString();
    EXPECT_TRUE(impossible.out.contains(QStringLiteral("runs: 1000\n")));
    EXPECT_TRUE(impossible.out.contains(QStringLiteral("status: Ändern Sie die Parameter um 12 Tipps zuberechnen\n")))
        << impossible.out.toStdString();
}

TEST_F(Generate, BadArgumentsAreRefused)
{
    // Each case is appended after "generate"; exit code 2 marks an argument refused before any
    // computation, and the message must contain the part named.
    struct Case
    {
        QStringList args;
        int exitCode;
        const char *errorPart;
    };
    // The --lock cases cover a row outside 1..12, five numbers instead of six, and a number above
    // 45; the last case gives --seed with no value.
    const Case cases[] = {
        {{QStringLiteral("--set"), QStringLiteral("UpDown7=0")}, 2, "UpDown7 takes a position from 1 to 30000"},
        {{QStringLiteral("--set"), QStringLiteral("CheckBox99=1")}, 2, "Unknown parameter 'CheckBox99'"},
        {{QStringLiteral("--set"), QStringLiteral("CheckBox3")}, 2, "NAME=VALUE"},
        {{QStringLiteral("--seed"), QStringLiteral("abc")}, 2, "--seed"},
        {{QStringLiteral("--to"), QStringLiteral("31.12.2024")}, 2, "yyyy-mm-dd"},
        {{QStringLiteral("--days"), QStringLiteral("sun")}, 2, "Unknown weekday"},
        {{QStringLiteral("--lock"), QStringLiteral("13=1,2,3,4,5,6")}, 2, "row 1..12"},
        {{QStringLiteral("--lock"), QStringLiteral("2=1,2,3,4,5")}, 2, "six numbers"},
        {{QStringLiteral("--lock"), QStringLiteral("2=1,2,3,4,5,46")}, 2, "'46'"},
        {{QStringLiteral("--frobnicate"), QStringLiteral("1")}, 2, "Unknown option"},
        {{QStringLiteral("--seed")}, 2, "Missing value after '--seed'"},
    };
    for (const Case &c : cases) {
        const Output run = cli(home, QStringList{QStringLiteral("generate")} + c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.errorPart))) << run.err.toStdString();
        // A refused argument prints nothing on standard output.
        EXPECT_TRUE(run.out.isEmpty());
    }
    // A missing draw file is a runtime failure, exit 1 rather than 2, and the message names the
    // file.
    ASSERT_TRUE(QFile::remove(QDir(home).filePath(QStringLiteral("ZahlenAU.dat"))));
    const Output noFile = cli(home, {QStringLiteral("generate"), QStringLiteral("--seed"), QStringLiteral("1")});
    EXPECT_EQ(noFile.exitCode, 1);
    EXPECT_TRUE(noFile.err.contains(QStringLiteral("ZahlenAU.dat"))) << noFile.err.toStdString();
}

TEST_F(Generate, ParametersListsWhatSetTakesByKeyOrControl)
{
    const Output listed = cli(home, {QStringLiteral("parameters")});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    const QStringList lines = listed.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Forty-five lines, one per parameter, each with key, control, design, minimum, maximum and a
    // description, so words[4] is the maximum.
    ASSERT_EQ(lines.size(), 45) << listed.out.toStdString();
    QStringList keys;
    for (const QString &line : lines) {
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_GE(words.size(), 6) << line.toStdString();
        keys << words[0];
        // Each line's key and control name are taken by --set with the design value.
        for (const QString &name : {words[0], words[1]}) {
            // The maximum plus one, for example 30001 for UpDown7, must be refused with exit 2
            // under both the key and the control name, so --set knows both names.
            const Output run = cli(home, {QStringLiteral("generate"), QStringLiteral("--seed"), QStringLiteral("3"),
                                          QStringLiteral("--set"), name + QLatin1Char('=') + QString::number(words[4].toInt() + 1)});
            EXPECT_EQ(run.exitCode, 2) << name.toStdString() << " refuses a value above its maximum";
            EXPECT_TRUE(run.err.contains(name)) << run.err.toStdString();
        }
    }
    // A whole line: key, control, design, minimum, maximum, description.
    EXPECT_GE(lines.indexOf(QRegularExpression(QStringLiteral("no-hit-in-window +CheckBox9 +1 +0 +1 \\S.*"))), 0);
    EXPECT_GE(lines.indexOf(QRegularExpression(QStringLiteral("run-limit-thousands +UpDown7 +50 +1 +30000 \\S.*"))), 0);
    // removeDuplicates returns the number of entries it removed, so 0 means every key is unique.
    EXPECT_EQ(keys.removeDuplicates(), 0);

    const QStringList base = {QStringLiteral("generate"), QStringLiteral("--seed"), QStringLiteral("3"),
                              QStringLiteral("--to"), QStringLiteral("2025-06-30")};
    // The same two settings given by key and by control name must give identical sheets; tips=9
    // differs from the design's five, so the output differs from the design run and row 9 is
    // filled.
    const Output byKey = cli(home, base + QStringList{QStringLiteral("--set"), QStringLiteral("no-hit-in-window=0"),
                                                     QStringLiteral("--set"), QStringLiteral("tips=9")});
    const Output byControl = cli(home, base + QStringList{QStringLiteral("--set"), QStringLiteral("CheckBox9=0"),
                                                         QStringLiteral("--set"), QStringLiteral("UpDown8=9")});
    const Output design = cli(home, base);
    ASSERT_EQ(byKey.exitCode, 0) << byKey.err.toStdString();
    EXPECT_EQ(byKey.out, byControl.out);
    EXPECT_NE(byKey.out, design.out);
    EXPECT_TRUE(byKey.out.contains(QStringLiteral("row 9: "))) << byKey.out.toStdString();
    EXPECT_FALSE(byKey.out.contains(QStringLiteral("row 9: -"))) << byKey.out.toStdString();

    const Output help = cli(home, {QStringLiteral("generate"), QStringLiteral("--help")});
    // generate --help points the reader to the parameters command.
    EXPECT_TRUE(help.out.contains(QStringLiteral("zahlora-cli parameters"))) << help.out.toStdString();
}
