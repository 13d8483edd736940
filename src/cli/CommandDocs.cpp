/*
 * Renders the command tables from cliGlobalOptions and cliCommands into two texts: a man(7) page
 * and a bash completion script. Every piece of table text in the man page passes through roff, and
 * each command's section is built from synopsisInRoff and optionsInRoff. The completion script is
 * fixed bash helpers, a loop that finds the command word, and one case per command built by
 * completionCase and valueCompletion. Both texts only read the tables, so they list what the
 * parser accepts; writeText stores either one through atomicfile::write.
 */
#include "CommandDocs.h"

#include "CliContext.h"

#include "files/AtomicFile.h"

namespace zahlora::cli {

namespace {

// Text for man(7): backslashes and hyphens escaped, no line that starts as a request.
QString roff(const QString &text)
{
    QString escaped = text;
    // Backslashes must go first: done after the hyphens, the backslash of each inserted \- would
    // be escaped again into \e-.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
    escaped.replace(QLatin1Char('-'), QStringLiteral("\\-"));
    // A leading dot or apostrophe would make man read the line as a request; \& is a zero-width
    // prefix that keeps it as text.
    if (escaped.startsWith(QLatin1Char('.')) || escaped.startsWith(QLatin1Char('\'')))
        escaped.prepend(QStringLiteral("\\&"));
    return escaped;
}

QString roff(const char *text)
{
    return roff(QString::fromLatin1(text));
}

// "\fB\-\-seed\fR \fIN\fR"
QString optionInRoff(const OptionSpec &o)
{
    QString text = QStringLiteral("\\fB\\-\\-%1\\fR").arg(roff(o.name));
    if (o.valueName)
        text += QStringLiteral(" \\fI%1\\fR").arg(roff(o.valueName));
    return text;
}

QString synopsisInRoff(const CommandSpec &command)
{
    QString text = QStringLiteral(".B zahlora\\-cli");
    // The global table has an empty name, so its synopsis is the program name alone.
    if (*command.name)
        text += QLatin1Char(' ') + roff(command.name);
    text += QLatin1Char('\n');
    // Each item goes on its own line and man fills them into one paragraph; brackets and the
    // ellipsis follow the same rules as the plain help's synopsis.
    QStringList items;
    for (const OptionSpec &o : command.options) {
        QString item = optionInRoff(o);
        if (!o.required)
            item = QLatin1Char('[') + item + QLatin1Char(']');
        if (o.repeatable)
            item += QStringLiteral("...");
        items << item;
    }
    if (*command.arguments)
        items << QStringLiteral("\\fI%1\\fR").arg(roff(command.arguments));
    if (!items.isEmpty())
        text += items.join(QLatin1Char('\n')) + QLatin1Char('\n');
    return text;
}

QString optionsInRoff(const std::vector<OptionSpec> &options)
{
    QString text;
    for (const OptionSpec &o : options)
        text += QStringLiteral(".TP\n%1\n%2\n").arg(optionInRoff(o), roff(o.description));
    return text;
}

// The completion's words for a value named `valueName` with these choices: a bash command that
// fills COMPREPLY, or "" when there is nothing to offer.
QString valueCompletion(const char *valueName, const char *choices)
{
    // Explicit choices win over the guess from the value name: FILE.tlt or a name with SCRIPT
    // completes file names, a name with DIR completes folders, and DATE or N gets nothing.
    if (choices)
        return QStringLiteral("_zahlora_cli_words '%1'").arg(QLatin1String(choices));
    const QString name = QString::fromLatin1(valueName);
    if (name.contains(QLatin1String("DIR")))
        return QStringLiteral("_zahlora_cli_files -d");
    if (name.contains(QLatin1String("FILE")) || name.contains(QLatin1String("SCRIPT")))
        return QStringLiteral("_zahlora_cli_files -f");
    return QString();
}

// One case of the completion: the options that take a value, what follows them, the options, and
// what a plain argument takes.
QString completionCase(const CommandSpec &command, const QString &indent, const QString &plainWords = QString())
{
    QString text;
    QStringList names;
    QStringList valued;
    QString values;
    for (const OptionSpec &o : command.options) {
        const QString name = QStringLiteral("--") + QLatin1String(o.name);
        names << name;
        if (!o.valueName)
            continue;
        valued << name;
        const QString fill = valueCompletion(o.valueName, o.choices);
        // Every option with a value gets a branch that returns, with ':' as a bash no-op when
        // there is nothing to offer, so option names are never offered where a value belongs.
        values += QStringLiteral("%1    %2) %3; return ;;\n").arg(indent, name, fill.isEmpty() ? QStringLiteral(":") : fill);
    }
    if (!valued.isEmpty())
        text += QStringLiteral("%1case $prev in\n%2%1esac\n").arg(indent, values);
    // --help is offered for every command though no table lists it, because parse adds it to each
    // one.
    names << QStringLiteral("--help");
    // Plain words come first from the caller (the command names at top level), then from the
    // command's choices, then as file names for file arguments; otherwise ':' offers nothing.
    QString plain = QStringLiteral(":");
    if (!plainWords.isEmpty())
        plain = QStringLiteral("_zahlora_cli_words '%1'").arg(plainWords);
    else if (command.argumentChoices)
        plain = QStringLiteral("_zahlora_cli_words '%1'").arg(command.argumentChoices().join(QLatin1Char(' ')));
    else if (command.fileArguments)
        plain = QStringLiteral("_zahlora_cli_files -f");
    // A word that starts with '-' completes to option names, any other word to the plain words.
    text += QStringLiteral("%1if [[ $cur == -* ]]; then _zahlora_cli_words '%2'; else %3; fi\n")
                .arg(indent, names.join(QLatin1Char(' ')), plain);
    return text;
}

bool writeText(const QString &path, const QString &text, QString *error)
{
    QString reason;
    if (atomicfile::write(path, text.toUtf8(), &reason))
        return true;
    if (error)
        *error = QStringLiteral("Cannot write '%1': %2").arg(path, reason);
    return false;
}

} // namespace

QString manPage(const QString &version)
{
    const CommandSpec &global = cliGlobalOptions();
    QString page;
    // The date field of .TH is left empty; the version goes into the footer.
    page += QStringLiteral(".TH ZAHLORA\\-CLI 1 \"\" \"Zahlora %1\" \"User Commands\"\n").arg(roff(version));
    page += QStringLiteral(".SH NAME\nzahlora\\-cli \\- the 6 aus 45 tip generator's draw history, statistics and tips "
                           "without a window\n");
    page += QStringLiteral(".SH SYNOPSIS\n") + synopsisInRoff(global);
    page += QStringLiteral(".br\n.B zahlora\\-cli \\-\\-help\n.br\n.B zahlora\\-cli\n\\fICOMMAND\\fR \\fB\\-\\-help\\fR\n");
    page += QStringLiteral(".SH DESCRIPTION\n%1\n").arg(roff(global.description));
    page += QStringLiteral(".PP\nIt works on the same core as the program, on the draw file ZahlenAU.dat of the "
                           "program folder and the user's settings store. Every command takes \\fB\\-\\-help\\fR "
                           "and prints its options.\n");
    page += QStringLiteral(".SH OPTIONS\nThese come before the command.\n") + optionsInRoff(global.options);
    page += QStringLiteral(".TP\n\\fB\\-h\\fR, \\fB\\-\\-help\\fR\nPrint the options and the commands.\n"
                           ".TP\n\\fB\\-v\\fR, \\fB\\-\\-version\\fR\nPrint the version.\n");
    page += QStringLiteral(".SH COMMANDS\n");
    for (const CliCommandEntry &c : cliCommands()) {
        const CommandSpec &command = c.spec;
        page += QStringLiteral(".SS %1\n").arg(roff(command.name)) + synopsisInRoff(command);
        // A command without a description falls back to its one-line summary; its argument's
        // choices are appended as helpText does.
        QString about = QString::fromLatin1(*command.description ? command.description : command.summary);
        if (command.argumentChoices)
            about += QStringLiteral(" %1: %2.").arg(QLatin1String(command.arguments),
                                                    command.argumentChoices().join(QStringLiteral(", ")));
        page += QStringLiteral(".PP\n%1\n").arg(roff(about));
        page += optionsInRoff(command.options);
    }
    // Exit code 2 here is the one usageError returns for wrong arguments.
    page += QStringLiteral(
        ".SH EXIT STATUS\n"
        ".TP\n0\nThe command did what it was asked.\n"
        ".TP\n1\nIt could not: a file that cannot be read or written, a draw file without draws, a site that "
        "does not answer in time, a finding of \\fBverify\\fR.\n"
        ".TP\n2\nWrong arguments: an unknown option, an option without its value, a value that is not what "
        "the option takes.\n"
        ".TP\n3\n\\fBreplay\\fR met a hit without \\fB\\-\\-yes\\fR.\n");
    page += QStringLiteral(".SH FILES\n"
                           ".TP\n\\fIZahlenAU.dat\\fR\nThe draw file in the program folder (\\fB\\-\\-home\\fR).\n"
                           ".TP\n\\fI~/.config/Tessmar/settings.conf\\fR\nThe settings store.\n");
    return page;
}

QString bashCompletion()
{
    const CommandSpec &global = cliGlobalOptions();
    QStringList commandNames;
    for (const CliCommandEntry &c : cliCommands())
        commandNames << QString::fromLatin1(c.spec.name);
    QStringList globalValued;
    for (const OptionSpec &o : global.options)
        if (o.valueName)
            globalValued << QStringLiteral("--") + QLatin1String(o.name);

    // The bash loop skips options and, for a global option that takes a value (the %1 alternatives
    // joined by '|'), also the word after it, so that value is never taken for the command; the
    // first other word becomes the command, and without one the '' branch runs.
    QString text = QStringLiteral(
        "# bash completion for zahlora-cli, written from its tables of options by\n"
        "# zahlora-cli --write-bash-completion FILE\n"
        "\n"
        "_zahlora_cli_words()\n"
        "{\n"
        "    mapfile -t COMPREPLY < <(compgen -W \"$1\" -- \"$cur\")\n"
        "}\n"
        "\n"
        "_zahlora_cli_files()\n"
        "{\n"
        "    compopt -o filenames 2>/dev/null\n"
        "    mapfile -t COMPREPLY < <(compgen \"$1\" -- \"$cur\")\n"
        "}\n"
        "\n"
        "_zahlora_cli()\n"
        "{\n"
        "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
        "    local i command=\n"
        "    COMPREPLY=()\n"
        "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
        "        case ${COMP_WORDS[i]} in\n"
        "            %1) ((i++)) ;;\n"
        "            -*) ;;\n"
        "            *) command=${COMP_WORDS[i]}; break ;;\n"
        "        esac\n"
        "    done\n"
        "    case $command in\n"
        "        '')\n")
                       .arg(globalValued.join(QLatin1Char('|')));
    // The top level is completed as a nameless command with the global options plus --version,
    // which has no table entry.
    CommandSpec start{"", "", 0, -1, "", "", global.options};
    start.options.push_back({"version", nullptr, ""});
    // At the top level the plain words are the command names.
    text += completionCase(start, QStringLiteral("            "), commandNames.join(QLatin1Char(' ')));
    text += QStringLiteral("            ;;\n");
    for (const CliCommandEntry &c : cliCommands()) {
        text += QStringLiteral("        %1)\n").arg(QLatin1String(c.spec.name));
        text += completionCase(c.spec, QStringLiteral("            "));
        text += QStringLiteral("            ;;\n");
    }
    text += QStringLiteral("    esac\n"
                           "}\n"
                           "\n"
                           "complete -F _zahlora_cli zahlora-cli\n");
    return text;
}

bool writeManPage(const QString &path, const QString &version, QString *error)
{
    return writeText(path, manPage(version), error);
}

bool writeBashCompletion(const QString &path, QString *error)
{
    return writeText(path, bashCompletion(), error);
}

} // namespace zahlora::cli
