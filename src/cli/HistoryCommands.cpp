/*
 * Defines the specs and bodies of info, home, import-csv and export-csv, plus the two CliContext
 * helpers that find the draw file and the read-only data files. Each body first passes its words
 * to readArguments, then works on the draw file at the path drawFilePath builds from the Home.
 * info and export-csv read that file with DrawFile::readAll. import-csv replaces it from a CSV, or
 * with --merge plans and applies a results file through resultsfile. A usage error gives 2, and a
 * failure to read, parse or write gives 1.
 */
#include "CliContext.h"

#include "history/DrawCsv.h"
#include "history/DrawDate.h"
#include "history/DrawFile.h"
#include "history/DrawWindow.h"
#include "history/ResultsFile.h"
#include "i18n/LanguageFiles.h"
#include "files/AtomicFile.h"
#include "files/InputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace zahlora;

const cli::CommandSpec infoSpec{
    "info", "", 0, 0, "number of draws and the dates of the first and the last",
    "Prints \"records: N\", \"first: yyyy-mm-dd\", \"last: yyyy-mm-dd\" and \"skipped: N\", the records of the "
    "draw file that are not draws.",
    {}};

const cli::CommandSpec homeSpec{
    "home", "", 0, 0, "the program's Home (where the draw file and the program's files live) and how it was chosen",
    "Prints \"home: FOLDER\", \"mode: given|portable|per-user\", \"draw file: PATH\" and a \"data: FOLDER\" line for "
    "each folder searched for the read-only data (languages, guides, sound, sample script).",
    {}};

// Exactly one FILE is taken, and the completion offers file names for it.
const cli::CommandSpec importCsvSpec{
    "import-csv", "FILE", 1, 1, "replace the draw file with a CSV's draws, or merge a results file (--merge)",
    "Replaces the draw file with the draws of a CSV file (header date,n1,n2,n3,n4,n5,n6,s1,s2, optionally "
    "d1..d6 with the Super 66 digits). A CSV with a bad line or without any draw is refused with the "
    "line's number, and nothing is written.\n\n"
    "With --merge FILE is a results file as a player downloads it (a header row or none; dates yyyy-mm-dd, "
    "dd/mm/yyyy, dd.mm.yyyy or yyyymmdd; six main and two supplementary numbers in named or positional "
    "columns; an optional draw-number column). It prints what it found (new draws, draws equal to stored ones, "
    "draws that differ from the stored draw of their date, lines it could not read with their numbers) and "
    "stores the new draws in date order; differing stored draws stay unless --replace-differing is given. The "
    "draw file as it was is kept as ZahlenAU.dat.bak. A file of another lottery (seven main numbers, numbers "
    "over 45) is refused (exit code 1). --dry-run only prints.",
    {{"merge", nullptr, "merge a results file into the draw file instead of replacing it"},
     {"replace-differing", nullptr, "with --merge: the file's draws replace stored draws of the same date that differ"},
     {"dry-run", nullptr, "with --merge: print what the merge would do, write nothing"}},
    true};

// FILE is optional (0..1); without it the CSV goes to standard output.
const cli::CommandSpec exportCsvSpec{
    "export-csv", "[FILE]", 0, 1, "write the draw file as CSV (to standard output without FILE)",
    "Writes the draws of the draw file as CSV to FILE, or to standard output without FILE.",
    {}, true};

// Only the path is built, the Home joined with DrawFile's default file name. Whether the file
// exists is not checked.
QString CliContext::drawFilePath() const
{
    return QDir(home).filePath(DrawFile::defaultFileName());
}

// The Home is searched first, then each data folder in order, and the first existing path wins.
// When none exists, the path under the Home is returned, so the caller's open fails and reports
// that path. For example, "land/meldungen.txt.de" present only in the second data folder resolves
// to that folder's copy.
QString CliContext::dataFile(const QString &relative) const
{
    for (const QString &folder : QStringList{home} + dataFolders) {
        const QString path = QDir(folder).filePath(relative);
        if (QFileInfo::exists(path))
            return path;
    }
    return QDir(home).filePath(relative);
}

int runHome(CliContext &context, const QStringList &arguments)
{
    cli::ParsedArguments parsed;
    if (const auto code = cli::readArguments(context, homeSpec, arguments, parsed))
        return *code;
    context.out << "home: " << QDir::toNativeSeparators(context.home) << '\n';
    context.out << "mode: " << context.homeMode << '\n';
    context.out << "draw file: " << QDir::toNativeSeparators(context.drawFilePath()) << '\n';
    // One "data:" line per folder; there are none when dataFolders is empty.
    for (const QString &folder : context.dataFolders)
        context.out << "data: " << QDir::toNativeSeparators(folder) << '\n';
    return 0;
}

int runInfo(CliContext &context, const QStringList &arguments)
{
    cli::ParsedArguments parsed;
    if (const auto code = cli::readArguments(context, infoSpec, arguments, parsed))
        return *code;
    DrawFile file(context.drawFilePath());
    const auto records = file.readAll();
    if (!records) {
        context.err << file.errorString() << '\n';
        return 1;
    }
    // Record dates are day counts that drawdate::toDate turns into a QDate. One that does not
    // convert prints as "-".
    auto isoDate = [](double days) {
        const QDate d = drawdate::toDate(days);
        return d.isValid() ? d.toString(Qt::ISODate) : QStringLiteral("-");
    };
    context.out << "records: " << records->size() << '\n';
    // These are the first and last records in the order readAll returns them. An empty file prints
    // records 0 with first and last as "-".
    context.out << "first: " << (records->isEmpty() ? QStringLiteral("-") : isoDate(records->first().date)) << '\n';
    context.out << "last: " << (records->isEmpty() ? QStringLiteral("-") : isoDate(records->last().date)) << '\n';
    // Records that are not draws (a date outside 1900..2100, a number outside 1..45, ...) are
    // left out by every reader; they are counted here so that a damaged file shows.
    context.out << "skipped: " << file.skippedRecords() << '\n';
    return 0;
}

namespace {

// import-csv --merge: a results file merged into the draw file.
int mergeResultsFile(CliContext &context, const QString &path, const QByteArray &bytes, bool replace, bool dryRun)
{
    QString error;
    const auto loaded = language::loadMessages(context.dataFile(QStringLiteral("land/meldungen.txt.") + context.languageCode), &error);
    const MessageTable messages = loaded.value_or(MessageTable());
    const resultsfile::Parsed parsed = resultsfile::parse(bytes, messages);
    if (parsed.refusal) {
        context.err << path << ": " << *parsed.refusal << '\n' << "Nothing was written.\n";
        return 1;
    }
    DrawFile file(context.drawFilePath());
    // The dry run plans against the draw file's raw bytes, which stay empty when the file does not
    // exist. It prints the summary and writes nothing.
    if (dryRun) {
        QByteArray stored;
        if (file.exists()) {
            const auto contents = file.read();
            if (!contents) {
                context.err << file.errorString() << '\n';
                return 1;
            }
            stored = contents->bytes;
        }
        for (const QString &line : resultsfile::summary(resultsfile::plan(stored, parsed), messages, 1000))
            context.out << line << '\n';
        return 0;
    }
    const auto applied = resultsfile::apply(file.path(), parsed, replace, &error, messages);
    if (!applied) {
        context.err << error << '\n' << "The draw file was left as it was.\n";
        return 1;
    }
    for (const QString &line : resultsfile::summary(applied->plan, messages, 1000))
        context.out << line << '\n';
    // The replaced count is the number of differing draws only with --replace-differing; without
    // it those draws stay, so 0 is printed.
    context.out << "stored: " << applied->plan.added.size() << ", replaced: " << (replace ? applied->plan.differing.size() : 0)
                << '\n';
    return 0;
}

} // namespace

int runImportCsv(CliContext &context, const QStringList &words)
{
    cli::ParsedArguments given;
    if (const auto code = cli::readArguments(context, importCsvSpec, words, given))
        return *code;
    const QStringList arguments = given.positional();
    // usageError prints the help as well as the reason, and gives 2.
    if (!given.isSet("merge") && (given.isSet("replace-differing") || given.isSet("dry-run")))
        return cli::usageError(context, importCsvSpec, QStringLiteral("--replace-differing and --dry-run go with --merge."));
    QString reason;
    // The file is read up to inputfile::MaxSize. A failure prints the reason and gives 1 before
    // either mode starts.
    const auto text = inputfile::read(arguments.first(), inputfile::MaxSize, &reason);
    if (!text) {
        context.err << "Cannot read '" << arguments.first() << "': " << reason << '\n';
        return 1;
    }
    if (given.isSet("merge"))
        return mergeResultsFile(context, arguments.first(), *text, given.isSet("replace-differing"), given.isSet("dry-run"));
    const drawcsv::ParseResult parsed = drawcsv::parse(*text);
    // Every parse error is printed with the file name before "Nothing was written."
    if (!parsed.ok()) {
        for (const QString &e : parsed.errors)
            context.err << arguments.first() << ": " << e << '\n';
        context.err << "Nothing was written.\n";
        return 1;
    }
    DrawFile file(context.drawFilePath());
    if (!file.replaceAll(parsed.records)) {
        context.err << file.errorString() << '\n' << "The draw file was left as it was.\n";
        return 1;
    }
    context.out << "imported " << parsed.records.size() << " draws into "
                << QDir::toNativeSeparators(file.path()) << '\n';
    return 0;
}

int runExportCsv(CliContext &context, const QStringList &words)
{
    cli::ParsedArguments parsed;
    if (const auto code = cli::readArguments(context, exportCsvSpec, words, parsed))
        return *code;
    const QStringList arguments = parsed.positional();
    DrawFile file(context.drawFilePath());
    // Checked before the draw file is read, so the CSV cannot land on the draw file; this gives 2.
    if (!arguments.isEmpty() && file.isSameFile(arguments.first())) {
        context.err << "'" << arguments.first() << "' is the draw file itself; write the CSV elsewhere.\n";
        return 2;
    }
    const auto records = file.readAll();
    if (!records) {
        context.err << file.errorString() << '\n';
        return 1;
    }
    // The count goes to standard error, so standard output carries only the CSV.
    if (file.skippedRecords() > 0)
        context.err << file.skippedRecords() << " records of the draw file are not draws and were left out.\n";
    const QByteArray text = drawcsv::write(*records);
    if (arguments.isEmpty()) {
        // Flushed first so queued text comes before the raw CSV. A QFile on stdout writes the
        // bytes as they are, and a short write counts as a failure.
        context.out.flush();
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly) || out.write(text) != text.size()) {
            context.err << "Cannot write to standard output\n";
            return 1;
        }
        return 0;
    }
    QString reason;
    if (!atomicfile::write(arguments.first(), text, &reason)) {
        context.err << "Cannot write '" << arguments.first() << "': " << reason << '\n';
        return 1;
    }
    return 0;
}
