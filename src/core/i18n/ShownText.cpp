/*
 * Turns outside text into one showable line. It walks the UTF-16 text one code point at a time,
 * joining a valid surrogate pair, writes an escape for each code point that mustEscape picks and
 * copies the others, and stops at maxChars code points.
 */
#include "i18n/ShownText.h"

namespace zahlora::shown {

namespace {

bool mustEscape(char32_t c)
{
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f))
        return true;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QString escape(char32_t c)
{
    const QString hex = QString::number(uint(c), 16).toUpper();
    return c < 0x80 ? QStringLiteral("\\x") + hex.rightJustified(2, QLatin1Char('0'))
                    : QStringLiteral("\\u") + hex.rightJustified(4, QLatin1Char('0'));
}

} // namespace

QString line(QStringView text, qsizetype maxChars)
{
    QString out;
    out.reserve(qMin(text.size(), maxChars) + 8);
    qsizetype shownChars = 0;
    for (qsizetype i = 0; i < text.size();) {
        char32_t c = text[i].unicode();
        qsizetype width = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            width = 2;
        }
        // The limit is checked before a code point is added, so a text of exactly maxChars code
        // points ends without " ...".
        if (shownChars >= maxChars) {
            out += QLatin1String(" ...");
            return out;
        }
        if (mustEscape(c))
            out += escape(c);
        else
            out += text.mid(i, width);
        ++shownChars;
        i += width;
    }
    return out;
}

} // namespace zahlora::shown
