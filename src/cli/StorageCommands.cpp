// Commands over the settings store and the tip sheet: `settings` and `evaluate`.

#include "CliContext.h"

#include "history/CurrentDraw.h"
#include "history/DrawDate.h"
#include "history/DrawFile.h"
#include "sheet/Evaluation.h"
#include "sheet/TipSheet.h"
#include "storage/SettingsStore.h"
#include "storage/SettingsTable.h"
#include "storage/TipFile.h"

#include <QDir>

#include <algorithm>

using namespace zahlora;

namespace {

// Prints one NAME TYPE VALUE line, using StoredValue's name for its type and its display text for
// the value.
void printLine(QTextStream &out, const QString &name, const StoredValue &value)
{
    out << name << ' ' << StoredValue::typeName(value.type()) << ' ' << value.displayText() << '\n';
}

} // namespace

// Takes no positional arguments (0 to 0) and only the shared store option.
const cli::CommandSpec settingsSpec{
    "settings", "", 0, 0, "print the stored settings as NAME TYPE VALUE lines (read-only)",
    "Prints the values of the settings store as NAME TYPE VALUE lines, the program's values first in the "
    "order it loads them; it changes nothing.",
    {cli::storeOption}};

// A maximum of -1 lets any number of ROW arguments through; runEvaluate enforces the limit of
// TipSheet::Rows itself.
const cli::CommandSpec evaluateSpec{
    "evaluate", "ROW...", 0, -1, "evaluate tip rows or a tip file against the draw of a date",
    "Evaluates up to twelve rows, or the rows of a tip file, against the draw of a date. ROW: six numbers "
    "separated by commas, an empty item for an empty field (e.g. 5,12,19,30,41,44).",
    {{"date", "DATE", "the draw of this date, yyyy-mm-dd, or the one before it (default: today)"},
     {"tips", "FILE.tlt", "the rows of this tip file instead of ROW..."}}};

// Only reads the store: load problems go to err without changing the exit code, and a store
// without the program's key prints nothing and returns 0.
int runSettings(CliContext &context, const QStringList &arguments)
{
    cli::ParsedArguments parsed;
    if (const auto code = cli::readArguments(context, settingsSpec, arguments, parsed))
        return *code;
    const QString path = parsed.isSet("store") ? parsed.value("store") : SettingsStore::defaultFilePath();

    SettingsStore store(path);
    store.load();
    for (const QString &problem : store.problems())
        context.err << QDir::toNativeSeparators(path) << ": " << problem << '\n';
    // The key is looked up even after load problems, so whatever did load is still printed.
    const SettingsKey *key = store.findKey(SettingsStore::zahloraKeyPath());
    if (!key)
        return 0;

    // The program's values in load order, then whatever else the key holds, as stored.
    QStringList printed;
    for (const settings::ValueEntry &entry : settings::valueTable()) {
        if (const StoredValue *v = key->value(entry.name)) {
            printLine(context.out, entry.name, *v);
            // Names are kept in lower case, so the second loop skips a stored name that differs
            // from a table name only in case.
            printed << entry.name.toLower();
        }
    }
    // Prints the remaining names in the key's own order; this relies on value() finding every name
    // that names() lists.
    for (const QString &name : key->names())
        if (!printed.contains(name.toLower()))
            printLine(context.out, name, *key->value(name));
    return 0;
}

// Order of steps: arguments, the source of the rows, the date, the typed rows, the tip file, then
// the draw and the evaluation; bad input gives 2, unreadable files give 1.
int runEvaluate(CliContext &context, const QStringList &arguments)
{
    cli::ParsedArguments parsed;
    if (const auto code = cli::readArguments(context, evaluateSpec, arguments, parsed))
        return *code;
    const QString dateText = parsed.value("date");
    const QString tipsPath = parsed.value("tips");
    const QStringList rows = parsed.positional();
    // Exactly one source is allowed: typed rows and --tips together, or neither of them, is a
    // usage error.
    if (rows.isEmpty() == tipsPath.isEmpty())
        return cli::usageError(context, evaluateSpec, QStringLiteral("Give either rows or --tips."));
    if (rows.size() > TipSheet::Rows) {
        context.err << "The sheet has " << TipSheet::Rows << " rows; " << rows.size() << " were given.\n";
        return 2;
    }
    QDate date = context.today;
    if (!dateText.isEmpty()) {
        date = drawdate::parseIso(dateText);
        if (!date.isValid()) {
            context.err << "Not a date: '" << dateText << "' (expected yyyy-mm-dd).\n";
            return 2;
        }
    }

    // The rows as typed into the sheet: each item empty or a number 1..45, no number twice in a
    // row. A number the sheet would not hold is refused, not dropped.
    TipSheet sheet;
    // Each row must split into exactly TipSheet::Fields items: "5,12,19,30,41,44" and
    // "5,,19,30,41,44" (second field empty) pass, "5,12" is refused.
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QStringList items = rows[r].split(QLatin1Char(','));
        if (items.size() != TipSheet::Fields) {
            return cli::usageError(context, evaluateSpec,
                                   QStringLiteral("Row %1 '%2' does not hold six items.").arg(QString::number(r + 1), rows[r]));
        }
        for (int f = 0; f < TipSheet::Fields; ++f) {
            const QString item = items[f].trimmed();
            const QString field = sheet::normalizeField(item);
            // normalizeField returns empty for text the sheet cannot hold, so a non-empty item
            // that becomes empty is refused, not cleared.
            if (!item.isEmpty() && field.isEmpty()) {
                context.err << "Row " << r + 1 << " '" << rows[r] << "': '" << item << "' is not a number from 1 to 45.\n";
                return 2;
            }
            // Only the fields before f in the same row are searched, and they already hold
            // normalized text, so the comparison is between normalized numbers.
            if (!field.isEmpty() && std::find(sheet.fields[r].begin(), sheet.fields[r].begin() + f, field) != sheet.fields[r].begin() + f) {
                context.err << "Row " << r + 1 << " '" << rows[r] << "': the number " << field << " appears twice.\n";
                return 2;
            }
            sheet.fields[r][f] = field;
        }
    }
    // With --tips, rows is empty here, so the sheet is still blank when the tip file's rows are
    // applied.
    if (!tipsPath.isEmpty()) {
        // Read and checked first; only a tip file fills the sheet.
        QString error;
        const auto tipRows = tipfile::read(tipsPath, &error);
        if (!tipRows) {
            context.err << error << '\n';
            return 1;
        }
        tipfile::apply(sheet, *tipRows);
    }

    DrawFile file(context.drawFilePath());
    const auto records = file.readAll();
    if (!records) {
        context.err << file.errorString() << '\n';
        return 1;
    }
    // navigation::indexForDate picks the draw of the date or the one before it; only a negative
    // index, for a file without draws, ends the run.
    const int index = navigation::indexForDate(*records, date);
    if (index < 0) {
        context.err << "The draw file holds no draws.\n";
        return 1;
    }

    const DrawRecord &draw = (*records)[index];
    // The draws' numbers and the prize rule of the draw's own date go to komplettcheck;
    // applySortedRows then writes the evaluation back into the sheet, so the printed fields are
    // the sheet after it.
    const SheetEvaluation evaluation = komplettcheck(sheet, draw.zahl(), prize::ruleFor(draw.date), true);
    applySortedRows(sheet, evaluation);

    // Typed rows print only as many lines as were given, while a tip file prints all
    // TipSheet::Rows rows, empty ones included.
    const int shown = tipsPath.isEmpty() ? int(rows.size()) : TipSheet::Rows;
    for (int r = 0; r < shown; ++r) {
        const RowEvaluation &row = evaluation.rows[r];
        QStringList numbers;
        for (const QString &field : sheet.fields[r])
            numbers << (field.isEmpty() ? QStringLiteral("-") : field);
        // A row that was not evaluated prints empty hits and "no", because its division counts as
        // 0.
        const QString hits = row.evaluated ? row.comparison.hitsText() : QString();
        const int division = row.evaluated ? row.comparison.division() : 0;
        const QString result = division > 0 ? QStringLiteral("win Div %1").arg(division) : QStringLiteral("no");
        context.out << "row " << r + 1 << ": " << numbers.join(QLatin1Char(' ')) << " | " << hits << " | " << result
                    << '\n';
    }
    QStringList counts;
    // Each statistik entry adds its two counts, printed flat in the entries' order.
    for (const auto &pair : evaluation.statistik)
        counts << QString::number(pair[0]) << QString::number(pair[1]);
    context.out << "statistik: " << counts.join(QLatin1Char(' ')) << '\n';
    return 0;
}
