#include "history/DrawCsv.h"

#include "history/DrawDate.h"

#include <QList>

namespace zahlora::drawcsv {

QByteArray header()
{
    return QByteArrayLiteral("date,n1,n2,n3,n4,n5,n6,s1,s2");
}

ParseResult parse(const QByteArray &text)
{
    ParseResult result;
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty()) {
        result.errors.append(QStringLiteral("line 1: missing header \"%1\"").arg(QString::fromLatin1(header())));
        return result;
    }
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
            if (line.trimmed() != header())
                reject(QStringLiteral("expected the header \"%1\"").arg(QString::fromLatin1(header())));
            continue;
        }
        if (line.trimmed().isEmpty()) {
            reject(QStringLiteral("empty line"));
            continue;
        }
        const QList<QByteArray> cells = line.split(',');
        if (cells.size() != 9) {
            reject(QStringLiteral("expected 9 columns, found %1").arg(cells.size()));
            continue;
        }
        const QDate date = drawdate::parseIso(QString::fromLatin1(cells[0].trimmed()));
        if (!date.isValid()) {
            reject(QStringLiteral("\"%1\" is not a date yyyy-mm-dd").arg(QString::fromLatin1(cells[0])));
            continue;
        }
        DrawRecord record;
        record.date = drawdate::fromDate(date);
        bool good = true;
        for (int n = 0; n < 8 && good; ++n) {
            bool ok = false;
            const int value = cells[n + 1].trimmed().toInt(&ok);
            if (!ok || value < 1 || value > 45) {
                reject(QStringLiteral("column %1: \"%2\" is not a number from 1 to 45")
                           .arg(n + 2)
                           .arg(QString::fromLatin1(cells[n + 1])));
                good = false;
            } else {
                record.numbers[n] = static_cast<quint8>(value);
            }
        }
        if (good)
            result.records.append(record);
    }
    return result;
}

QByteArray write(const QVector<DrawRecord> &records)
{
    QByteArray out = header() + '\n';
    for (const DrawRecord &r : records) {
        const QDate date = drawdate::toDate(r.date);
        out += date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() : QByteArray("0000-00-00");
        for (quint8 n : r.numbers) {
            out += ',';
            out += QByteArray::number(n);
        }
        out += '\n';
    }
    return out;
}

} // namespace zahlora::drawcsv
