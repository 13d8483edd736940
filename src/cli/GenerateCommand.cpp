// zahlora-cli generate: "Tipps berechnen" without a window.

#include "CliContext.h"

#include "storage/Settings.h"
#include "storage/SettingsStore.h"
#include "storage/TipFile.h"

#include "generation/ComputationRun.h"
#include "generation/GenerationParameters.h"
#include "history/DrawDate.h"
#include "history/DrawFile.h"
#include "i18n/LanguageFiles.h"

#include <QDir>

using namespace zahlora;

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

// The design start date of the statistics window.
QDate designStartDate()
{
    return QDate(2005, 4, 2);
}

} // namespace

bool parseLockedRow(const QString &text, TipSheet &sheet, QString *errorText)
{
    QString &error = *errorText;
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
    for (int f = 0; f < TipSheet::Fields; ++f) {
        const int n = numbers[f].trimmed().toInt(&ok);
        if (!ok || n < 1 || n > 45) {
            error = QStringLiteral("--lock %1: '%2' is not a number from 1 to 45.").arg(text, numbers[f]);
            return false;
        }
        sheet.fields[static_cast<size_t>(row - 1)][static_cast<size_t>(f)] = QString::number(n);
    }
    sheet.locked[static_cast<size_t>(row - 1)] = true;
    return true;
}

int runGenerate(CliContext &context, const QStringList &arguments)
{
    ComputationInput input;
    input.startDate = designStartDate();
    input.endDate = context.today;
    bool seeded = false;
    quint32 seed = 0;
    bool stored = false;
    QString storePath = SettingsStore::defaultFilePath();
    QString outPath;
    QStringList assignments;
    std::optional<QDate> fromOption;
    std::optional<WeekdaySelection> daysOption;

    auto fail = [&](const QString &message) {
        context.err << message << '\n';
        return 2;
    };
    if (arguments.contains(QLatin1String("--help"))) {
        context.out << usage;
        return 0;
    }
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &option = arguments[i];
        if (option == QLatin1String("--stored")) {
            stored = true;
            continue;
        }
        if (i + 1 >= arguments.size())
            return fail(QStringLiteral("%1 without a value.\n").arg(option) + QString::fromLatin1(usage));
        const QString value = arguments[++i];
        if (option == QLatin1String("--seed")) {
            bool ok = false;
            const qint64 v = value.toLongLong(&ok);
            if (!ok || v < -2147483648LL || v > 4294967295LL)
                return fail(QStringLiteral("--seed takes a whole number of 32 bits, not '%1'.").arg(value));
            seed = static_cast<quint32>(v);
            seeded = true;
        } else if (option == QLatin1String("--to") || option == QLatin1String("--from")) {
            const QDate date = drawdate::parseIso(value);
            if (!date.isValid())
                return fail(QStringLiteral("%1 takes a date yyyy-mm-dd, not '%2'.").arg(option, value));
            if (option == QLatin1String("--to"))
                input.endDate = date;
            else
                fromOption = date;
        } else if (option == QLatin1String("--days")) {
            QString error;
            WeekdaySelection days;
            if (!parseDays(value, days, &error))
                return fail(error);
            daysOption = days;
        } else if (option == QLatin1String("--set")) {
            GenerationParameters check;
            if (auto error = parameters::setFromText(check, value))
                return fail(QStringLiteral("--set %1: %2").arg(value, *error));
            assignments << value;
        } else if (option == QLatin1String("--store")) {
            storePath = value;
        } else if (option == QLatin1String("--out")) {
            outPath = value;
        } else if (option == QLatin1String("--lock")) {
            QString error;
            if (!parseLockedRow(value, input.sheet, &error))
                return fail(error);
        } else {
            return fail(QStringLiteral("Unknown option '%1'.\n").arg(option) + QString::fromLatin1(usage));
        }
    }

    if (stored) {
        // The values a start of the program would put into the controls.
        QStringList problems;
        const QMap<QString, QVariant> values = settings::effectiveValuesFromFile(storePath, context.today, &problems);
        for (const QString &problem : problems)
            context.err << storePath << ": " << problem << '\n';
        for (const parameters::Parameter &d : parameters::all()) {
            const QVariant v = values.value(d.controlName());
            if (v.isValid())
                parameters::set(input.parameters, d.controlName(), d.isCheck() ? int(v.toBool()) : v.toInt());
        }
        const auto box = [&](const char *name, bool fallback) {
            const QVariant v = values.value(QLatin1String(name));
            return v.isValid() ? v.toBool() : fallback;
        };
        input.days = {box("CheckBox16", true), box("CheckBox17", true), box("CheckBox33", true)};
        const QVariant start = values.value(QStringLiteral("DateTimePicker2"));
        if (start.canConvert<QDate>() && start.toDate().isValid())
            input.startDate = start.toDate();
    }
    for (const QString &assignment : assignments)
        parameters::setFromText(input.parameters, assignment);
    if (fromOption)
        input.startDate = *fromOption;
    if (daysOption)
        input.days = *daysOption;

    DrawFile file(context.drawFilePath());
    if (!outPath.isEmpty() && file.isSameFile(outPath))
        return fail(QStringLiteral("--out %1 is the draw file itself; write the tips elsewhere.").arg(outPath));
    auto records = file.readAll();
    if (!records) {
        context.err << file.errorString() << '\n';
        return 1;
    }
    input.records = std::move(*records);
    QString error;
    const auto messages = language::loadMessages(QDir(context.home).filePath(QStringLiteral("land/meldungen.txt.de")), &error);
    if (!messages) {
        context.err << error << '\n';
        return 1;
    }
    input.messages = *messages;
    if (!seeded)
        seed = Random::clockSeed();
    input.random.setSeed(seed);

    // No number-pool dialog here: with show-pool (CheckBox20) on the pool is kept as built.
    const ComputationResult result = runComputation(input);
    if (result.outcome == ComputationResult::Outcome::Refused || result.outcome == ComputationResult::Outcome::Failed) {
        context.err << result.error << '\n';
        return 1;
    }
    context.out << "seed: " << seed << '\n';
    for (int r = 0; r < TipSheet::Rows; ++r) {
        const TipSheet::Row &row = result.sheet.fields[static_cast<size_t>(r)];
        context.out << "row " << (r + 1) << ':';
        if (row[0].isEmpty())
            context.out << " -";
        else
            for (const QString &field : row)
                context.out << ' ' << field;
        context.out << '\n';
    }
    context.out << "runs: " << result.runs << '\n';
    context.out << "status: " << result.status << '\n';
    if (!outPath.isEmpty()) {
        QString writeError;
        if (!tipfile::save(outPath, result.sheet, &writeError)) {
            context.err << writeError << '\n';
            return 1;
        }
    }
    return 0;
}
