/*
 * Turns the site's text answer into draw records and back: splitBody cuts a body into lines, parse
 * reads the eight numbers and the digit group of one line into a ParsedLine, and format writes a
 * record in the same layout with its date in front. parse stops at the first fault and keeps the
 * unread rest of the line, so the caller can show where reading ended.
 */
#include "history/DrawLine.h"

#include "history/DrawDate.h"

#include <QDate>

namespace zahlora::drawline {

namespace {

// Only plain decimal digits count, so "+5", "-3" or "1e2" are refused rather than converted; the
// cap of nine characters keeps toInt within int range.
bool readNumber(QStringView field, int *value)
{
    const QStringView t = field.trimmed();
    if (t.isEmpty() || t.size() > 9)
        return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    bool ok = false;
    *value = t.toInt(&ok);
    return ok;
}

ParsedLine malformed(QStringView shown, const QString &reason)
{
    ParsedLine p;
    p.kind = ParsedLine::Kind::Malformed;
    p.shown = shown.toString();
    p.reason = reason;
    return p;
}

} // namespace

ParsedLine parse(QStringView line)
{
    if (line.trimmed().isEmpty())
        return {};

    // The first field, whatever it holds, ends at the first comma; a line without any comma (a
    // plain message) is malformed as a whole.
    qsizetype pos = line.indexOf(QLatin1Char(','));
    if (pos < 0)
        return malformed(line, QStringLiteral("no draw in the line"));
    ++pos;
    const qsizetype numbersStart = pos;

    ParsedLine p;
    p.kind = ParsedLine::Kind::Draw;
    // Numbers 1 to 7 end at a comma, number 8 at the semicolon before the digits; for
    // "x,1,2,3,4,5,6,7,8;123456" pos ends on "123456".
    for (int n = 0; n < 8; ++n) {
        const QChar separator = n < 7 ? QLatin1Char(',') : QLatin1Char(';');
        const qsizetype end = line.indexOf(separator, pos);
        if (end < 0)
            return malformed(line.mid(pos), QStringLiteral("number %1 is not followed by '%2'").arg(n + 1).arg(separator));
        int value = 0;
        if (!readNumber(line.mid(pos, end - pos), &value))
            return malformed(line.mid(pos), QStringLiteral("number %1 is not a number").arg(n + 1));
        if (value < 1 || value > 45)
            return malformed(line.mid(pos), QStringLiteral("number %1 is %2, not within 1..45").arg(n + 1).arg(value));
        p.record.numbers[n] = static_cast<quint8>(value);
        pos = end + 1;
    }
    // The repeat checks run only once all eight numbers are read, and show the text from the first
    // number on.
    for (int i = 0; i < 6; ++i)
        for (int j = i + 1; j < 6; ++j)
            if (p.record.numbers[i] == p.record.numbers[j])
                return malformed(line.mid(numbersStart),
                                 QStringLiteral("the main number %1 appears twice").arg(p.record.numbers[i]));
    // The two supplementary numbers are drawn after the six from the same balls.
    if (p.record.numbers[6] == p.record.numbers[7])
        return malformed(line.mid(numbersStart),
                         QStringLiteral("the supplementary number %1 appears twice").arg(p.record.numbers[6]));
    for (int z = 6; z < 8; ++z)
        for (int i = 0; i < 6; ++i)
            if (p.record.numbers[z] == p.record.numbers[i])
                return malformed(line.mid(numbersStart),
                                 QStringLiteral("the supplementary number %1 is also a main number").arg(p.record.numbers[z]));

    // The group ends at a further semicolon or at the line's end; only its first six characters
    // are used, so "1234567" gives 1 2 3 4 5 6.
    qsizetype groupEnd = line.indexOf(QLatin1Char(';'), pos);
    if (groupEnd < 0)
        groupEnd = line.size();
    const QStringView group = line.mid(pos, groupEnd - pos);
    bool digitsOk = group.size() >= 6;
    for (int i = 0; i < 6 && digitsOk; ++i)
        digitsOk = group[i] >= QLatin1Char('0') && group[i] <= QLatin1Char('9');
    for (int i = 0; i < 6; ++i)
        p.record.super66[i] = digitsOk ? static_cast<quint8>(group[i].unicode() - '0') : 0;
    return p;
}

QStringList splitBody(const QByteArray &body)
{
    // A body ending in a line feed leaves one empty last string, which is dropped; a carriage
    // return is then chopped from every line ending in one.
    QStringList lines = QString::fromUtf8(body).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return lines;
}

QByteArray format(const DrawRecord &record)
{
    const QDate date = drawdate::toDate(record.date);
    // A date that gives no valid QDate is written as "00000000", so the line keeps all its fields.
    QByteArray out = date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")).toLatin1() : QByteArray("00000000");
    for (int n = 0; n < 8; ++n) {
        out += ',';
        out += QByteArray::number(record.numbers[n]);
    }
    out += ';';
    // One digit above 9 turns all six into 0, as parse does for a bad group.
    bool digitsOk = true;
    for (quint8 d : record.super66)
        digitsOk = digitsOk && d <= 9;
    for (quint8 d : record.super66)
        out += digitsOk ? char('0' + d) : '0';
    return out;
}

} // namespace zahlora::drawline
