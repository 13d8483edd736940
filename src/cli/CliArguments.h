#pragma once

// The argument parsers of zahlora-cli, apart from the commands that act on them, so that they
// can be tested and fuzzed without starting a process.

#include "CommandLine.h"

#include "history/DrawWindow.h"
#include "sheet/TipSheet.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace zahlora::cli {

// The weekday boxes from "--days": any of sat, wed, mon separated by commas, or "none". On an
// unknown day returns false, sets *error and leaves `days` as it was.
bool parseDays(const QString &text, WeekdaySelection &days, QString *error);

// "--lock R=a,b,c,d,e,f": row R (1..12) locked with six numbers 1..45. On an error returns false,
// sets *error and leaves the sheet as it was.
bool parseLockedRow(const QString &text, TipSheet &sheet, QString *error);

// The options of `generate`, as given; what they do is the command's business.
struct GenerateOptions
{
    std::optional<quint32> seed;            // --seed (a negative number wraps to 32 bits)
    std::optional<QDate> to;                // --to
    std::optional<QDate> from;              // --from
    std::optional<WeekdaySelection> days;   // --days
    QStringList assignments;                // --set NAME=VALUE, each one valid, in order
    bool stored = false;                    // --stored
    std::optional<QString> storePath;       // --store
    QString outPath;                        // --out (empty: none)
    TipSheet locks;                         // --lock R=a,..,f: the locked rows and their numbers

    friend bool operator==(const GenerateOptions &, const GenerateOptions &) = default;
};

// The arguments and options `generate` takes.
extern const CommandSpec generateSpec;

// The options of `generate` from its parsed arguments. On a value it does not take returns
// nullopt and *error holds the message to print.
std::optional<GenerateOptions> generateOptions(const ParsedArguments &parsed, QString *error);

// Parses the words after "generate" and reads its options. On a bad argument returns nullopt
// and *error holds the message to print (for "--help": the help).
std::optional<GenerateOptions> parseGenerateArguments(const QStringList &arguments, QString *error);

} // namespace zahlora::cli
