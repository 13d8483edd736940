#include "CliContext.h"

#include "history/DrawCsv.h"
#include "history/DrawDate.h"
#include "history/DrawFile.h"
#include "history/DrawWindow.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

using namespace zahlora;

QString CliContext::drawFilePath() const
{
    return QDir(home).filePath(DrawFile::defaultFileName());
}

int runInfo(CliContext &context, const QStringList &arguments)
{
    if (!arguments.isEmpty()) {
        context.err << "usage: zahlora-cli info\n";
        return 2;
    }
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
    return 0;
}

int runImportCsv(CliContext &context, const QStringList &arguments)
{
    if (arguments.size() != 1) {
        context.err << "usage: zahlora-cli import-csv FILE\n";
        return 2;
    }
    QFile csv(arguments.first());
    if (!csv.open(QIODevice::ReadOnly)) {
        context.err << "Cannot open '" << arguments.first() << "': " << csv.errorString() << '\n';
        return 1;
    }
    const drawcsv::ParseResult parsed = drawcsv::parse(csv.readAll());
    if (!parsed.ok()) {
        for (const QString &e : parsed.errors)
            context.err << arguments.first() << ": " << e << '\n';
        context.err << "Nothing was written.\n";
        return 1;
    }
    DrawFile file(context.drawFilePath());
    if (!file.rewrite(parsed.records)) {
        context.err << file.errorString() << '\n';
        return 1;
    }
    context.out << "imported " << parsed.records.size() << " draws into "
                << QDir::toNativeSeparators(file.path()) << '\n';
    return 0;
}

int runExportCsv(CliContext &context, const QStringList &arguments)
{
    if (arguments.size() > 1) {
        context.err << "usage: zahlora-cli export-csv [FILE]\n";
        return 2;
    }
    DrawFile file(context.drawFilePath());
    const auto records = file.readAll();
    if (!records) {
        context.err << file.errorString() << '\n';
        return 1;
    }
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
    QSaveFile out(arguments.first());
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        context.err << "Cannot write '" << arguments.first() << "': " << out.errorString() << '\n';
        return 1;
    }
    return 0;
}
