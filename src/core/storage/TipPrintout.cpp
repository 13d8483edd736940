/*
 * Builds the text of a tip printout and writes it beside the program. targetDate() picks the draw
 * date, and heading() and rowLabel() take their words from the message table. lines() puts
 * together the title, a rule of tildes and one line per printable row, and write() stores those
 * lines as UTF-8 through atomicfile::write.
 */
#include "storage/TipPrintout.h"

#include "history/DrawDate.h"
#include "i18n/MessageIndex.h"
#include "files/AtomicFile.h"

#include <QDir>

namespace zahlora::printout {

QDate targetDate(const QDate &shownDrawDate, bool saturday, bool wednesday)
{
    int offset = 7;
    // Example: with both draws selected, a shown Wednesday gives the Saturday 3 days later, and a
    // shown Saturday gives the Wednesday 4 days later.
    if (saturday && wednesday)
        offset = shownDrawDate.dayOfWeek() == Qt::Wednesday ? 3 : 4;
    return shownDrawDate.addDays(offset);
}

QString rowLabel(int row, const MessageTable &messages)
{
    // The number is padded to width 2, so row 0 gives " 1. Tipp: " and row 11 gives "12. Tipp: ".
    return messages.message(message::printoutRow, QStringLiteral("%1. Tipp:")).arg(row + 1, 2) + QLatin1Char(' ');
}

QString heading(const QDate &targetDate, const QLocale &locale, const MessageTable &messages)
{
    return messages.message(message::printoutHeading, QStringLiteral("Tessmars Lotto-Tipp für %1"))
        .arg(locale.dayName(targetDate.dayOfWeek(), QLocale::LongFormat) + QLatin1Char(' ')
             + drawdate::localDate(targetDate, locale));
}

std::optional<QStringList> lines(const TipSheet &sheet, const QDate &targetDate, const QLocale &locale, QString *error,
                                 const MessageTable &messages)
{
    QStringList out;
    out << heading(targetDate, locale, messages);
    out << QString(46, u'~');
    out << QString();
    for (int r = 0; r < TipSheet::Rows; ++r) {
        const TipSheet::Row &row = sheet.fields[r];
        // A row that holds a number twice is no tip: it is not printed.
        if (row[0].isEmpty() || sheet.repeatedNumber(r) != 0)
            continue;
        QStringList numbers;
        for (const QString &text : row) {
            bool ok = false;
            const int n = text.toInt(&ok);
            // Every field of a printed row must be a number, so an empty later field stops the
            // whole printout, not just that row.
            if (!ok) {
                if (error)
                    *error = messages.message(message::notANumber, QStringLiteral("„%1“ ist keine Zahl.")).arg(text);
                return std::nullopt;
            }
            numbers << QStringLiteral("%1").arg(n, 2);
        }
        out << rowLabel(r, messages) + numbers.join(QStringLiteral("   "));
    }
    return out;
}

bool write(const QString &home, const QStringList &lines, QString *writtenPath, QString *error, const MessageTable &messages)
{
    const QString path = QDir(home).filePath(fileName());
    QByteArray bytes;
    // Each line ends in LF, the last one too; an empty list writes an empty file.
    for (const QString &line : lines)
        bytes += line.toUtf8() + '\n';
    QString reason;
    if (!atomicfile::write(path, bytes, &reason)) {
        if (error)
            *error = messages.message(message::reportCannotWrite, QStringLiteral("„%1“ lässt sich nicht schreiben: %2"))
                         .arg(QDir::toNativeSeparators(path), reason);
        return false;
    }
    if (writtenPath)
        *writtenPath = path;
    return true;
}

} // namespace zahlora::printout
