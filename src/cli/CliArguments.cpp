#include "CliArguments.h"

#include "generation/GenerationParameters.h"
#include "history/DrawDate.h"

namespace zahlora::cli {

namespace {

const char *const usage =
    "usage: zahlora-cli generate [--seed N] [--to yyyy-mm-dd] [--from yyyy-mm-dd] [--days LIST]\n"
    "                            [--set NAME=VALUE]... [--lock R=a,b,c,d,e,f]...\n"
    "                            [--stored [--store FILE]] [--out FILE.tlt]\n"
    "  --seed N        seed of the random generator (default: from the clock)\n"
    "  --to DATE       end of the statistics window, DateTimePicker1 (default: today)\n"
    "  --from DATE     start of the statistics window, DateTimePicker2 (default: 2005-04-02)\n"
    "  --days LIST     weekday boxes, any of sat,wed,mon separated by commas (default: all)\n"
    "  --set NAME=V    a parameter of the computation by key or control name: a check box\n"
    "                  takes 0 or 1 (no-hit-in-window=0, CheckBox9=0), a spin button a\n"
    "                  position (tips=12, UpDown8=12); zahlora-cli parameters lists them\n"
    "  --lock R=NUMS   row R (1..12) locked with six numbers 1..45\n"
    "  --stored        start from the parameters, weekday boxes and start date kept in the\n"
    "                  settings store instead of the design values (--set still overrides)\n"
    "  --store FILE    the settings store to read with --stored (default: the user's)\n"
    "  --out FILE      also write the computed sheet as a tip file (twelve lines)\n";

} // namespace

bool parseLockedRow(const QString &text, TipSheet &sheet, QString *errorText)
{
    QString ignored;
    QString &error = errorText ? *errorText : ignored;
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    bool ok = false;
    const int row = eq > 0 ? text.left(eq).trimmed().toInt(&ok) : 0;
    if (!ok || row < 1 || row > TipSheet::Rows) {
        error = QStringLiteral("--lock %1: give a row 1..12 and six numbers, for example --lock 3=4,17,23,31,38,44.").arg(text);
        return false;
    }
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
        row6[static_cast<size_t>(f)] = QString::number(n);
    }
    sheet.fields[static_cast<size_t>(row - 1)] = row6;
    sheet.locked[static_cast<size_t>(row - 1)] = true;
    return true;
}

bool parseDays(const QString &text, WeekdaySelection &days, QString *error)
{
    WeekdaySelection chosen{false, false, false};
    if (text.trimmed().compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) {
        days = chosen;
        return true;
    }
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

QString generateUsage()
{
    return QString::fromLatin1(usage);
}

std::optional<GenerateOptions> parseGenerateArguments(const QStringList &arguments, QString *error)
{
    GenerateOptions options;
    auto fail = [&](const QString &message) -> std::optional<GenerateOptions> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &option = arguments[i];
        if (option == QLatin1String("--stored")) {
            options.stored = true;
            continue;
        }
        if (i + 1 >= arguments.size())
            return fail(QStringLiteral("%1 without a value.\n").arg(option) + generateUsage());
        const QString value = arguments[++i];
        if (option == QLatin1String("--seed")) {
            bool ok = false;
            const qint64 v = value.toLongLong(&ok);
            if (!ok || v < -2147483648LL || v > 4294967295LL)
                return fail(QStringLiteral("--seed takes a whole number of 32 bits, not '%1'.").arg(value));
            options.seed = static_cast<quint32>(v);
        } else if (option == QLatin1String("--to") || option == QLatin1String("--from")) {
            const QDate date = drawdate::parseIso(value);
            if (!date.isValid())
                return fail(QStringLiteral("%1 takes a date yyyy-mm-dd, not '%2'.").arg(option, value));
            (option == QLatin1String("--to") ? options.to : options.from) = date;
        } else if (option == QLatin1String("--days")) {
            QString why;
            WeekdaySelection days;
            if (!parseDays(value, days, &why))
                return fail(why);
            options.days = days;
        } else if (option == QLatin1String("--set")) {
            GenerationParameters check;
            if (auto why = parameters::setFromText(check, value))
                return fail(QStringLiteral("--set %1: %2").arg(value, *why));
            options.assignments << value;
        } else if (option == QLatin1String("--store")) {
            options.storePath = value;
        } else if (option == QLatin1String("--out")) {
            options.outPath = value;
        } else if (option == QLatin1String("--lock")) {
            QString why;
            if (!parseLockedRow(value, options.locks, &why))
                return fail(why);
        } else {
            return fail(QStringLiteral("Unknown option '%1'.\n").arg(option) + generateUsage());
        }
    }
    return options;
}

} // namespace zahlora::cli
