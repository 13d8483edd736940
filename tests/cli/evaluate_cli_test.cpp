/*
 * Runs the built zahlora-cli evaluate and settings commands on files set up in temporary folders
 * and compares their output byte for byte. The fixture writes three draws into a temporary program
 * folder, and evaluate() prepends --home, that folder and the command name to each run. The
 * evaluate tests cover hits against the draw of a date, the division chosen by that date's
 * weekday, rows read from a tip file, and refusals. Usage and bad-row errors exit with 2, missing
 * files with 1. The settings tests save a SettingsStore and read it back through the command,
 * damaged and default stores included.
 */
#include "CliSupport.h"

#include "history/DrawDate.h"
#include "history/DrawFile.h"
#include "storage/Settings.h"
#include "storage/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using zahlora::test::cli;
using zahlora::test::CliRun;
using namespace zahlora;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// The first six numbers are the main ones and the last two the supplementary ones, as the
// evaluation output below treats them.
DrawRecord drawOn(const QDate &date, std::array<quint8, 8> numbers)
{
    DrawRecord r;
    r.date = drawdate::fromDate(date);
    r.numbers = numbers;
    return r;
}

// A program folder whose draw file holds the two example draws of the evaluation: the same
// main numbers, first with the supplementary numbers 7 and 8, then with 41 and 2.
class EvaluateCli : public ::testing::Test
{
protected:
    // The draws fall on Saturday 20, Wednesday 24 and Saturday 27 December 2025; a failed rewrite
    // stops the test in SetUp.
    void SetUp() override
    {
        DrawFile file(home.filePath(DrawFile::defaultFileName()));
        ASSERT_TRUE(file.rewrite({drawOn(QDate(2025, 12, 20), {1, 2, 3, 4, 5, 6, 7, 8}),
                                  drawOn(QDate(2025, 12, 24), {5, 12, 19, 22, 30, 45, 7, 8}),
                                  drawOn(QDate(2025, 12, 27), {5, 12, 19, 22, 30, 45, 41, 2})}))
            << file.errorString().toStdString();
    }

    // Prepending in reverse yields --home <folder> evaluate <arguments>.
    CliRun evaluate(QStringList arguments)
    {
        arguments.prepend(s("evaluate"));
        arguments.prepend(home.path());
        arguments.prepend(s("--home"));
        return cli(arguments);
    }

    QTemporaryDir home;
};

} // namespace

TEST_F(EvaluateCli, EvaluatesRowsAgainstTheDrawOfTheDate)
{
    // Against 5 12 19 22 30 45 with supplementary 41 and 2, the row hits 5, 12, 19 and 30 plus the
    // supplementary 41, printed as "4 + Z".
    CliRun r = evaluate({s("--date"), s("2025-12-27"), s("5,12,19,30,41,44")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QByteArray("row 1: 5 12 19 30 41 44 | 4 + Z | win Div 4\n"
                                "statistik: 0 0 0 0 0 0 0 0 0 1 0 0 0 0\n"));

    // The same row against the same main numbers with 7 and 8; unsorted and incomplete rows.
    r = evaluate({s("--date"), s("2025-12-24"), s("44,41,30,19,12,5"), s("5,12,,30,41,44"), s("1,22,45,3,4,8"),
                  s("07,12,19,,,1")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QByteArray("row 1: 5 12 19 30 41 44 | 4 | win Div 4\n"
                                "row 2: 5 12 - 30 41 44 |  | no\n"
                                "row 3: 1 3 4 8 22 45 | 2 + Z | no\n"
                                "row 4: 7 12 19 - - 1 |  | no\n"
                                "statistik: 0 0 0 0 1 0 0 0 1 0 0 0 0 0\n"));
}

TEST_F(EvaluateCli, NamesTheDivisionByTheDrawsDate)
{
    // Three main hits alone win Div 6 on a Saturday draw since 10 October 2020; two main hits
    // with both supplementary numbers win only on the other draws.
    const QStringList rows{s("5,12,19,1,3,4"), s("5,12,41,2,3,4"), s("5,12,7,8,3,4"), s("5,12,19,22,30,41")};
    CliRun r = evaluate(QStringList{s("--date"), s("2025-12-27")} + rows);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // On Saturday the 27th, row 4's 41 is a supplementary hit, giving 5 + Z and Div 2. On
    // Wednesday the 24th it is not, giving 5 and Div 3.
    EXPECT_EQ(r.out, QByteArray("row 1: 1 3 4 5 12 19 | 3 | win Div 6\n"
                                "row 2: 2 3 4 5 12 41 | 2 + Z + Z | no\n"
                                "row 3: 3 4 5 7 8 12 | 2 | no\n"
                                "row 4: 5 12 19 22 30 41 | 5 + Z | win Div 2\n"
                                "statistik: 0 0 0 0 1 1 1 0 0 0 0 1 0 0\n"));

    r = evaluate(QStringList{s("--date"), s("2025-12-24")} + rows);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QByteArray("row 1: 1 3 4 5 12 19 | 3 | no\n"
                                "row 2: 2 3 4 5 12 41 | 2 | no\n"
                                "row 3: 3 4 5 7 8 12 | 2 + Z + Z | win Div 6\n"
                                "row 4: 5 12 19 22 30 41 | 5 | win Div 3\n"
                                "statistik: 0 0 0 0 1 1 1 0 0 0 1 0 0 0\n"));
}

// Without --date the newest draw, the 27th, is used. Tip lines end in CRLF and text after ':' is
// dropped. The output always runs to row 12, and row 3 hits 19, 12 and 5 plus both supplementary
// numbers.
TEST_F(EvaluateCli, DefaultsToTheNewestDrawAndReadsTipFiles)
{
    const QString tips = home.filePath(s("tips.tlt"));
    QFile f(tips);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("5,12,19,30,41,44:Kommentar\r\n1,2,3\r\n19,2,41,12,5,3\r\n");
    f.close();
    const CliRun r = evaluate({s("--tips"), tips});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QByteArray expected = "row 1: 5 12 19 30 41 44 | 4 + Z | win Div 4\n"
                          "row 2: 1 2 - - - 3 |  | no\n"
                          "row 3: 2 3 5 12 19 41 | 3 + Z + Z | win Div 5\n";
    for (int row = 4; row <= 12; ++row)
        expected += "row " + QByteArray::number(row) + ": - - - - - - |  | no\n";
    expected += "statistik: 0 0 0 0 0 0 0 1 0 1 0 0 0 0\n";
    EXPECT_EQ(r.out, expected);
}

TEST_F(EvaluateCli, RejectsBadInput)
{
    // Each is a usage error: no rows, a row of 3 or 7 numbers, a date not in ISO form, --date
    // without a value, --tips together with rows, or an unknown option.
    const QStringList usageErrors[] = {
        {},
        {s("1,2,3")},
        {s("1,2,3,4,5,6,7")},
        {s("--date"), s("27.12.2025"), s("1,2,3,4,5,6")},
        {s("--date")},
        {s("--tips"), s("x.tlt"), s("1,2,3,4,5,6")},
        {s("--bogus"), s("1,2,3,4,5,6")},
    };
    for (const QStringList &arguments : usageErrors) {
        const CliRun r = evaluate(arguments);
        EXPECT_EQ(r.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    QStringList thirteen;
    for (int i = 0; i < 13; ++i)
        thirteen << s("1,2,3,4,5,6");
    // Thirteen rows exceed the limit of twelve.
    EXPECT_EQ(evaluate(thirteen).exitCode, 2);

    // A missing tip file or a folder without a draw file is a run-time error, exit code 1, naming
    // the file.
    CliRun r = evaluate({s("--tips"), home.filePath(s("missing.tlt"))});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("missing.tlt")) << r.err.toStdString();

    QTemporaryDir empty;
    r = cli({s("--home"), empty.path(), s("evaluate"), s("1,2,3,4,5,6")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("ZahlenAU.dat")) << r.err.toStdString();
}

// A number outside 1..45 or a number twice in a row is refused with the row, not dropped.
TEST_F(EvaluateCli, RefusesNumbersNoTipHolds)
{
    const struct
    {
        QStringList rows;
        const char *named;
    } cases[] = {
        {{s("1,2,3,4,5,99")}, "Row 1"},
        {{s("5,12,19,22,30,45"), s("0,2,3,4,5,6")}, "Row 2"},
        {{s("5,12,19,22,30,45"), s("1,2,3,4,5,6"), s("7,8,9,7,10,11")}, "Row 3"},
        {{s("1,2,x,4,5,6")}, "Row 1"},
    };
    for (const auto &c : cases) {
        const CliRun r = evaluate(c.rows);
        EXPECT_EQ(r.exitCode, 2) << c.rows.join(u' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(c.named)) << r.err.toStdString();
    }
    // Empty items stay empty fields.
    EXPECT_EQ(evaluate({s("5,12,,22,,45")}).exitCode, 0);
}

TEST(SettingsCli, PrintsTheStoredValuesInLoadOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(s("settings.conf"));
    SettingsStore store(path);
    SettingsKey &key = store.key(SettingsStore::zahloraKeyPath());
    key.setValue(s("Fremd"), StoredValue::integer(1));
    key.setValue(s("DateTimePicker2"), StoredValue::binary(settings::encodeDate(QDate(2024, 2, 29))));
    key.setValue(s("Land"), StoredValue::integer(3));
    key.setValue(s("Losnummer"), StoredValue::string(s("47 11\n")));
    key.setValue(s("Chekcbox5"), StoredValue::string(s("")));
    ASSERT_TRUE(store.save());

    CliRun r = cli({s("--home"), dir.path(), s("settings"), s("--store"), path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Here the values appear in the reverse of the setValue calls. The newline in Losnummer is
    // printed as \n and the binary value as hex digits.
    EXPECT_EQ(r.out, QByteArray("Losnummer string 47 11\\n\n"
                                "Chekcbox5 string \n"
                                "Land int 3\n"
                                "DateTimePicker2 binary 00000000e024e640\n"
                                "Fremd int 1\n"));
    EXPECT_TRUE(r.err.isEmpty());
    // Printing must leave the store file exactly as saved.
    EXPECT_EQ(zahlora::test::readFile(path), store.serialize()) << "read-only";

    // A damaged file: the readable values are printed, the rest is reported.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("Land=int:zwei\nSprache=int:2");
    f.close();
    r = cli({s("--home"), dir.path(), s("settings"), s("--store=") + path});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains("Land int 3\n"));
    EXPECT_FALSE(r.out.contains("Sprache"));
    EXPECT_TRUE(r.err.contains("line 8")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("line 9")) << r.err.toStdString();
}

TEST(SettingsCli, ReadsTheUsersStoreByDefault)
{
    QTemporaryDir config;
    SettingsStore store(config.filePath(s("Tessmar/settings.conf")));
    store.key(SettingsStore::zahloraKeyPath()).setValue(s("Sprache"), StoredValue::integer(2));
    ASSERT_TRUE(store.save());

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // XDG_CONFIG_HOME moves the default store location into the folder where the store was saved.
    env.insert(s("XDG_CONFIG_HOME"), config.path());
    p.setProcessEnvironment(env);
    p.start(s(ZAHLORA_CLI), {s("--home"), config.path(), s("settings")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(p.readAllStandardOutput(), QByteArray("Sprache int 2\n"));

    // No store at all: nothing to print, no error.
    QTemporaryDir none;
    // An empty config folder means no store, which gives no output and exit code 0.
    env.insert(s("XDG_CONFIG_HOME"), none.path());
    p.setProcessEnvironment(env);
    p.start(s(ZAHLORA_CLI), {s("--home"), none.path(), s("settings")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
}
