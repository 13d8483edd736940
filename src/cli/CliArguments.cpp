/*
 * Turns the words after generate into a GenerateOptions value. ParsedArguments first checks them
 * against generateSpec; generateOptions then validates each value and copies it into the struct,
 * using parseDays for --days and parseLockedRow for --lock. parseGenerateArguments chains the two
 * steps and reports a failure or a help request as nullopt with the text in *error. Each step
 * stops at the first bad value, and its message names the option.
 */
#include "CliArguments.h"

#include "generation/GenerationParameters.h"
#include "history/DrawDate.h"

namespace zahlora::cli {

// Zero as both the least and the most count of plain arguments makes ParsedArguments::parse reject
// any plain word. The same table drives the parser, the help, the man page and the bash
// completion, and the word list after --days is what the completion offers for its value.
const CommandSpec generateSpec{
    "generate", "", 0, 0, "compute a sheet of tips as \"Tipps berechnen\" does (generate --help: options)",
    "Computes a sheet of tips as \"Tipps berechnen\" does and prints the seed, the twelve rows, the runs and "
    "the status; the same arguments and seed give the same sheet.",
    {{"seed", "N", "seed of the random generator (default: from the clock)"},
     {"to", "DATE", "end of the statistics window, DateTimePicker1, yyyy-mm-dd (default: today)"},
     {"from", "DATE", "start of the statistics window, DateTimePicker2, yyyy-mm-dd (default: 2005-04-02)"},
     {"days", "LIST", "weekday boxes, any of sat,wed,mon separated by commas, or none (default: all)", false, false,
      "sat wed mon none"},
     {"set", "NAME=VALUE",
      "a parameter of the computation by key or control name: a check box takes 0 or 1 (no-hit-in-window=0, "
      "CheckBox9=0), a spin button a position (tips=12, UpDown8=12); zahlora-cli parameters lists them",
      false, true},
     {"lock", "R=a,b,c,d,e,f", "row R (1..12) locked with six numbers 1..45", false, true},
     {"stored", nullptr,
      "start from the parameters, weekday boxes and start date kept in the settings store instead of the design "
      "values (--set still overrides)"},
     {"store", "FILE", "the settings store to read with --stored (default: the user's)"},
     {"out", "FILE.tlt", "also write the computed sheet as a tip file (twelve lines)"}}};

bool parseLockedRow(const QString &text, TipSheet &sheet, QString *errorText)
{
    QString ignored;
    // The caller may pass null; messages then go to a local string, so the checks below need no
    // null tests.
    QString &error = errorText ? *errorText : ignored;
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    bool ok = false;
    // indexOf gives -1 without an '=' and 0 for a leading one; both leave ok false and row 0, so
    // "5" and "=1,2,3,4,5,6" are both rejected here.
    const int row = eq > 0 ? text.left(eq).trimmed().toInt(&ok) : 0;
    if (!ok || row < 1 || row > TipSheet::Rows) {
        error = QStringLiteral("--lock %1: give a row 1..12 and six numbers, for example --lock 3=4,17,23,31,38,44.").arg(text);
        return false;
    }
    // "3=4,17,,31,38,44" still splits into six parts, but the empty part then fails toInt.
    const QStringList numbers = text.mid(eq + 1).split(QLatin1Char(','));
    if (numbers.size() != TipSheet::Fields) {
        error = QStringLiteral("--lock %1: a row holds six numbers, not %2.").arg(text).arg(numbers.size());
        return false;
    }
    TipSheet::Row row6;
    for (int f = 0; f < TipSheet::Fields; ++f) {
        const int n = numbers[f].trimmed().toInt(&ok);
        if (!ok || n < 1 || n > 45) {
            error = QStringLiteral("--lock %1: '%2' is not a number from 1 to 45.").arg(text, numbers[f]);
            return false;
        }
        // Stored as its plain decimal, so " 07" becomes "7".
        row6[static_cast<size_t>(f)] = QString::number(n);
    }
    // The sheet is changed only after all six numbers passed, and a later --lock for the same row
    // replaces an earlier one.
    sheet.fields[static_cast<size_t>(row - 1)] = row6;
    sheet.locked[static_cast<size_t>(row - 1)] = true;
    return true;
}

bool parseDays(const QString &text, WeekdaySelection &days, QString *error)
{
    WeekdaySelection chosen{false, false, false};
    // "none" counts only as the whole trimmed text, in any case; "sat,none" fails as an unknown
    // day.
    if (text.trimmed().compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) {
        days = chosen;
        return true;
    }
    // An empty part, as in "sat,,wed" or an empty text, is an unknown day; a repeated day is
    // harmless.
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QString day = part.trimmed().toLower();
        if (day == QLatin1String("sat")) {
            chosen.saturday = true;
        } else if (day == QLatin1String("wed")) {
            chosen.wednesday = true;
        } else if (day == QLatin1String("mon")) {
            chosen.monday = true;
        } else {
            if (error)
                *error = QStringLiteral("Unknown weekday '%1' in --days: use sat, wed and mon, or none.").arg(part);
            return false;
        }
    }
    days = chosen;
    return true;
}

std::optional<GenerateOptions> generateOptions(const ParsedArguments &parsed, QString *error)
{
    GenerateOptions options;
    auto fail = [&](const QString &message) -> std::optional<GenerateOptions> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    for (const QString &value : parsed.values("seed")) {
        bool ok = false;
        const qint64 v = value.toLongLong(&ok);
        // The range takes both signed and unsigned 32-bit values, and the cast wraps negatives, so
        // -1 becomes 4294967295. Each repeated --seed overwrites the last one.
        if (!ok || v < -2147483648LL || v > 4294967295LL)
            return fail(QStringLiteral("--seed takes a whole number of 32 bits, not '%1'.").arg(value));
        options.seed = static_cast<quint32>(v);
    }
    for (const char *name : {"to", "from"}) {
        for (const QString &value : parsed.values(name)) {
            const QDate date = drawdate::parseIso(value);
            if (!date.isValid())
                return fail(QStringLiteral("--%1 takes a date yyyy-mm-dd, not '%2'.").arg(QLatin1String(name), value));
            (qstrcmp(name, "to") == 0 ? options.to : options.from) = date;
        }
    }
    for (const QString &value : parsed.values("days")) {
        QString why;
        WeekdaySelection days;
        if (!parseDays(value, days, &why))
            return fail(why);
        options.days = days;
    }
    for (const QString &value : parsed.values("set")) {
        GenerationParameters check;
        // Each assignment is tried on a throwaway parameter set only so that a bad name or value
        // is rejected now; the text itself is kept, in order, for the command to apply.
        if (auto why = parameters::setFromText(check, value))
            return fail(QStringLiteral("--set %1: %2").arg(value, *why));
        options.assignments << value;
    }
    for (const QString &value : parsed.values("lock")) {
        QString why;
        if (!parseLockedRow(value, options.locks, &why))
            return fail(why);
    }
    options.stored = parsed.isSet("stored");
    if (parsed.isSet("store"))
        options.storePath = parsed.value("store");
    options.outPath = parsed.value("out");
    return options;
}

std::optional<GenerateOptions> parseGenerateArguments(const QStringList &arguments, QString *error)
{
    ParsedArguments parsed;
    QString why;
    if (!parsed.parse(generateSpec, arguments, &why)) {
        // On a parse error the message is followed by the whole help, so the user sees what
        // generate takes.
        if (error)
            *error = why + QLatin1Char('\n') + helpText(generateSpec);
        return std::nullopt;
    }
    // Help comes back as nullopt too; only the text in *error tells it from a failure.
    if (parsed.helpRequested()) {
        if (error)
            *error = helpText(generateSpec);
        return std::nullopt;
    }
    return generateOptions(parsed, error);
}

} // namespace zahlora::cli
