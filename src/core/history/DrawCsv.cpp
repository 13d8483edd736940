/*
 * Reads and writes the text form of the draw history. parse() splits the text into lines and takes
 * the form from the header on the first line. Each later line goes through the checks in order:
 * column count, ISO date, date range, each number and digit cell, the record's own check and
 * ascending date. A failing line adds one "line N: reason" error and is skipped; the other lines
 * become records. write() produces the text parse() reads: the header, then one line per draw,
 * with the digit columns only when some draw has digits.
 */
#include "history/DrawCsv.h"

#include "history/DrawDate.h"

#include <QList>

namespace zahlora::drawcsv {

namespace {
constexpr int NumberColumns = 8;
constexpr int DigitColumns = 6;
} // namespace

QByteArray header()
{
    return QByteArrayLiteral("date,n1,n2,n3,n4,n5,n6,s1,s2");
}

QByteArray headerWithDigits()
{
    return header() + QByteArrayLiteral(",d1,d2,d3,d4,d5,d6");
}

ParseResult parse(const QByteArray &text)
{
    ParseResult result;
    QList<QByteArray> lines = text.split('\n');
    // split gives an empty last element when the text ends with a newline; dropping it keeps that
    // final newline from being rejected as an empty line. Only one is dropped, so a second blank
    // line at the end is reported.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty()) {
        result.errors.append(QStringLiteral("line 1: missing header \"%1\"").arg(QString::fromLatin1(header())));
        return result;
    }
    // Columns of the short form are the date plus eight numbers, 9 cells; the header with digits
    // raises this to 15.
    int columns = 1 + NumberColumns;
    // Day count of the last accepted draw. 0 means none yet, which no accepted date can be, since
    // 1 January 1900 is day 2.
    double previousDate = 0.0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        const int lineNumber = static_cast<int>(i) + 1;
        auto reject = [&](const QString &reason) {
            result.errors.append(QStringLiteral("line %1: %2").arg(lineNumber).arg(reason));
        };
        if (i == 0) {
            if (line.startsWith("\xEF\xBB\xBF"))
                line.remove(0, 3);
            // A wrong header is reported, but the lines below are still parsed in the short form,
            // so the result holds their records along with the error.
            if (line.trimmed() == headerWithDigits())
                columns = 1 + NumberColumns + DigitColumns;
            else if (line.trimmed() != header())
                reject(QStringLiteral("expected the header \"%1\" or \"%2\"")
                           .arg(QString::fromLatin1(header()), QString::fromLatin1(headerWithDigits())));
            continue;
        }
        if (line.trimmed().isEmpty()) {
            reject(QStringLiteral("empty line"));
            continue;
        }
        const QList<QByteArray> cells = line.split(',');
        if (cells.size() != columns) {
            reject(QStringLiteral("expected %1 columns, found %2").arg(columns).arg(cells.size()));
            continue;
        }
        const QDate date = drawdate::parseIso(QString::fromLatin1(cells[0].trimmed()));
        if (!date.isValid()) {
            reject(QStringLiteral("\"%1\" is not a date yyyy-mm-dd").arg(QString::fromLatin1(cells[0])));
            continue;
        }
        if (date < drawdate::firstDrawDate() || date > drawdate::lastDrawDate()) {
            reject(QStringLiteral("%1 lies outside %2 to %3")
                       .arg(date.toString(Qt::ISODate), drawdate::firstDrawDate().toString(Qt::ISODate),
                            drawdate::lastDrawDate().toString(Qt::ISODate)));
            continue;
        }
        DrawRecord record;
        record.date = drawdate::fromDate(date);
        bool good = true;
        // Cells 1..8 go to numbers[c-1] and cells 9..14 to super66[c-9]. The message shows c + 1,
        // the column counted from 1, so a bad n1 is column 2. The loop stops at the first bad
        // cell.
        for (int c = 1; c < columns && good; ++c) {
            const bool digit = c > NumberColumns;
            bool ok = false;
            const int value = cells[c].trimmed().toInt(&ok);
            if (!ok || (digit ? (value < 0 || value > 9) : (value < 1 || value > 45))) {
                reject(QStringLiteral("column %1: \"%2\" is not %3")
                           .arg(c + 1)
                           .arg(QString::fromLatin1(cells[c]), digit ? QStringLiteral("a digit from 0 to 9")
                                                                      : QStringLiteral("a number from 1 to 45")));
                good = false;
            } else if (digit) {
                record.super66[static_cast<size_t>(c - 1 - NumberColumns)] = static_cast<quint8>(value);
            } else {
                record.numbers[static_cast<size_t>(c - 1)] = static_cast<quint8>(value);
            }
        }
        if (!good)
            continue;
        if (const QString problem = record.problem(); !problem.isEmpty()) {
            reject(problem);
            continue;
        }
        // A rejected line does not move previousDate, so the next line is compared with the last
        // accepted draw.
        if (previousDate != 0.0 && record.date <= previousDate) {
            reject(QStringLiteral("%1 is not later than the draw before it; the draws must be in ascending date order")
                       .arg(date.toString(Qt::ISODate)));
            continue;
        }
        previousDate = record.date;
        result.records.append(record);
    }
    if (result.ok() && result.records.isEmpty())
        result.errors.append(QStringLiteral("line %1: the file holds no draws").arg(lines.size() + 1));
    return result;
}

QByteArray write(const QVector<DrawRecord> &records)
{
    bool digits = false;
    // Only records that are draws decide the form, since only they are written.
    for (const DrawRecord &r : records)
        digits = digits || (r.isDraw() && r.hasSuper66());
    QByteArray out = (digits ? headerWithDigits() : header()) + '\n';
    for (const DrawRecord &r : records) {
        if (!r.isDraw())
            continue;
        out += drawdate::toDate(r.date).toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
        for (quint8 n : r.numbers) {
            out += ',';
            out += QByteArray::number(n);
        }
        if (digits) {
            for (quint8 d : r.super66) {
                out += ',';
                out += QByteArray::number(d);
            }
        }
        out += '\n';
    }
    return out;
}

} // namespace zahlora::drawcsv
