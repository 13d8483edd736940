/*
 * Wraps QCommandLineParser for the command tables. ParsedArguments::parse registers a command's
 * options, checks the words and the count of plain arguments, and its accessors then return values
 * and plain words with negative numbers put back. helpText lays out a usage synopsis, the wrapped
 * description and a two-column option list within 79 columns. readArguments ties these together: a
 * usage error goes to usageError, which prints the message and the help to the error stream and
 * yields exit code 2; a help request prints the help and yields 0; otherwise nullopt lets the
 * command go on.
 */
#include "CommandLine.h"

#include "CliContext.h"

#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>

namespace zahlora::cli {

namespace {

constexpr qsizetype HelpWidth = 79;

QString optionLabel(const OptionSpec &o)
{
    QString label = QStringLiteral("--") + QLatin1String(o.name);
    if (o.valueName)
        label += QLatin1Char(' ') + QLatin1String(o.valueName);
    return label;
}

// `text` broken into lines of at most `width` characters at spaces (a longer word stays whole).
QStringList wrapped(const QString &text, qsizetype width)
{
    QStringList lines;
    QString line;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // At width 10, "aaa bbb ccc" gives "aaa bbb" (7 characters), because adding " ccc" would
        // make 11, and then "ccc". Repeated spaces are dropped, and an empty text gives no lines.
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

// The synopsis items: "[--seed N]", "--from DATE", "[--set NAME=V]...", then the plain arguments.
QStringList synopsisItems(const CommandSpec &command)
{
    QStringList items;
    for (const OptionSpec &o : command.options) {
        QString item = optionLabel(o);
        if (!o.required)
            item = QLatin1Char('[') + item + QLatin1Char(']');
        if (o.repeatable)
            item += QStringLiteral("...");
        items << item;
    }
    if (command.arguments && *command.arguments)
        items << QString::fromLatin1(command.arguments);
    return items;
}

// A word the parser would take for one-letter options, though it is a number.
bool looksNegative(const QString &word)
{
    static const QRegularExpression negative(QStringLiteral("^-[0-9]"));
    return negative.match(word).hasMatch();
}

} // namespace

bool ParsedArguments::parse(const CommandSpec &command, const QStringList &arguments, QString *error)
{
    // -h and --help are added to every command, so no table needs to list them.
    QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    m_parser.addOption(help);
    for (const OptionSpec &o : command.options) {
        // m_names keeps the declared names; isSet and values ask the parser only about these.
        m_names << QString::fromLatin1(o.name);
        QCommandLineOption option(m_names.last());
        if (o.valueName)
            option.setValueName(QString::fromLatin1(o.valueName));
        m_parser.addOption(option);
    }

    // Negative numbers go through the parser under stand-ins that cannot be options (unless a
    // word already looks like a stand-in).
    const bool hide = std::none_of(arguments.begin(), arguments.end(),
                                   [](const QString &a) { return a.startsWith(QLatin1Char('\x01')); });
    // The parser treats the first word as the program name, so the command name fills that place.
    QStringList words{QString::fromLatin1(command.name)};
    bool ended = false;
    for (const QString &a : arguments) {
        // Each negative-looking word before "--" is replaced by the \x01 character and a running
        // index (0, 1, ...) and kept in m_hidden, so --seed -5 reaches the parser as a value and
        // values() returns -5. If any argument already starts with \x01, nothing is replaced, so
        // restored() can never turn a user's word into another one.
        if (hide && !ended && looksNegative(a)) {
            const QString standIn = QStringLiteral("\x01%1").arg(m_hidden.size());
            m_hidden.insert(standIn, a);
            words << standIn;
        } else {
            words << a;
        }
        ended = ended || a == QLatin1String("--");
    }
    const bool parsed = m_parser.parse(words);
    // Help is read before the parse result and the count check, so a help request returns true
    // with no error.
    m_help = m_parser.isSet(help);
    if (m_help)
        return true;
    QString why;
    const qsizetype plain = m_parser.positionalArguments().size();
    if (!parsed)
        why = m_parser.errorText();
    else if (plain < command.minArguments || (command.maxArguments >= 0 && plain > command.maxArguments))
        why = command.maxArguments == 0 ? QStringLiteral("%1 takes no plain arguments.").arg(QLatin1String(command.name))
                                        : QStringLiteral("%1 takes %2, not %3 plain arguments.")
                                              .arg(QLatin1String(command.name), QLatin1String(command.arguments))
                                              .arg(plain);
    if (why.isEmpty())
        return true;
    if (error)
        *error = why;
    return false;
}

bool ParsedArguments::helpRequested() const
{
    return m_help;
}

QString ParsedArguments::restored(const QString &word) const
{
    // A word that was never replaced comes back unchanged.
    return m_hidden.value(word, word);
}

bool ParsedArguments::isSet(const char *name) const
{
    const QString option = QString::fromLatin1(name);
    // The m_names check gives false for an undeclared name instead of asking the parser about an
    // option it does not know.
    return m_names.contains(option) && m_parser.isSet(option);
}

QString ParsedArguments::value(const char *name) const
{
    const QStringList all = values(name);
    // The last occurrence wins: --out a --out b gives b. An absent option gives an empty string.
    return all.isEmpty() ? QString() : all.last();
}

QStringList ParsedArguments::values(const char *name) const
{
    const QString option = QString::fromLatin1(name);
    if (!m_names.contains(option))
        return {};
    QStringList all = m_parser.values(option);
    for (QString &v : all)
        v = restored(v);
    return all;
}

QStringList ParsedArguments::positional() const
{
    QStringList all = m_parser.positionalArguments();
    for (QString &v : all)
        v = restored(v);
    return all;
}

QString helpText(const CommandSpec &command)
{
    // The synopsis, continued under the first option.
    const QString lead = QStringLiteral("usage: zahlora-cli %1").arg(QLatin1String(command.name));
    QString text = lead;
    qsizetype column = lead.size();
    for (const QString &item : synopsisItems(command)) {
        // column counts the characters on the current line. An item that would pass 79 starts a
        // new line indented under the first item, but never before the first item, so a long first
        // item stays on the usage line.
        if (column + 1 + item.size() > HelpWidth && column > lead.size()) {
            text += QLatin1Char('\n') + QString(lead.size(), QLatin1Char(' '));
            column = lead.size();
        }
        text += QLatin1Char(' ') + item;
        column += 1 + item.size();
    }
    text += QLatin1Char('\n');
    QString about = QString::fromLatin1(command.description);
    if (command.argumentChoices)
        about += QStringLiteral(" %1: %2.").arg(QLatin1String(command.arguments),
                                                command.argumentChoices().join(QStringLiteral(", ")));
    for (const QString &line : wrapped(about, HelpWidth - 2))
        text += QStringLiteral("  ") + line + QLatin1Char('\n');
    if (!about.isEmpty())
        text += QLatin1Char('\n');

    // The options in a column, their meanings beside them.
    QList<std::pair<QString, QString>> rows;
    for (const OptionSpec &o : command.options)
        rows.append({optionLabel(o), QString::fromLatin1(o.description)});
    rows.append({QStringLiteral("-h, --help"), QStringLiteral("print this help")});
    qsizetype labelWidth = 0;
    for (const auto &row : rows)
        labelWidth = std::max(labelWidth, row.first.size());
    // The label column is as wide as the longest label, at most 22. For generate, "--lock
    // R=a,b,c,d,e,f" (20) is the longest, so descriptions start at column 24 and wrap at 55
    // characters.
    labelWidth = std::min<qsizetype>(labelWidth, 22);
    const qsizetype indent = 2 + labelWidth + 2;
    for (const auto &[label, description] : rows) {
        QString line = QStringLiteral("  ") + label;
        const QStringList parts = wrapped(description, HelpWidth - indent);
        // A label wider than the column gets a line of its own, and its description starts on the
        // next line at the indent.
        if (label.size() > labelWidth && !parts.isEmpty()) {
            text += line + QLatin1Char('\n');
            line.clear();
        }
        for (const QString &part : parts) {
            // Only the first description line carries the label; leftJustified pads it, and later
            // lines pad an empty string to the same indent.
            text += line.leftJustified(indent) + part + QLatin1Char('\n');
            line.clear();
        }
        // An option without a description still prints its label.
        if (parts.isEmpty())
            text += line + QLatin1Char('\n');
    }
    return text;
}

std::optional<int> readArguments(CliContext &context, const CommandSpec &command, const QStringList &arguments,
                                 ParsedArguments &parsed)
{
    QString error;
    // Returns an exit code when the command must stop now; nullopt means the arguments are in
    // `parsed` and the command goes on.
    if (!parsed.parse(command, arguments, &error))
        return usageError(context, command, error);
    if (parsed.helpRequested()) {
        context.out << helpText(command);
        return 0;
    }
    return std::nullopt;
}

int usageError(CliContext &context, const CommandSpec &command, const QString &message)
{
    // The message and the help go to the error stream, not to out.
    context.err << message << '\n' << helpText(command);
    return 2;
}

} // namespace zahlora::cli
