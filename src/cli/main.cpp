// zahlora-cli: the program's capabilities without a window, over the same core.

#include "CliContext.h"
#include "CommandDocs.h"

#include "i18n/DesktopLanguage.h"
#include "storage/ProgramHome.h"
#include "storage/Settings.h"
#include "storage/SettingsStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QProcessEnvironment>

namespace {

QString commandList()
{
    // Each name is left-aligned in 12 columns (the negative width), so "stats" is followed by
    // seven spaces before the two that separate it from the summary.
    QString text = QStringLiteral("Commands:\n");
    for (const CliCommandEntry &c : cliCommands())
        text += QStringLiteral("  %1  %2\n").arg(QString::fromLatin1(c.spec.name), -12).arg(QString::fromLatin1(c.spec.summary));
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
    const zahlora::cli::CommandSpec &global = cliGlobalOptions();
    parser.setApplicationDescription(QString::fromLatin1(global.description) + QStringLiteral("\n\n") + commandList());
    // Everything after the command name stays positional, so "stats --from D" leaves --from for
    // the command's own parser.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    for (const zahlora::cli::OptionSpec &o : global.options)
        parser.addOption(QCommandLineOption(QString::fromLatin1(o.name), QString::fromLatin1(o.description),
                                            QString::fromLatin1(o.valueName)));
    // Used only to look up the global options by name; the loop over global.options is what
    // registers them.
    const QCommandLineOption homeOption(QStringLiteral("home"));
    const QCommandLineOption todayOption(QStringLiteral("today"));
    // The build writes the man page and the bash completion from the commands' tables.
    QCommandLineOption manPageOption(QStringLiteral("write-man-page"), QString(), QStringLiteral("FILE"));
    QCommandLineOption completionOption(QStringLiteral("write-bash-completion"), QString(), QStringLiteral("FILE"));
    // Hidden from --help but still accepted.
    for (QCommandLineOption *hidden : {&manPageOption, &completionOption}) {
        hidden->setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(*hidden);
    }
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("The command to run."));
    // QCommandLineParser::process handles --help, --version and unknown global options itself and
    // ends the program.
    parser.process(app);

    // The writers run before any command is needed; when both are given, the man page is written
    // first, and the first failure exits 1.
    if (parser.isSet(manPageOption) || parser.isSet(completionOption)) {
        QString error;
        if ((parser.isSet(manPageOption)
             && !zahlora::cli::writeManPage(parser.value(manPageOption), QCoreApplication::applicationVersion(), &error))
            || (parser.isSet(completionOption) && !zahlora::cli::writeBashCompletion(parser.value(completionOption), &error))) {
            err << error << '\n';
            return 1;
        }
        return 0;
    }

    QStringList positional = parser.positionalArguments();
    // With no command, the help text goes to err and the exit code is 2.
    if (positional.isEmpty()) {
        err << parser.helpText();
        return 2;
    }
    const QString name = positional.takeFirst();

    // The global --today is parsed with QDate::fromString in the strict yyyy-MM-dd format.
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
    // The context gets every data folder except the first, plus the name of the chosen mode.
    CliContext context{home.folder, out, err, today, home.dataFolders.mid(1), zahlora::programhome::modeName(home.mode)};
    // The window's language: the stored choice, else the desktop's.
    const auto stored = zahlora::settings::loadFromFile(zahlora::SettingsStore::defaultFilePath(), today);
    // The language is set after the context is built and before any command runs, so every command
    // sees it.
    context.languageCode = zahlora::language::languageCode(zahlora::language::startLanguage(
        stored.languageStored, zahlora::language::desktopLocaleName(QProcessEnvironment::systemEnvironment())));
    // The first command whose name matches runs, and both streams are flushed before its code is
    // returned, because QTextStream buffers its output.
    for (const CliCommandEntry &c : cliCommands()) {
        if (name == QLatin1String(c.spec.name)) {
            const int code = c.run(context, positional);
            out.flush();
            err.flush();
            return code;
        }
    }
    err << "Unknown command '" << name << "'.\n" << commandList();
    return 2;
}
