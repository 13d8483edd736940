#include "CliContext.h"

#include "history/DrawCsv.h"
#include "history/DrawDate.h"
#include "history/DrawFile.h"
#include "history/DrawWindow.h"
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

const cli::CommandSpec importCsvSpec{
    "import-csv", "FILE", 1, 1, "replace the draw file with the draws of a CSV file",
    "Replaces the draw file with the draws of a CSV file (header date,n1,n2,n3,n4,n5,n6,s1,s2, optionally "
    "d1..d6 with the Super 66 digits). A CSV with a bad line or without any draw is refused with the "
    "line's number, and nothing is written.",
    {}, true};

const cli::CommandSpec exportCsvSpec{
    "export-csv", "[FILE]", 0, 1, "write the draw file as CSV (to standard output without FILE)",
    "Writes the draws of the draw file as CSV to FILE, or to standard output without FILE.",
    {}, true};

QString CliContext::drawFilePath() const
{
    return QDir(home).filePath(DrawFile::defaultFileName());
}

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
    auto isoDate = [](double days) {
        const QDate d = drawdate::toDate(days);
        return d.isValid() ? d.toString(Qt::ISODate) : QStringLiteral("-");
    };
    context.out << "records: " << records->size() << '\n';
    context.out << "first: " << (records->isEmpty() ? QStringLiteral("-") : isoDate(records->first().date)) << '\n';
    context.out << "last: " << (records->isEmpty() ? QStringLiteral("-") : isoDate(records->last().date)) << '\n';
    // Records that are not draws (a date outside 1900..2100, a number outside 1..45, ...) are
    // left out by every reader; they are counted here so that a damaged file shows.
    context.out << "skipped: " << file.skippedRecords() << '\n';
    return 0;
}

int runImportCsv(CliContext &context, const QStringList &words)
{
    cli::ParsedArguments given;
    if (const auto code = cli::readArguments(context, importCsvSpec, words, given))
        return *code;
    const QStringList arguments = given.positional();
    QString reason;
    const auto text = inputfile::read(arguments.first(), inputfile::MaxSize, &reason);
    if (!text) {
        context.err << "Cannot read '" << arguments.first() << "': " << reason << '\n';
        return 1;
    }
    const drawcsv::ParseResult parsed = drawcsv::parse(*text);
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
    if (!arguments.isEmpty() && file.isSameFile(arguments.first())) {
        context.err << "'" << arguments.first() << "' is the draw file itself; write the CSV elsewhere.\n";
        return 2;
    }
    const auto records = file.readAll();
    if (!records) {
        context.err << file.errorString() << '\n';
        return 1;
    }
    if (file.skippedRecords() > 0)
        context.err << file.skippedRecords() << " records of the draw file are not draws and were left out.\n";
    const QByteArray text = drawcsv::write(*records);
    if (arguments.isEmpty()) {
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
