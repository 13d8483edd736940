/*
 * Reads a messages file from disk and splits it into a MessageTable, one message per line, after
 * taking off any byte-order mark.
 */
#include "i18n/MessageFile.h"

#include <QFile>
#include <QStringDecoder>

namespace zahlora {

MessageTable parseMessages(const QByteArray &bytes)
{
    QString text;
    if (bytes.startsWith("\xFF\xFE"))
        text = QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    else if (bytes.startsWith("\xFE\xFF"))
        text = QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));
    else
        text = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    // An empty text would split into one empty line; returning early keeps the table empty.
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return MessageTable(lines);
}

MessageTable loadMessages(const QString &path)
{
    QFile file(path);
    // A messages file is a few kilobytes; anything far larger is not one.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 4 * 1024 * 1024)
        return {};
    return parseMessages(file.readAll());
}

} // namespace zahlora
