// zahlora-cli generate: "Tipps berechnen" without a window.

#include "CliArguments.h"
#include "CliContext.h"
#include "storage/SettingsTable.h"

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

// The computation's input is built in layers. It starts from the design start date and the --to
// date. With the stored-settings option, the store's values come next. Then each --set assignment,
// then --from and --days. So a value given on the command line wins over the store. Exit codes: 2
// for a usage error, 1 when reading, computing or writing fails, 0 otherwise.
int runGenerate(CliContext &context, const QStringList &arguments)
{
    cli::ParsedArguments parsed;
    if (const auto code = cli::readArguments(context, cli::generateSpec, arguments, parsed))
        return *code;
    QString parseError;
    // generateOptions checks what the table cannot check, such as dates and assignments. Its
    // failure gives 2 with only the reason, not the help that usageError adds.
    const auto options = cli::generateOptions(parsed, &parseError);
    if (!options) {
        context.err << parseError << '\n';
        return 2;
    }
    ComputationInput input;
    input.startDate = settings::startDateDesign();
    input.endDate = options->to.value_or(context.today);
    input.sheet = options->locks;
    const bool seeded = options->seed.has_value();
    quint32 seed = options->seed.value_or(0);
    const bool stored = options->stored;
    const QString storePath = options->storePath.value_or(SettingsStore::defaultFilePath());
    const QString &outPath = options->outPath;
    const QStringList &assignments = options->assignments;
    const std::optional<QDate> &fromOption = options->from;
    const std::optional<WeekdaySelection> &daysOption = options->days;

    // Problems in the store are printed as warnings with the store's path. They do not stop the
    // run, and whatever values were read are still used.
    if (stored) {
        // The values a start of the program would put into the controls.
        QStringList problems;
        const QMap<QString, QVariant> values = settings::effectiveValuesFromFile(storePath, context.today, &problems);
        for (const QString &problem : problems)
            context.err << storePath << ": " << problem << '\n';
        // A parameter is set only when the store has a valid value under its control name. A check
        // box is stored as 0 or 1 from the value's truth.
        for (const parameters::Parameter &d : parameters::all()) {
            const QVariant v = values.value(d.controlName());
            if (v.isValid())
                parameters::set(input.parameters, d.controlName(), d.isCheck() ? int(v.toBool()) : v.toInt());
        }
        const auto box = [&](const char *name, bool fallback) {
            const QVariant v = values.value(QLatin1String(name));
            return v.isValid() ? v.toBool() : fallback;
        };
        // A weekday box that is missing from the store reads as checked.
        input.days = {box("CheckBox16", true), box("CheckBox17", true), box("CheckBox33", true)};
        const QVariant start = values.value(QStringLiteral("DateTimePicker2"));
        // The design start date stays unless the store holds a valid date.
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
    // This is refused with 2 before the draw file is read, so nothing has been computed or written
    // yet.
    if (!outPath.isEmpty() && file.isSameFile(outPath)) {
        context.err << QStringLiteral("--out %1 is the draw file itself; write the tips elsewhere.").arg(outPath) << '\n';
        return 2;
    }
    auto records = file.readAll();
    if (!records) {
        context.err << file.errorString() << '\n';
        return 1;
    }
    input.records = std::move(*records);
    QString error;
    // The message file with the .de ending is taken here, not the context's language code. A
    // missing file stops with 1.
    const auto messages = language::loadMessages(context.dataFile(QStringLiteral("land/meldungen.txt.de")), &error);
    if (!messages) {
        context.err << error << '\n';
        return 1;
    }
    input.messages = *messages;
    // Without --seed the seed comes from the clock. It is printed first, as "seed:", so the value
    // can be given back with --seed.
    if (!seeded)
        seed = Random::clockSeed();
    input.random.setSeed(seed);

    // No number-pool dialog here: with show-pool (CheckBox20) on the pool is kept as built.
    const ComputationResult result = runComputation(input);
    // Every other outcome goes on to print the sheet, the run count and the status.
    if (result.outcome == ComputationResult::Outcome::Refused || result.outcome == ComputationResult::Outcome::Failed) {
        context.err << result.error << '\n';
        return 1;
    }
    context.out << "seed: " << seed << '\n';
    for (int r = 0; r < TipSheet::Rows; ++r) {
        const TipSheet::Row &row = result.sheet.fields[static_cast<size_t>(r)];
        context.out << "row " << (r + 1) << ':';
        // A row whose first field is empty prints as a single "-".
        if (row[0].isEmpty())
            context.out << " -";
        else
            for (const QString &field : row)
                context.out << ' ' << field;
        context.out << '\n';
    }
    context.out << "runs: " << result.runs << '\n';
    context.out << "status: " << result.status << '\n';
    // The tip file is written only after everything has been printed. A failed write therefore
    // still leaves the printed output and returns 1.
    if (!outPath.isEmpty()) {
        QString writeError;
        if (!tipfile::save(outPath, result.sheet, &writeError)) {
            context.err << writeError << '\n';
            return 1;
        }
    }
    return 0;
}
