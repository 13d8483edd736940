#include "i18n/LanguageFiles.h"

#include <QFile>
#include <QStringDecoder>

namespace zahlora::language {

QStringList decodeLines(const QByteArray &bytes)
{
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        text = decoder(bytes.mid(2));
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8(bytes);
        if (utf8.hasError())
            text = QString::fromLatin1(bytes);
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line break does not start another line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.size() > maxLineLength)
            line.truncate(maxLineLength);
    }
    return lines;
}

std::optional<QStringList> readLines(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read '%1': %2").arg(path, file.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("Cannot read '%1': %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return decodeLines(bytes);
}

std::optional<MessageTable> loadMessages(const QString &path, QString *error)
{
    if (!QFile::exists(path))
        return MessageTable();
    auto lines = readLines(path, error);
    if (!lines)
        return std::nullopt;
    return MessageTable(std::move(*lines));
}

QString trimmed(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

Lookup::Lookup(QStringList base, std::optional<QStringList> translation)
    : m_base(std::move(base))
    , m_translation(std::move(translation))
{
}

std::optional<Assignment> Lookup::find(const QString &owner, const QString &name)
{
    for (int k = m_start; k < m_start + window; ++k) {
        const qsizetype at = qsizetype(k) * baseLinesPerEntry;
        if (trimmed(baseLine(at)) != owner || trimmed(baseLine(at + 1)) != name)
            continue;
        m_start = k;
        Assignment a;
        if (m_translation) {
            const qsizetype t = qsizetype(k) * 2;
            a.caption = t < m_translation->size() ? m_translation->at(t) : QString();
            a.hint = t + 1 < m_translation->size() ? m_translation->at(t + 1) : QString();
        } else {
            a.caption = baseLine(at + 2);
            a.hint = baseLine(at + 3);
            bool ok = false;
            const int charset = trimmed(baseLine(at + 4)).toInt(&ok);
            if (ok)
                a.charset = charset;
        }
        return a;
    }
    return std::nullopt;
}

} // namespace zahlora::language
