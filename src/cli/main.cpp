// zahlora-cli: the program's capabilities without a window, over the same core.

#include "CliContext.h"

#include "storage/ProgramHome.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <iterator>

namespace {

struct CommandEntry
{
    const char *name;
    CliCommand run;
    const char *summary;
};

const CommandEntry commands[] = {
    {"info", runInfo, "number of draws and the dates of the first and the last"},
    {"import-csv", runImportCsv, "replace the draw file with the draws of a CSV file"},
    {"export-csv", runExportCsv, "write the draw file as CSV (to standard output without FILE)"},
    {"stats", runStats, "a statistic of the draw history: KIND [--from D] [--to D] [--days sat,wed,mon] [--lang CODE]"},
    {"settings", runSettings, "print the stored settings as NAME TYPE VALUE lines (read-only)"},
    {"evaluate", runEvaluate, "evaluate tip rows or a tip file against the draw of a date"},
    {"generate", runGenerate, "compute a sheet of tips as \"Tipps berechnen\" does (generate --help: options)"},
    {"parameters", runParameters, "list the parameters of the computation that generate --set takes"},
    {"basket", runBasket, "the shop basket address for the tips (basket --help: options)"},
    {"fill-script", runFillScript, "a click script filled with the tips (fill-script --help: options)"},
    {"backtest", runBacktestCommand, "the parameter backtest from a date, with a seed (backtest --help)"},
    {"replay", runReplayCommand, "the history replay from a date (replay --help)"},
    {"filter-cost", runFilterCostCommand, "what each active filter rejects, of all combinations and of past draws"},
    {"update", runUpdate, "fetch the draws after the newest one from the site (update --help: options)"},
    {"rebuild", runRebuild, "build the draw file anew from the site: --from D (rebuild --help: options)"},
    {"enter", runEnter, "enter or correct a draw: D N1 N2 N3 N4 N5 N6 Z S [DDDDDD]"},
    {"delete", runDelete, "delete every draw of a date: D"},
    {"verify", runVerify, "check the draw file: order, repeated dates, weekdays, missing Saturdays, ranges"},
    {"home", runHome, "the program's Home (where the draw file and the program's files live) and how it was chosen"},
};

QString commandList()
{
    QString text = QStringLiteral("Commands:\n");
    for (const CommandEntry &c : commands)
        text += QStringLiteral("  %1  %2\n").arg(QString::fromLatin1(c.name), -12).arg(QString::fromLatin1(c.summary));
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zahlora-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZAHLORA_VERSION));

    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draw history, statistics and tips of the 6 aus 45 tip generator.\n\n")
                                     + commandList());
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption homeOption(QStringLiteral("home"),
                                        QStringLiteral("The program's Home, the folder that holds ZahlenAU.dat (default: the folder of this "
                                                                       "program when it is writable and holds ZahlenAU.dat, else the "
                                                                       "per-user data folder)."),
                                        QStringLiteral("DIR"));
    parser.addOption(homeOption);
    const QCommandLineOption todayOption(QStringLiteral("today"),
                                         QStringLiteral("Take this date (yyyy-mm-dd) as today's date in every command."),
                                         QStringLiteral("DATE"));
    parser.addOption(todayOption);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("The command to run."));
    parser.process(app);

    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        err << parser.helpText();
        return 2;
    }
    const QString name = positional.takeFirst();

    QDate today = QDate::currentDate();
    if (parser.isSet(todayOption)) {
        today = QDate::fromString(parser.value(todayOption), QStringLiteral("yyyy-MM-dd"));
        if (!today.isValid()) {
            err << "--today: \"" << parser.value(todayOption) << "\" is not a date yyyy-mm-dd.\n";
            return 2;
        }
    }
    // The same choice as the window's: --home, the program folder (portable), or the per-user
    // data folder with a copy of the installed draw file.
    const zahlora::programhome::Home home
        = zahlora::programhome::choose(zahlora::programhome::standardPlaces(parser.isSet(homeOption) ? parser.value(homeOption) : QString()));
    if (!home.ok()) {
        err << home.error << '\n';
        return 1;
    }
    CliContext context{home.folder, out, err, today, home.dataFolders.mid(1), zahlora::programhome::modeName(home.mode)};
    for (const CommandEntry &c : commands) {
        if (name == QLatin1String(c.name)) {
            const int code = c.run(context, positional);
            out.flush();
            err.flush();
            return code;
        }
    }
    err << "Unknown command '" << name << "'.\n" << commandList();
    return 2;
}
