// One parser for every command of zahlora-cli: the table of a command's options read with
// QCommandLineParser, its --help, its usage errors, and the man page and bash completion written
// from the same tables.

#include "CliContext.h"
#include "CliSupport.h"
#include "CommandDocs.h"
#include "CommandLine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

using zahlora::test::cli;
using zahlora::test::CliRun;
using zahlora::test::readFile;
namespace zcli = zahlora::cli;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Splits at single spaces without quoting; empty pieces are dropped.
QStringList words(const char *text)
{
    return s(text).split(u' ', Qt::SkipEmptyParts);
}

// A command table for the parser alone. It takes 1 or 2 plain arguments, and 0 and 3 are refused
// below. --date and --set take values; --yes has a null value name and takes none. The trailing
// true of --set gives it the "..." in the help synopsis.
const zcli::CommandSpec sample{
    "sample", "FILE [N]", 1, 2, "a command to try the parser on", "",
    {{"date", "DATE", "a date"}, {"set", "NAME=VALUE", "a parameter", false, true}, {"yes", nullptr, "a switch"}}};

// The expected plain arguments and option values are compared as '|'-joined strings, and errorPart
// is checked only when accepted is false.
struct ParseCase
{
    const char *name;
    const char *arguments;
    bool accepted;
    const char *positional;   // the plain arguments, joined by '|'
    const char *dates;        // every --date, joined by '|'
    const char *sets;         // every --set, joined by '|'
    bool yes;
    const char *errorPart;    // a part of the refusal
};

// Lets GoogleTest name a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const ParseCase &c, std::ostream *os)
{
    *os << c.name;
}

class Parse : public testing::TestWithParam<ParseCase>
{
};

TEST_P(Parse, ReadsTheTable)
{
    const ParseCase &c = GetParam();
    zcli::ParsedArguments parsed;
    QString error;
    const bool accepted = parsed.parse(sample, words(c.arguments), &error);
    ASSERT_EQ(accepted, c.accepted) << error.toStdString();
    if (!accepted) {
        EXPECT_TRUE(error.contains(s(c.errorPart))) << error.toStdString();
        return;
    }
    EXPECT_FALSE(parsed.helpRequested());
    EXPECT_EQ(parsed.positional().join(u'|'), s(c.positional));
    EXPECT_EQ(parsed.values("date").join(u'|'), s(c.dates));
    // value() of an option given several times is its last value, and an empty QString when it was
    // not given.
    EXPECT_EQ(parsed.value("date"), parsed.values("date").isEmpty() ? QString() : parsed.values("date").last());
    EXPECT_EQ(parsed.values("set").join(u'|'), s(c.sets));
    EXPECT_EQ(parsed.isSet("yes"), c.yes);
    EXPECT_FALSE(parsed.isSet("no-such-option")) << "an option the command does not have is not given";
}

// As the cases show, -5 and -0.5 pass as plain arguments and -1 as a value, but -x is refused as
// the unknown option 'x'. The last argument names each instance after ParseCase::name, so the
// names must stay unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Parse,
    testing::Values(
        ParseCase{"PlainArgumentAndOptionsInAnyOrder", "--set a=1 f.csv --yes --date 2025-01-04 --set b=2", true, "f.csv",
                  "2025-01-04", "a=1|b=2", true, ""},
        ParseCase{"ValueAfterAnEqualsSign", "--date=2025-01-04 f", true, "f", "2025-01-04", "", false, ""},
        ParseCase{"NegativeNumbersArePlainArgumentsAndValues", "-5 --set -1 -0.5", true, "-5|-0.5", "", "-1", false, ""},
        ParseCase{"DoubleDashEndsTheOptions", "-- --yes -f", true, "--yes|-f", "", "", false, ""},
        ParseCase{"UnknownOption", "f --frobnicate", false, "", "", "", false, "Unknown option 'frobnicate'"},
        ParseCase{"LettersAreNoOptions", "f -x", false, "", "", "", false, "Unknown option 'x'"},
        ParseCase{"OptionWithoutItsValue", "f --date", false, "", "", "", false, "Missing value after '--date'"},
        ParseCase{"SwitchWithAValue", "f --yes=1", false, "", "", "", false, "Unexpected value after '--yes'"},
        ParseCase{"TooFewPlainArguments", "--yes", false, "", "", "", false, "sample takes FILE [N], not 0 plain arguments"},
        ParseCase{"TooManyPlainArguments", "a b c", false, "", "", "", false, "not 3 plain arguments"}),
    [](const testing::TestParamInfo<ParseCase> &info) { return std::string(info.param.name); });

// A help flag wins even next to an unknown option or three plain arguments. parse() returns true
// with helpRequested() set, so a caller must check helpRequested() before trusting the values or
// the count of plain arguments.
TEST(CommandLine, HelpIsAskedBeforeAnythingIsChecked)
{
    for (const char *arguments : {"--help", "-h", "--frobnicate --help", "a b c -h"}) {
        zcli::ParsedArguments parsed;
        QString error;
        EXPECT_TRUE(parsed.parse(sample, words(arguments), &error)) << arguments << ": " << error.toStdString();
        EXPECT_TRUE(parsed.helpRequested()) << arguments;
    }
}

// Descriptions start at column 20 in every row. "  --date DATE" is 13 characters padded with 7
// spaces, and "  -h, --help" is 12 padded with 8. No line may pass 79 characters.
TEST(CommandLine, HelpShowsTheSynopsisAndEveryOptionInColumns)
{
    const QString help = zcli::helpText(sample);
    EXPECT_TRUE(help.startsWith(s("usage: zahlora-cli sample [--date DATE] [--set NAME=VALUE]... [--yes] FILE [N]\n")))
        << help.toStdString();
    EXPECT_TRUE(help.contains(s("\n  --date DATE       a date\n"))) << help.toStdString();
    EXPECT_TRUE(help.contains(s("\n  --yes             a switch\n"))) << help.toStdString();
    EXPECT_TRUE(help.endsWith(s("\n  -h, --help        print this help\n"))) << help.toStdString();
    for (const QString &line : help.split(u'\n'))
        EXPECT_LE(line.size(), 79) << line.toStdString();
}

// Every command of the tool, through the real program.
class EveryCommand : public testing::TestWithParam<const char *>
{
};

// Runs the built program once per name in cliCommands(), so an added command is covered without a
// new test.
TEST_P(EveryCommand, HelpPrintsItsOptionsAndExitsZero)
{
    const CliRun r = cli({s(GetParam()), s("--help")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("usage: zahlora-cli " + QByteArray(GetParam()))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("  -h, --help ")) << r.out.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

// A usage error exits with 2 and prints nothing on standard output. Standard error carries the
// reason first and the usage after it. The --home folder checked at the end must stay empty.
TEST_P(EveryCommand, UsageErrorsSayWhyShowTheUsageAndExitTwo)
{
    QTemporaryDir home;
    const QStringList base{s("--home"), home.path(), s(GetParam())};
    const CliRun unknown = cli(base + QStringList{s("--no-such-option")});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.out.isEmpty()) << unknown.out.toStdString();
    EXPECT_TRUE(unknown.err.startsWith("Unknown option 'no-such-option'.\nusage: zahlora-cli " + QByteArray(GetParam())))
        << unknown.err.toStdString();

    // The first option that takes a value, without its value.
    const auto &commands = cliCommands();
    // Only the command's first option that takes a value is tried; a command without one is
    // checked for the unknown option alone.
    const auto entry = std::find_if(commands.begin(), commands.end(),
                                    [](const CliCommandEntry &c) { return qstrcmp(c.spec.name, GetParam()) == 0; });
    ASSERT_NE(entry, commands.end());
    for (const zcli::OptionSpec &o : entry->spec.options) {
        if (!o.valueName)
            continue;
        const CliRun missing = cli(base + QStringList{QStringLiteral("--") + QLatin1String(o.name)});
        EXPECT_EQ(missing.exitCode, 2) << o.name;
        EXPECT_TRUE(missing.err.startsWith("Missing value after '--" + QByteArray(o.name) + "'.\nusage: "))
            << missing.err.toStdString();
        break;
    }
    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 0) << "nothing was written";
}

std::vector<const char *> commandNames()
{
    std::vector<const char *> names;
    for (const CliCommandEntry &c : cliCommands())
        names.push_back(c.spec.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(CommandLine, EveryCommand, testing::ValuesIn(commandNames()),
                         [](const testing::TestParamInfo<const char *> &info) {
                             // GoogleTest takes only letters, digits and underscores in parameter
                             // names, so "fill-script" becomes "fillscript".
                             return QString::fromLatin1(info.param).remove(u'-').toStdString();
                         });

// A negative number is a number, not an option: enter refuses it as a number out of range.
TEST(CommandLine, NegativeNumberReachesTheCommand)
{
    QTemporaryDir home;
    // The parser hands -44 to enter as a plain argument, so the refusal comes from the command
    // with exit code 1, not a usage error with 2, and no draw file appears.
    const CliRun r = cli({s("--home"), home.path(), s("enter"), s("2025-12-27"), s("5"), s("12"), s("19"), s("30"), s("41"),
                          s("-44"), s("2"), s("3")});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Nothing was written")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(home.filePath(s("ZahlenAU.dat"))));
}

// "--" lets a file name that begins with a dash through.
TEST(CommandLine, DoubleDashPassesAFileNameWithADash)
{
    QTemporaryDir home;
    // --home points at the build folder, so export-csv reads the draw file there; after "--" the
    // output path is taken as a plain argument.
    const CliRun r = cli({s("--home"), s(ZAHLORA_BIN_DIR), s("export-csv"), s("--"), home.filePath(s("-draws.csv"))});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(readFile(home.filePath(s("-draws.csv"))).startsWith("date,n1,n2,n3,n4,n5,n6,s1,s2\n"));
}

// The man page and the completion the build wrote into <build>/share are the tool's own.
class Docs : public testing::Test
{
protected:
    // Resolves a path under the share folder beside the build's bin folder, where the build wrote
    // both files.
    static QString built(const char *relative) { return QDir(s(ZAHLORA_BIN_DIR "/../share")).filePath(s(relative)); }
    const QByteArray manPage = readFile(built("man/man1/zahlora-cli.1"));
    const QByteArray completion = readFile(built("bash-completion/completions/zahlora-cli"));
};

TEST_F(Docs, BuildWritesThemFromTheTables)
{
    QTemporaryDir dir;
    // Both global options in one run must reproduce the built files byte for byte, and manPage()
    // with the build version must match them as well.
    const CliRun r = cli({s("--write-man-page"), dir.filePath(s("m.1")), s("--write-bash-completion"), dir.filePath(s("c"))});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(manPage, readFile(dir.filePath(s("m.1"))));
    EXPECT_EQ(completion, readFile(dir.filePath(s("c"))));
    EXPECT_EQ(manPage, zcli::manPage(s(ZAHLORA_VERSION)).toUtf8());

    // A folder cannot be opened as the target file, so the run exits with 1 and says "Cannot
    // write".
    const CliRun refused = cli({s("--write-man-page"), dir.path()});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("Cannot write")) << refused.err.toStdString();
}

TEST_F(Docs, ManPageHasEveryCommandAndOptionAndRendersCleanly)
{
    const QString page = QString::fromUtf8(manPage);
    ASSERT_TRUE(page.startsWith(s(".TH ZAHLORA\\-CLI 1 "))) << page.left(200).toStdString();
    for (const CliCommandEntry &c : cliCommands()) {
        // The page escapes each hyphen as \-, gives each command a .SS heading and sets each
        // option in bold as \fB\-\-name\fR.
        const QString name = QString::fromLatin1(c.spec.name).replace(u'-', s("\\-"));
        EXPECT_TRUE(page.contains(s(".SS ") + name + u'\n')) << c.spec.name;
        for (const zcli::OptionSpec &o : c.spec.options)
            EXPECT_TRUE(page.contains(s("\\fB\\-\\-") + QString::fromLatin1(o.name).replace(u'-', s("\\-")) + s("\\fR")))
                << c.spec.name << " --" << o.name;
    }
    // troff reads a line starting with an apostrophe as a request, so its text would vanish from
    // the page.
    for (const QString &line : page.split(u'\n'))
        EXPECT_FALSE(line.startsWith(u'\'')) << "a line that troff reads as a request: " << line.toStdString();

    // Without groff the test is skipped after the text checks. With groff, -z discards the output,
    // -ww turns on all warnings, and any text on standard error fails the test.
    const QString groff = QStandardPaths::findExecutable(s("groff"));
    if (groff.isEmpty())
        GTEST_SKIP() << "groff is not installed: the page was not rendered";
    QProcess render;
    render.start(groff, {s("-man"), s("-Tutf8"), s("-ww"), s("-z"), built("man/man1/zahlora-cli.1")});
    ASSERT_TRUE(render.waitForFinished(30000));
    EXPECT_EQ(render.exitCode(), 0);
    EXPECT_EQ(render.readAllStandardError(), QByteArray()) << "groff's warnings";
}

// The completion, sourced into bash, offers what the tables hold.
TEST_F(Docs, CompletionOffersCommandsOptionsAndValues)
{
    const QString bash = QStandardPaths::findExecutable(s("bash"));
    if (bash.isEmpty())
        GTEST_SKIP() << "bash is not installed";
    // A trailing space leaves an empty last word, which is the one being completed; after --seed
    // it gets no offer. Global options with their values, such as --today 2025-01-01 or --home
    // /tmp, must be skipped to find the command.
    const struct
    {
        const char *line;   // the words typed so far; the last one is being completed
        const char *offered;
    } cases[] = {
        {"zahlora-cli gen", "generate"},
        {"zahlora-cli --ho", "--home"},
        {"zahlora-cli --today 2025-01-01 fi", "fill-script filter-cost"},
        {"zahlora-cli generate --d", "--days"},
        {"zahlora-cli --home /tmp stats ov", "overdue"},
        {"zahlora-cli fill-script --lottery w", "wednesday"},
        {"zahlora-cli backtest --days s", "sat"},
        {"zahlora-cli basket --p", "--page --per-sheet"},
        {"zahlora-cli enter --", "--help"},
        {"zahlora-cli generate --seed ", ""},
    };
    for (const auto &c : cases) {
        // Empty pieces are kept so that word exists. The script fills COMP_WORDS and sets
        // COMP_CWORD to the last index. It then calls _zahlora_cli and prints COMPREPLY sorted in
        // the C locale, so the expected words stand in byte order.
        QStringList typed = s(c.line).split(u' ');
        QString script = s("source '%1'\nCOMP_WORDS=(").arg(built("bash-completion/completions/zahlora-cli"));
        // Single quotes keep each word, even an empty one, as one array element.
        for (const QString &word : typed)
            script += u'\'' + word + s("' ");
        script += s(")\nCOMP_CWORD=%1\n_zahlora_cli\nprintf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort\n").arg(typed.size() - 1);
        QProcess p;
        p.start(bash, {s("--norc"), s("-c"), script});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.readAllStandardError(), QByteArray()) << c.line;
        const QString offered = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).join(u' ');
        EXPECT_EQ(offered, s(c.offered)) << c.line;
    }

    // A file name where the command takes one.
    QTemporaryDir dir;
    // Opening for writing creates the empty file; the temporary QFile closes it at the end of the
    // statement.
    QFile(dir.filePath(s("history.csv"))).open(QIODevice::WriteOnly);
    QProcess p;
    p.start(bash, {s("--norc"), s("-c"),
                   s("source '%1'\nCOMP_WORDS=(zahlora-cli import-csv '%2/hist')\nCOMP_CWORD=2\n_zahlora_cli\necho \"${COMPREPLY[@]}\"")
                       .arg(built("bash-completion/completions/zahlora-cli"), dir.path())});
    ASSERT_TRUE(p.waitForFinished(30000));
    // Only one file in the folder starts with "hist", so the single offer is its full path.
    EXPECT_EQ(p.readAllStandardOutput().trimmed(), dir.filePath(s("history.csv")).toUtf8());
}

} // namespace
