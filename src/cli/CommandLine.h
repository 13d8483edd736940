#pragma once

// The arguments of zahlora-cli's commands, declared once per command: its plain arguments and
// its options, each with what it means. One parser (QCommandLineParser) reads every command
// from that table; the command's --help, its usage errors, the man page and the bash completion
// are all written from it.

#include <QCommandLineParser>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct CliContext;

namespace zahlora::cli {

struct OptionSpec
{
    const char *name;                // without the leading "--"
    const char *valueName;           // what the value is called ("DATE", "FILE"); nullptr: a switch
    const char *description;
    bool required = false;           // shown without brackets in the synopsis
    bool repeatable = false;         // may be given more than once ("..." in the synopsis)
    const char *choices = nullptr;   // the words the value takes, space-separated (completion)
};

struct CommandSpec
{
    const char *name;
    const char *arguments;           // the plain arguments as the synopsis shows them: "KIND", "[FILE]"
    int minArguments = 0;
    int maxArguments = 0;            // -1: any number
    const char *summary = "";        // one line in the list of commands
    const char *description = "";    // a paragraph for --help and the man page; may be empty
    std::vector<OptionSpec> options;
    // What the completion offers for the plain arguments: file names, or these words.
    bool fileArguments = false;
    QStringList (*argumentChoices)() = nullptr;
};

// Options that several commands take, described once.
inline const OptionSpec siteOption{"site", "URL", "the maker's web site (default: the setting URLEdit)"};
inline const OptionSpec todayOption{"today", "DATE", "the clock's date, yyyy-mm-dd (default: today)"};
inline const OptionSpec requestDeadlineOption{
    "deadline", "SECONDS", "the deadline of each request, redirects included, 1..3600 (default: the setting DeadlineSpin, 30 s)"};
inline const OptionSpec storeOption{"store", "FILE", "the settings store to read (default: the user's)"};
inline const OptionSpec reportLanguageOption{"lang", "CODE", "language of the report's messages (default: the stored language, else the desktop's)", false, false,
                                             "de en fr sp id ru"};

// The arguments of one command as its table reads them.
class ParsedArguments
{
public:
    // Reads `arguments`, the words after the command's name. False with *error on an unknown
    // option, an option without its value, a value given to a switch, or a number of plain
    // arguments the command does not take. A word that reads as a negative number ("-5") is a
    // plain argument or a value, never a cluster of one-letter options; "--" ends the options.
    bool parse(const CommandSpec &command, const QStringList &arguments, QString *error);

    // --help, -h or -? was given; then nothing else has been checked.
    bool helpRequested() const;
    // An option the command does not have reads as not given.
    bool isSet(const char *name) const;
    QString value(const char *name) const;        // the last value given ("" when none)
    QStringList values(const char *name) const;   // every value, in the order given
    QStringList positional() const;

private:
    QString restored(const QString &word) const;

    QCommandLineParser m_parser;
    QStringList m_names;                // the command's options
    QHash<QString, QString> m_hidden;   // stand-ins for words that read as negative numbers
    bool m_help = false;
};

// "usage: zahlora-cli NAME [--option VALUE]... ARGUMENTS", the description and the options, as
// --help prints them.
QString helpText(const CommandSpec &command);

// What each command does with its arguments first. --help prints the help on standard output
// (0); a usage error prints the reason and the help on standard error (2); nullopt: go on with
// `parsed`.
std::optional<int> readArguments(CliContext &context, const CommandSpec &command, const QStringList &arguments,
                                 ParsedArguments &parsed);

// A usage error found after the parsing: the reason and the help on standard error; gives 2.
int usageError(CliContext &context, const CommandSpec &command, const QString &message);

} // namespace zahlora::cli
